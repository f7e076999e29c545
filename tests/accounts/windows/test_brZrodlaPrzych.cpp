// The income sources and shares windows: the shares of a month add up to at
// most 100 % (60 + 40 accepted, one more per cent in March refused), a second
// yearly row of a source for the same year is refused, and a source whose
// owner has a PIT-5 for the share's year is not deleted.
#include "accounts/windows/brZrodlaPrzych.h"

#include "KartotekaWindowFixture.h"
#include "accounts/windows/edZrodlaPrzych.h"
#include "app/DMGServer.h"
#include "app/ZoFirm.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// Tests the windows for income sources, yearly results and shares against the global database.
// SetUp empties the tables involved, seeds one source and three owners, reopens the datasets that
// were already active and replaces the owner chooser with one that picks the row named by the
// owner field. Each test then triggers an action whose modal editor is filled by a handler queued
// beforehand, and checks messages, widgets and stored rows. TearDown puts the chooser back and
// fails the test if a queued answer was never used.
class ZrodlaPrzychWindowTest : public KartotekaWindowTest
{
protected:
    void SetUp() override
    {
        KartotekaWindowTest::SetUp();
        // The tests below rely on fixed ids and on total row counts, so rows left in these tables
        // would upset them.
        for (const char* table : {"D00008QZ", "D00009QZ", "D00012QZ", "D00013QZ", "D00017QZ"})
            exec(global(), QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // Source 1 is the one all the tests work with; the doubled quotes are SQL escapes for
        // single ones in the name.
        exec(global(), QStringLiteral("insert into D00012QZ (ID, NAZWA, MIEJSCEDZIALALNOSCI, TYPZRODLA, "
                                      "NUMERWSYSTEMIE) values (1, 'Sklep ''Pod Lipą''', 'Kraków', 2, 0)"));
        for (int id = 1; id <= 3; ++id)
            exec(global(),
                 QStringLiteral(
                     "insert into D00008QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE) values (?, ?, ?, 'Jan')"),
                 {id, id, QStringLiteral("Udziałowiec %1").arg(id)});
        for (db::Dataset* ds : std::initializer_list<db::Dataset*>{
                 &DMG->tblGlobalZrodlaPrzych, &DMG->tblZrodlaUdz, &DMG->tblGlobalUdzialowiec,
                 &DMG->tblGlobalDLGUdzialowiec, &DMG->tblGlobalZyskZrodelPrzych, &DMG->tblGlobalUdzialy})
            if (ds->isActive()) {
                // An open dataset keeps the rows it read before the SQL above, so it has to be
                // read again; closed ones are left closed.
                ds->close();
                ds->open();
            }
        // The owner chooser takes the owner the test names.
        savedChooser = services::windows().chooseUdzialowiec;
        // The lambda reads owner when it is called, not when it is installed, so one replacement
        // serves every owner a test names.
        services::windows().chooseUdzialowiec = [this] {
            if (!DMG->tblGlobalDLGUdzialowiec.isActive()) DMG->tblGlobalDLGUdzialowiec.open();
            // An owner missing from the table acts like a cancelled chooser.
            return DMG->tblGlobalDLGUdzialowiec.locate(QStringLiteral("ID"), owner) ? mrOk : mrCancel;
        };
    }
    void TearDown() override
    {
        // The hook outlives the fixture while the lambda holds its this pointer, so leaving it
        // installed would let a later test call into a destroyed object.
        services::windows().chooseUdzialowiec = savedChooser;
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    // Fills the share editor: owner, per cent, year and months; whether it closed.
    bool share(TfrmEditUdzial& e, int wlasciciel, const QString& udzial, int start, int koniec)
    {
        // Must be set before the click, because the replaced chooser looks the owner up during it.
        owner = wlasciciel;
        e.btnUdzialowiec->click();
        for (auto [edit, text] :
             {std::pair{e.edtUdzial, udzial}, std::pair{e.edtRok, QStringLiteral("2024")}})
            retype(edit, text);
        for (auto [combo, month] : {std::pair{e.cbxPoczatek, start}, std::pair{e.cbxKoniec, koniec}}) {
            // The list counts from 0 and months from 1, so March (3) is index 2.
            combo->setCurrentIndex(month - 1);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so the test emits it itself.
            Q_EMIT combo->activated(month - 1);
        }
        e.btnOK->click();
        return !e.isVisible();
    }
    QString lastMessage() const { return lastMessageText(dialogs); }
    int owner = 0;
    std::function<ModalResult()> savedChooser;
    DialogHandler dialogs;
};

TEST_F(ZrodlaPrzychWindowTest, TheSharesOfAMonthAreAtMostAHundredPercent)
{
    services::accounts().showUdzialy();
    ASSERT_TRUE(frmEditUdzialy);
    TfrmEditUdzialy& w = *frmEditUdzialy;
    EXPECT_TRUE(w.acnNowy->isEnabled());
    EXPECT_FALSE(w.acnUsun->isEnabled()) << "no share yet";
    // 60 + 40 gives exactly 100 in all twelve months, and both are accepted: the limit itself is
    // still allowed.
    for (const auto& [wlasciciel, udzial] : {std::pair{1, "60"}, std::pair{2, "40"}}) {
        dialogs.answerDialog([this, wlasciciel, udzial](QDialog& d) {
            EXPECT_TRUE(
                share(dynamic_cast<TfrmEditUdzial&>(d), wlasciciel, QString::fromUtf8(udzial), 1, 12));
        });
        w.acnNowy->trigger();
    }
    EXPECT_EQ(w.dbgUdzialy->model()->rowCount(), 2);
    dialogs.answerDialog([this](QDialog& d) {
        // A cast to a reference throws when another kind of dialog has opened, so it also checks
        // that the right editor came up.
        auto& e = dynamic_cast<TfrmEditUdzial&>(d);
        dialogs.answer(mrOk);
        // One month is enough to refuse the row: in March 60 + 40 + 1 = 101, and the message names
        // that month and total.
        EXPECT_FALSE(share(e, 3, QStringLiteral("1"), 3, 3));
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("Suma udziałów za miesiąc marzec wynosi 101 [%]. Popraw dane i "
                                 "spróbuj ponownie."));
        EXPECT_TRUE(e.edtUdzial->hasFocus());
        // Owner 1 already holds March.
        dialogs.answer(mrOk);
        // The total would be 101 here too, but the message is about the owner's existing months, 1
        // to 12, which include March.
        EXPECT_FALSE(share(e, 1, QStringLiteral("1"), 3, 3));
        EXPECT_EQ(lastMessage(), QStringLiteral("Wybrany udziałowiec ma już przypisane udziały w wybranych "
                                                "miesiącach. Popraw dane i spróbuj ponownie."));
        dialogs.answer(mrYes); // leave without saving
        e.reject();
    });
    w.acnNowy->trigger();
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00009QZ")), 2);
    // Neither refused attempt left a row behind, so the stored total is still 60 + 40.
    EXPECT_EQ(count(global(), QStringLiteral("select sum(UDZIAL) from D00009QZ where IDZRODLA = 1")), 100);
}

TEST_F(ZrodlaPrzychWindowTest, OneYearlyRowPerYearAndNoDeleteUnderAPit5)
{
    exec(global(), QStringLiteral("insert into D00013QZ (ID, IDZRODLA, ROK) values (1, 1, 2024)"));
    exec(global(),
         QStringLiteral("insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                        "MIES_KONIEC) values (1, 2024, 100, 1, 1, 1, 12)"));
    // The declaration names an owner and a year but no source; the share row above ties owner 1 to
    // source 1 in 2024, and so the declaration to the source.
    exec(global(), QStringLiteral("insert into D00017QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) "
                                  "values (1, 2024, 5, 1)"));
    services::windows().showZrodlaPrzych();
    ASSERT_TRUE(frmBrowseZrodlaPrzych);
    TfrmBrowseZrodlaPrzych& w = *frmBrowseZrodlaPrzych;
    EXPECT_EQ(w.dbgZysk->model()->rowCount(), 1);
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditZyskZrodla&>(d);
        EXPECT_EQ(e.edtRok->text(), QStringLiteral("2024")) << "the year the open fiscal year starts in";
        // Index 2 of the array is the month stored in the M2_ columns, as the query on M2_PRZYCHOD
        // after the dialog shows.
        e.edtPrzychody[2]->setFocus();
        e.edtPrzychody[2]->selectAll();
        QTest::keyClick(e.edtPrzychody[2], Qt::Key_Delete);
        QTest::keyClicks(e.edtPrzychody[2], QStringLiteral("1000"));
        // Moves the focus out of the income field before the result label is read.
        e.edtKoszty[2]->setFocus();
        EXPECT_EQ(e.lblDochod->text(), QStringLiteral("1000,00"));
        dialogs.answer(mrOk);
        // The year is still 2024, which already has its row, so the editor stays open with the
        // figures typed so far.
        e.btnOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("Dochody i straty są już zdefiniowane dla tego roku."));
        e.edtRok->setFocus();
        e.edtRok->selectAll();
        QTest::keyClick(e.edtRok, Qt::Key_Delete);
        // 2025 has no row yet, so the same figures are now accepted.
        QTest::keyClicks(e.edtRok, QStringLiteral("2025"));
        e.btnOK->click();
        EXPECT_FALSE(e.isVisible());
    });
    w.acnZyskNowy->trigger();
    EXPECT_EQ(value(global(), QStringLiteral("select M2_PRZYCHOD from D00013QZ where ROK = 2025")).toDouble(),
              1000);
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Nie można usunąć źródła przychodów, dla którego została wystawiona "
                             "przynajmniej jedna deklaracja PIT-5."));
    // The source is still there after the refusal.
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00012QZ")), 1);
}

// A registered firm taken as a new source fills it and fixes its type; a firm
// some source already stands for is refused.
TEST_F(ZrodlaPrzychWindowTest, ARegisteredFirmBecomesASourceOnlyOnce)
{
    // Source 1 now stands for registered firm 7, so taking that firm a second time must fail.
    exec(global(), QStringLiteral("update D00012QZ set TYPZRODLA = 0, NUMERWSYSTEMIE = 7 where ID = 1"));
    // The firm is filled in memory only, and the handler below changes it by reference between its
    // two attempts.
    TZoFirm firm(nullptr, nullptr);
    firm.Numer = 7;
    firm.NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
    firm.Ulica = QStringLiteral("Długa");
    firm.Dom = QStringLiteral("5");
    firm.Lokal = QStringLiteral("12");
    firm.KodPocztowy = QStringLiteral("30-001");
    firm.Miejscowosc = QStringLiteral("Kraków");
    firm.NIP = QStringLiteral("123-456-32-18");
    firm.REGON = QStringLiteral("123456785");
    services::windows().showZrodlaPrzych();
    ASSERT_TRUE(frmBrowseZrodlaPrzych);
    dialogs.answerDialog([&](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditZrodlaPrzych&>(d);
        EXPECT_TRUE(e.btnFirma->isEnabled());
        e.rbNajem->click();
        EXPECT_FALSE(e.btnFirma->isEnabled()) << "rent is never a registered firm";
        // Choosing rent switched the firm button off, so the type goes back to one that allows a
        // firm.
        e.rbKsiega->click();
        dialogs.answer(mrOk);
        e.PrzyjmijFirme(firm);
        EXPECT_EQ(lastMessage(), QStringLiteral("To źródło przychodów jest już zarejestrowane w systemie."));
        // A refused firm does not fix the type; the other types can still be chosen.
        EXPECT_TRUE(e.rbNajem->isEnabled());
        // Only the number differs from the refused attempt, and that is enough for the firm to be
        // accepted.
        firm.Numer = 8;
        e.PrzyjmijFirme(firm);
        // The address is put together as street, house/flat, then postal code and town.
        EXPECT_EQ(e.edtMiejsce->text(), QStringLiteral("Długa 5/12, 30-001 Kraków"));
        EXPECT_FALSE(e.rbNajem->isEnabled());
        e.btnOK->click();
        EXPECT_FALSE(e.isVisible());
    });
    frmBrowseZrodlaPrzych->acnNowy->trigger();
    // Joining the columns checks four values at once, and a null in any of them would make the
    // whole result null.
    EXPECT_EQ(value(global(), QStringLiteral("select NAZWA || '|' || NIP || '|' || REGON || '|' || TYPZRODLA "
                                             "from D00012QZ where NUMERWSYSTEMIE = 8"))
                  .toString(),
              QStringLiteral("Alfa sp. z o.o.|123-456-32-18|123456785|0"));
}

} // namespace
