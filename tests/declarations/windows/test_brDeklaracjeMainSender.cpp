// Sending from a declaration list through the e-filing library (the tests' fake):
// the order of the calls, what is stored, and a refused load.
#include "FakeEFilingGate.h"
#include "declarations/DaneEDeklaracji.h"
#include "declarations/windows/brDeklaracjeMain.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DataSourceComponent.h"
#include "support/gui/DialogHandler.h"

#include <QAction>

namespace {

// A list with one unsent declaration that takes the real sending path, with only the library
// behind it faked. A send reads the row through GetDaneEDeklaracji, goes through SendThroughSender
// to the fake, and on success comes back to StoreDaneWysylki, which logs the reference number and
// the state joined by a bar.
class ListaElektroniczna : public TfrmBrDeklaracjeMain
{
public:
    ListaElektroniczna()
    {
        rows.addField(QStringLiteral("ID"), db::FieldType::Integer);
        rows.addField(QStringLiteral("Poz_10"), db::FieldType::Float);
        rows.addField(QStringLiteral("STAN"), db::FieldType::String, 50);
        rows.open();
        rows.append();
        rows.fieldByName(QStringLiteral("ID")).setAsInt(1);
        rows.fieldByName(QStringLiteral("Poz_10")).setAsDouble(123);
        rows.fieldByName(QStringLiteral("STAN")).setAsString(QStringLiteral("niewysłana"));
        rows.post();
        dseMain->setDataSet(&rows);
    }
    // The table dies before the base's data source, so it is detached first.
    ~ListaElektroniczna() override { dseMain->setDataSet(nullptr); }
    bool SupportsEDeklaracje() override { return true; }
    ZxPtr<IZxDaneEDeklaracji> GetDaneEDeklaracji() override { return BuildDaneEDeklaracji(rows, {}); }
    bool SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat) override
    {
        return SendThroughSender(Dane, Certyfikat);
    }
    void StoreDaneWysylki(const TDaneWysylki& Dane) override { stored << Dane.RefId + u'|' + Dane.Stan; }

    db::MemTable rows;
    QStringList stored;
};

} // namespace

using WysylkaListy = zotest::GuiTest;

TEST_F(WysylkaListy, SendingGoesThroughTheLibraryAndStoresItsAnswer)
{
    // Declared before the list, so it is in place for the send and outlives the list.
    zotest::FakeEFilingGate fake;
    ListaElektroniczna l;
    l.UpdateActions();
    ASSERT_TRUE(l.acnWyslijZCertyfikatem->isEnabled());
    l.acnWyslijZCertyfikatem->trigger();
    // The certificate command is what gives certyfikat=1, and FinishSend closes the exchange after
    // the answer.
    EXPECT_EQ(fake.CallNames(),
              (QStringList{QStringLiteral("LoadDane"), QStringLiteral("Send(certyfikat=1,testowe=0)"),
                           QStringLiteral("FinishSend")}));
    // The column Poz_10 reaches the library under the name P10, with the row's 123.
    EXPECT_TRUE(fake.LoadedFields().contains(QStringLiteral("0 P10=123")));
    EXPECT_EQ(l.stored, QStringList{QStringLiteral("REF-1|w trakcie przetwarzania")});
}

TEST_F(WysylkaListy, ARefusedLoadShowsTheLibrarysErrorsAndSendsNothing)
{
    zotest::FakeEFilingGate fake;
    fake.SetLoadDaneResult(false);
    ListaElektroniczna l;
    l.SendSelected(false);
    // After a refused load the errors are shown and neither Send nor FinishSend follows.
    EXPECT_EQ(fake.CallNames(), (QStringList{QStringLiteral("LoadDane"), QStringLiteral("ShowErrors")}));
    EXPECT_TRUE(l.stored.isEmpty());
}

TEST_F(WysylkaListy, NoReferenceNumberBackMeansNotSent)
{
    zotest::FakeEFilingGate fake;
    // An answer with no reference number: the exchange is still closed with FinishSend, but the
    // list stores nothing, so the row's sending data stay as they were.
    fake.SetSendResult(TDaneWysylki{});
    ListaElektroniczna l;
    l.SendSelected(false);
    EXPECT_EQ(fake.CallNames().last(), QStringLiteral("FinishSend"));
    EXPECT_TRUE(l.stored.isEmpty());
}
