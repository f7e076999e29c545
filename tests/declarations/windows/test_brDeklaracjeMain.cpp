// The declaration list base: which actions the rows allow, the sending states,
// the printing after a save and the transfer command.
#include "declarations/windows/brDeklaracjeMain.h"

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"

#include <QAction>
#include <QPushButton>

using zotest::GuiTest;

namespace {

// A list of stored declarations over rows of its own; it records what the base asks of it.
class TestLista : public TfrmBrDeklaracjeMain
{
public:
    // Defines the columns but leaves the table closed, so that a test can see UpdateActions open
    // it; addRow opens it otherwise.
    TestLista()
    {
        for (const char* f : {"ID", "WERSJA", "ROK_ID", "MIESIAC_ID"})
            rows.addField(QLatin1String(f), db::FieldType::Integer);
        rows.addField(QStringLiteral("refid"), db::FieldType::String, 50);
        rows.addField(QStringLiteral("STAN"), db::FieldType::String, 50);
        dseMain->setDataSet(&rows);
    }
    // The table is a member of this class and dies before the base, which still holds the data
    // source. Detaching it first keeps the base from reaching a destroyed table.
    ~TestLista() override { dseMain->setDataSet(nullptr); }

    // Appends a row and leaves it posted. The month takes the same number as the id, so row 5 is
    // also month 5, and WERSJA stays unset until a test writes it.
    void addRow(int id, const QString& stan, const QString& refid = QString())
    {
        if (!rows.isActive()) rows.open();
        rows.append();
        rows.fieldByName(QStringLiteral("ID")).setAsInt(id);
        rows.fieldByName(QStringLiteral("ROK_ID")).setAsInt(2024);
        rows.fieldByName(QStringLiteral("MIESIAC_ID")).setAsInt(id);
        rows.fieldByName(QStringLiteral("STAN")).setAsString(stan);
        rows.fieldByName(QStringLiteral("refid")).setAsString(refid);
        rows.post();
    }

    // The flag is logged as 0 or 1, so "PrintDeklaracja(1)" is a printout finished at once and
    // "PrintDeklaracja(0)" one left open for the caller.
    void PrintDeklaracja(bool FinishNow) override
    {
        calls << QStringLiteral("PrintDeklaracja(%1)").arg(FinishNow);
    }
    void AfterPrint() override { calls << QStringLiteral("AfterPrint"); }
    // Fills in only the amount and hands over to the base's EditPrzelew, which calls the transfer
    // editor set in services::transfers(). Anything else the editor receives comes from the base.
    void PrintPrzelew(bool FinishNow) override
    {
        calls << QStringLiteral("PrintPrzelew(%1)").arg(FinishNow);
        plwPrzelew.Pozostale.Kwota = kwota;
        EditPrzelew(FinishNow);
    }
    bool SupportsEDeklaracje() override { return eDeklaracje; }
    // The reference number doubles as the result: an empty wysylka gives an empty RefId and false,
    // which is a failed send.
    bool SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat) override
    {
        calls << QStringLiteral("SendEDeklaracja(%1)").arg(Certyfikat);
        Dane.RefId = wysylka;
        return !wysylka.isEmpty();
    }
    void StoreDaneWysylki(const TDaneWysylki& Dane) override
    {
        calls << QStringLiteral("Store(%1)").arg(Dane.RefId);
    }
    // The base reads this amount to decide whether to ask about a transfer; zero means no
    // question.
    double GetKwotaPrzelewu() override { return kwota; }

    db::MemTable rows;
    QStringList calls;
    bool eDeklaracje = true;
    double kwota = 0;
    QString wysylka; // the reference number a send gives; "" fails
};

// Names of the enabled commands, sorted so that a comparison does not depend on the order in which
// the window creates its actions. Actions whose names do not start with "acn" are left out.
QStringList enabledOf(const TestLista& l)
{
    QStringList on;
    for (QAction* a : l.findChildren<QAction*>())
        if (a->isEnabled() && a->objectName().startsWith(QLatin1String("acn"))) on << a->objectName();
    on.sort();
    return on;
}

} // namespace

// The transfer hooks are global, and some tests set ones that refer to their own local variables.
// They are cleared before and after each test so that none is called once those variables are
// gone.
class ListaDeklaracji : public GuiTest
{
protected:
    void SetUp() override { services::transfers() = {}; }
    void TearDown() override
    {
        services::transfers() = {};
        GuiTest::TearDown();
    }
};

TEST_F(ListaDeklaracji, AnEmptyListAllowsOnlyNewAndClose)
{
    TestLista l;
    // Without a transfer editor acnPrzelew stays off even with a row, and the count of twelve
    // below would not be reached.
    services::transfers().editPrzelew = [](TPrzelew&, const services::PrzelewDruk&) { return 1; };
    l.UpdateActions(); // opens the closed dataset
    EXPECT_TRUE(l.rows.isActive());
    EXPECT_EQ(enabledOf(l), (QStringList{QStringLiteral("acnNowy"), QStringLiteral("acnZamknij")}));
    EXPECT_FALSE(l.btnEdeklaracje->isEnabled());

    // The twelve are acnNowy and acnZamknij, then acnEdycja, acnUsun, acnDruk and acnPrzelew, and
    // the six sending commands that the next test lists.
    l.addRow(1, QStringLiteral("niewysłana"));
    // Every action once there is a row (the data change is followed at once).
    EXPECT_EQ(enabledOf(l).size(), 12);
    EXPECT_TRUE(l.btnEdit->isEnabled());
    EXPECT_TRUE(l.btnEdeklaracje->isEnabled());
}

TEST_F(ListaDeklaracji, WithoutEDeclarationsTheButtonMakesRoomForClose)
{
    TestLista l;
    l.addRow(1, QString());
    l.resize(800, 400);
    // The window must be shown, as Qt reports a child of a hidden window as not visible.
    l.show();
    l.UpdateActions();
    // The position is taken while the button is still there, to compare with where the close
    // button lands.
    const int place = l.btnEdeklaracje->x();
    ASSERT_TRUE(l.btnEdeklaracje->isVisible());

    l.eDeklaracje = false;
    l.UpdateActions();
    // Qt would lay the window out again only when events are processed; activating the layout
    // moves the buttons now, before x() is read.
    l.layout()->activate();
    EXPECT_FALSE(l.btnEdeklaracje->isVisible());
    EXPECT_EQ(l.btnAnuluj->x(), place);
    for (const char* e : {"acnWyslijZCertyfikatem", "acnWyslijZKwota", "acnZweryfikuj", "acnPobierzUPO",
                          "acnDrukujZNumeremUPO", "acnEksportujEDeklaracjeDoPliku"})
        EXPECT_FALSE(l.findChild<QAction*>(QLatin1String(e))->isEnabled()) << e;
    // Without the transfer printing its command stays off, the others on.
    EXPECT_FALSE(l.acnPrzelew->isEnabled());
    EXPECT_TRUE(l.acnDruk->isEnabled() && l.acnEdycja->isEnabled() && l.acnUsun->isEnabled());
}

TEST_F(ListaDeklaracji, SendingDependsOnTheRowsState)
{
    struct Case
    {
        const char* stan;
        const char* message; // "" when it sends
    };
    // An empty state and one still being processed refuse, each with its own text. The other three
    // send, so an accepted declaration can be sent again.
    const Case cases[] = {
        {"", "Wybrana deklaracja nie obsługuje wysyłki e-Deklaracji."},
        {"w trakcie przetwarzania", "Wybrana deklaracja została już wysłana i jest w fazie przetwarzania."},
        {"przyjęta", ""},
        {"odrzucona", ""},
        {"niewysłana", ""},
    };
    for (const Case& c : cases) {
        // A fresh list for each case starts with an empty call log.
        TestLista l;
        l.addRow(1, QString::fromUtf8(c.stan));
        l.wysylka = QStringLiteral("REF-9");
        // An answer is queued only where a message is expected.
        if (*c.message) dialogs.answer(mrOk);
        l.acnWyslijZKwota->trigger();
        if (*c.message) {
            ASSERT_EQ(dialogs.messages().size(), 1u) << c.stan;
            EXPECT_EQ(dialogs.messages().back().request.text, QString::fromUtf8(c.message));
            // The refusal comes before SendEDeklaracja is even called.
            EXPECT_TRUE(l.calls.isEmpty());
        } else {
            EXPECT_EQ(l.calls,
                      (QStringList{QStringLiteral("SendEDeklaracja(0)"), QStringLiteral("Store(REF-9)")}))
                << c.stan;
        }
        // The messages are dropped after each case, so the count of one holds for the next.
        dialogs.clear();
    }
}

TEST_F(ListaDeklaracji, AFailedSendStoresNothing)
{
    TestLista l;
    l.addRow(1, QStringLiteral("niewysłana"));
    // No reference number was set, so the send returns false. Only the attempt is logged, with 1
    // for the certificate, and StoreDaneWysylki is not reached.
    l.SendSelected(true);
    EXPECT_EQ(l.calls, QStringList{QStringLiteral("SendEDeklaracja(1)")});
}

TEST_F(ListaDeklaracji, PrintAfterSaveAsksForTheTransferOnlyWithAnAmount)
{
    // The editor is present in all three blocks, so what decides about the second question is the
    // answer and the amount, not a missing transfer service.
    services::transfers().editPrzelew = [](TPrzelew&, const services::PrzelewDruk&) { return 1; };
    {
        // No to the declaration: nothing at all.
        TestLista l;
        l.addRow(1, QString());
        // There is an amount to pay, so the silence about the transfer comes from the refusal
        // alone.
        l.kwota = 100;
        dialogs.answer(mrNo);
        l.PrintAfterSave(false);
        EXPECT_TRUE(l.calls.isEmpty());
        EXPECT_EQ(dialogs.messages().size(), 1u);
    }
    dialogs.clear();
    {
        // Nothing to pay: one question, then the job is finished (the preview shown).
        TestLista l;
        l.addRow(1, QString());
        dialogs.answer(mrYes);
        // The preview is a dialog and not a message, so it is counted in dialogs() while
        // messages() still holds one question.
        dialogs.answer(mrCancel); // the preview
        l.PrintAfterSave(false);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy chcesz wydrukować deklarację?"));
        // The job ends inside this call, so AfterPrint comes last. In the batched case below it is
        // missing, because the caller still needs the printouts.
        EXPECT_EQ(l.calls, (QStringList{QStringLiteral("PrintDeklaracja(0)"), QStringLiteral("AfterPrint")}));
        EXPECT_EQ(dialogs.dialogs().size(), 1u);
    }
    dialogs.clear();
    {
        // An amount to pay, batched: both questions, both printouts left for the caller.
        TestLista l;
        l.addRow(1, QString());
        l.kwota = 250;
        dialogs.answer(mrYes);
        dialogs.answer(mrYes);
        l.PrintAfterSave(true);
        ASSERT_EQ(dialogs.messages().size(), 2u);
        EXPECT_EQ(dialogs.messages()[1].request.text,
                  QStringLiteral("Czy wydrukować przelew do Urzędu Skarbowego?"));
        // Both printouts get 0 for FinishNow: PrintAfterSave(true) shows no preview and releases
        // nothing.
        EXPECT_EQ(l.calls,
                  (QStringList{QStringLiteral("PrintDeklaracja(0)"), QStringLiteral("PrintPrzelew(0)")}));
        EXPECT_TRUE(dialogs.dialogs().empty());
    }
}

TEST_F(ListaDeklaracji, TheTransferGoesToTheTransferEditorAsATaxTransfer)
{
    // The hook below writes to these two by reference; they are copies taken at the call, so they
    // can be checked after the editor has returned.
    TPrzelew seen;
    services::PrzelewDruk druk;
    TestLista l;
    services::transfers().editPrzelew = [&](TPrzelew& p, const services::PrzelewDruk& d) {
        seen = p;
        druk = d;
        return 1;
    };
    l.addRow(1, QString());
    l.kwota = 77;
    // The command is enabled only on an update that finds both a row and an editor, so this
    // follows them.
    l.UpdateActions();
    ASSERT_TRUE(l.acnPrzelew->isEnabled());
    l.acnPrzelew->trigger();
    EXPECT_EQ(l.calls, QStringList{QStringLiteral("PrintPrzelew(1)")});
    EXPECT_DOUBLE_EQ(seen.Pozostale.Kwota, 77);
    // The list set only the amount; the NIP identifier and the monthly period were prepared by the
    // base.
    EXPECT_EQ(seen.Podatkowe.TypIdent, tiNIP);
    EXPECT_EQ(seen.Podatkowe.TypOkresu, toMiesiac);
    EXPECT_TRUE(druk.podatkowy && druk.odbiorcaUrzad && druk.finishNow);
}

TEST_F(ListaDeklaracji, PrintWithReceiptNumberNeedsOne)
{
    TestLista l;
    l.addRow(1, QStringLiteral("przyjęta"));
    dialogs.answer(mrOk);
    // The row is accepted but its refid is empty, and it is the number that counts here, not the
    // state.
    l.acnDrukujZNumeremUPO->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Wybrana deklaracja nie ma numeru UPO."));
    // Cleared so that messages()[0] below is the second attempt's message.
    dialogs.clear();

    // With a number: the list's own printout (the base has none and says so).
    l.rows.edit();
    l.rows.fieldByName(QStringLiteral("refid")).setAsString(QStringLiteral("ABC"));
    l.rows.post();
    dialogs.answer(mrOk);
    l.acnDrukujZNumeremUPO->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Ta deklaracja nie obsługuje wydruku z numerem UPO."));
}

TEST_F(ListaDeklaracji, PrintCommandPrintsAtOnceThenReleases)
{
    TestLista l;
    l.addRow(1, QString());
    l.UpdateActions();
    l.acnDruk->trigger();
    // The command passes 1, print at once, and then releases the printout itself, with no question
    // asked.
    EXPECT_EQ(l.calls, (QStringList{QStringLiteral("PrintDeklaracja(1)"), QStringLiteral("AfterPrint")}));
}

TEST_F(ListaDeklaracji, RowFieldsAndKind)
{
    TestLista l;
    // The table has not been opened yet; the getter gives 0 instead of failing.
    EXPECT_EQ(l.GetRokId(), 0); // no rows
    l.addRow(5, QString(), QStringLiteral("R-5"));
    l.rows.edit();
    l.rows.fieldByName(QStringLiteral("WERSJA")).setAsInt(18);
    l.rows.post();
    // The id and the month are both 5 because addRow writes the same number to both.
    EXPECT_EQ(l.GetId(), 5);
    EXPECT_EQ(l.GetMiesiacId(), 5);
    EXPECT_EQ(l.GetRokId(), 2024);
    EXPECT_EQ(l.GetRefId(), QStringLiteral("R-5"));
    EXPECT_EQ(l.FindRodzajDeklaracji(), 0); // the base has no form name
}
