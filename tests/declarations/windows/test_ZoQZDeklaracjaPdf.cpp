// The declaration dispatcher: the form window of a kind through its slot, the
// error of a kind without one, the period kind it prepares, one window at a time.
#include "declarations/windows/ZoQZDeklaracjaPdf.h"

#include "declarations/windows/PreViewDeclarationPDF.h"
#include "platform/db/MemTable.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"

#include <QPointer>

namespace {

// A form window that records what the dispatcher asks of it; its row is found when `found`.
class TfrmZapisujacy : public TfrmPreViewDeclarationPDF
{
public:
    explicit TfrmZapisujacy(QStringList& log, bool found) : log_(log), found_(found)
    {
        rows.addField(QStringLiteral("ID"), db::FieldType::Integer);
        rows.addField(QStringLiteral("Poz_10"), db::FieldType::Float);
        rows.open();
        rows.append();
        rows.fieldByName(QStringLiteral("ID")).setAsInt(3);
        rows.fieldByName(QStringLiteral("Poz_10")).setAsDouble(12);
        rows.post();
    }
    ~TfrmZapisujacy() override { log_ << QStringLiteral("released"); }
    void Prepare(int MiesiacId, int RokId, bool Kwartalna) override
    {
        log_ << QStringLiteral("Prepare(%1,%2,%3)").arg(MiesiacId).arg(RokId).arg(Kwartalna);
    }
    bool LocateDeklaracja() override
    {
        log_ << QStringLiteral("Locate");
        return found_;
    }
    void RecalculateSums() override {}
    db::Dataset* GetDeklaracjaDataSet() override { return &rows; }
    void CheckBoxClick(const QString&) override {}
    std::uint8_t GetRodzajDeklaracji() override { return 36; }
    void ComputeFromBooks() override {}

    db::MemTable rows;

private:
    QStringList& log_;
    bool found_;
};

class Dyspozytor : public zotest::GuiTest
{
protected:
    void SetUp() override { services::declarationForms() = {}; }
    void TearDown() override
    {
        services::declarationForms() = {};
        GuiTest::TearDown();
    }
    void registerJpk(bool found)
    {
        services::declarationForms().PreViewJpkV7Mv21_V7Kv15 = [this, found] {
            return new TfrmZapisujacy(log, found);
        };
    }
    QStringList log;
};

} // namespace

TEST_F(Dyspozytor, AKindWithoutAFormWindowIsRefused)
{
    // Kind 9 (a PIT form) has no window at all; kind 22 has one, not built yet.
    for (std::uint8_t kind : {std::uint8_t(9), std::uint8_t(22), std::uint8_t(0), std::uint8_t(120)}) {
        TZoQZDeklaracjaPdf d;
        try {
            d.OpenPreview(kind, 1, 2024);
            ADD_FAILURE() << "kind " << int(kind) << " opened";
        } catch (const EBrakFormularzaDeklaracji& e) {
            EXPECT_STREQ(e.what(), "Brak obsługi podanego rodzaju i wersji deklaracji");
        }
        EXPECT_EQ(d.Window(), nullptr);
    }
    EXPECT_FALSE(TZoQZDeklaracjaPdf::HasForm(22));
}

TEST_F(Dyspozytor, OneWindowServesBothPeriodKinds)
{
    registerJpk(true);
    ASSERT_TRUE(TZoQZDeklaracjaPdf::HasForm(36) && TZoQZDeklaracjaPdf::HasForm(37));
    {
        TZoQZDeklaracjaPdf d;
        d.OpenPreview(37, 4, 2024);
        QPointer<TfrmPreViewDeclarationPDF> first = d.Window();
        d.OpenPreview(36, 5, 2024); // the earlier window goes first
        EXPECT_TRUE(first.isNull());
        EXPECT_NE(d.Window(), nullptr);
    }
    EXPECT_EQ(log, (QStringList{QStringLiteral("Prepare(4,2024,1)"), QStringLiteral("released"),
                                QStringLiteral("Prepare(5,2024,0)"), QStringLiteral("released")}));
}

TEST_F(Dyspozytor, AMissingRowGivesNothingToEditPrintOrSend)
{
    registerJpk(false);
    TZoQZDeklaracjaPdf d;
    EXPECT_FALSE(d.EditDeklaracja(36, 1, 2024));
    EXPECT_FALSE(d.GetDaneEDeklaracji(36, 1, 2024));
    d.Print(36, 1, 2024);
    EXPECT_FALSE(d.GetKorektaWystawiona());
    EXPECT_EQ(log.count(QStringLiteral("Locate")), 3);
}

TEST_F(Dyspozytor, TheEDeclarationDataOfALocatedRow)
{
    registerJpk(true);
    TZoQZDeklaracjaPdf d;
    ZxPtr<IZxDaneEDeklaracji> dane = d.GetDaneEDeklaracji(36, 1, 2024);
    ASSERT_TRUE(dane);
    QString name;
    QVariant value;
    dane->ResetZestaw();
    ASSERT_TRUE(dane->NextPole());
    dane->GetPoleNazwa(name);
    dane->GetPoleWartosc(value);
    EXPECT_EQ(name, QStringLiteral("P10")); // "Poz_10" as the library names it
    EXPECT_DOUBLE_EQ(value.toDouble(), 12);
    EXPECT_FALSE(dane->NextZestaw()); // no attachments
}
