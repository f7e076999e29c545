// The declaration dispatcher: the run of a kind through the one maker slot,
// shown in the one form window; the error of a kind without one; the period
// kind it prepares; one window at a time; the e-declaration data with no window.
#include "declarations/windows/ZoQZDeklaracjaPdf.h"

#include "FirmLocationFixture.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/windows/PreViewDeclarationPDF.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"

#include <QPointer>

namespace {

// A kind whose computation is not built: the run's rows only; it records its life.
class TZapisujacyRun : public TDeklaracjaRun
{
public:
    TZapisujacyRun(std::uint8_t rodzaj, QStringList& log)
        : TDeklaracjaRun(EdycjaDeklaracji(rodzaj)), log_(log)
    {
    }
    ~TZapisujacyRun() override { log_ << QStringLiteral("released"); }
    bool ComputeFromBooks(services::Findings&) override { return true; }
    void RecalculateSums(services::Findings&) override {}

private:
    QStringList& log_;
};

class Dyspozytor : public zotest::FirmLocationTest
{
protected:
    void SetUp() override
    {
        FirmLocationTest::SetUp();
        services::declarationForms() = {};
        saved_ = DeklaracjaWzorFolder();
        // No template: the window says so when prepared and shows nothing.
        DeklaracjaWzorFolder() = [](std::uint8_t) { return QStringLiteral("/nonexistent"); };
    }
    void TearDown() override
    {
        services::declarationForms() = {};
        DeklaracjaWzorFolder() = saved_;
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        FirmLocationTest::TearDown();
    }
    void registerJpk()
    {
        services::declarationForms().create = [this](std::uint8_t rodzaj) -> TDeklaracjaRun* {
            if (rodzaj != 36 && rodzaj != 37) return nullptr;
            return new TZapisujacyRun(rodzaj, log);
        };
    }
    void addRow()
    {
        exec(
            QStringLiteral("INSERT INTO %1 (ID, ROK_ID, MIESIAC_ID, OKRES, P51) VALUES (3, 2024, 1, 'M', 12)")
                .arg(GetDeklaracjaTableName(36)));
    }
    QStringList log;
    zotest::DialogHandler dialogs;
    std::function<QString(std::uint8_t)> saved_;
};

} // namespace

TEST_F(Dyspozytor, AKindWithoutARunIsRefused)
{
    registerJpk();
    // Kind 9 (a PIT form) has no run at all; kind 22 has a form, its run not built yet.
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
    services::declarationForms() = {};
    EXPECT_FALSE(TZoQZDeklaracjaPdf::HasForm(36));
}

TEST_F(Dyspozytor, OneWindowServesBothPeriodKinds)
{
    registerJpk();
    ASSERT_TRUE(TZoQZDeklaracjaPdf::HasForm(36) && TZoQZDeklaracjaPdf::HasForm(37));
    log.clear();
    dialogs.answer(mrOk); // no template, twice
    dialogs.answer(mrOk);
    {
        TZoQZDeklaracjaPdf d;
        d.OpenPreview(37, 4, 2024);
        QPointer<TfrmPreViewDeclarationPDF> first = d.Window();
        ASSERT_NE(d.Window()->Run(), nullptr);
        EXPECT_TRUE(d.Window()->Run()->Kwartalna());
        EXPECT_EQ(d.Window()->GetRodzajDeklaracji(), 37);
        d.OpenPreview(36, 5, 2024); // the earlier window goes first
        EXPECT_TRUE(first.isNull());
        ASSERT_NE(d.Window(), nullptr);
        EXPECT_FALSE(d.Window()->Run()->Kwartalna());
        EXPECT_EQ(d.Window()->Run()->Miesiac(), 5);
    }
    EXPECT_EQ(log, (QStringList{QStringLiteral("released"), QStringLiteral("released")}));
}

TEST_F(Dyspozytor, TheEDeclarationDataNeedNoWindow)
{
    registerJpk();
    addRow();
    TZoQZDeklaracjaPdf d;
    ZxPtr<IZxDaneEDeklaracji> dane = d.GetDaneEDeklaracji(36, 1, 2024);
    EXPECT_EQ(d.Window(), nullptr);
    ASSERT_TRUE(dane);
    QString name;
    QVariant value;
    dane->ResetZestaw();
    bool found = false;
    while (dane->NextPole()) {
        dane->GetPoleNazwa(name);
        if (name != QLatin1String("P51")) continue;
        dane->GetPoleWartosc(value);
        found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(value.toDouble(), 12);
    EXPECT_FALSE(dane->NextZestaw()); // no attachments

    // A missing row: nothing to send, and the user is told.
    dialogs.answer(mrOk);
    EXPECT_FALSE(d.GetDaneEDeklaracji(36, 2, 2024));
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Nie znaleziono deklaracji."));
}
