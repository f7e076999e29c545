// The links window opened from the chart's "&Do kart.": proposals by name,
// unfinished work kept and restored, another dictionary asked about, the
// contractors' tax-number rule, and the links written when every sub-account
// has its entry.
#include "accounts/windows/frmPowiazania.h"

#include "KartotekaWindowFixture.h"
#include "accounts/InneKartoteki.h"
#include "accounts/windows/BrowsePlanKont.h"
#include "accounts/windows/edBank.h"
#include "accounts/windows/edInneKartoteki.h"
#include "accounts/windows/edKontrah.h"
#include "accounts/windows/edPracownik.h"
#include "accounts/windows/edSrodkiTrwale.h"
#include "accounts/windows/edUdzialowiec.h"
#include "accounts/windows/edUrzad.h"
#include "app/GlobalRoutines.h"
#include "app/ZoUser.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"
#include "ui/dlgChoiceDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zotest;

namespace {

// Runs the links window from the chart: doKart() triggers the action on account 201, the replaced
// chooser returns the dictionary a test has set, and a queued handler works in the modal window
// before doKart() returns. The window proposes an entry for each sub-account, Przypisz() assigns
// it, and closing either keeps the work in R00044QZ, drops it or writes the links into the chart.
// Handlers nest, so answers for a dialog opened from the window are queued just before the click
// that opens it. The chooser and the NIP_KONTRAH parameter are global state that TearDown
// restores.
class PowiazaniaWindowTest : public KartotekaWindowTest
{
protected:
    void SetUp() override
    {
        KartotekaWindowTest::SetUp();
        savedChooser = services::accounts().chooseKartoteka;
        services::accounts().chooseKartoteka = [this](int& kind, int& id) {
            // The incoming kind is the window's proposal and has to be recorded before it is
            // overwritten with the test's choice.
            proposedKind = kind;
            kind = chosenKind;
            id = chosenInnaKart;
            // A chosenKind of 0 acts as a cancelled choice.
            return chosenKind != 0;
        };
        parent = addKonto(QStringLiteral("201"));
        // Each name has a contractor below that starts alike, apart from case and punctuation:
        // 201-1 has Nowak-Jan, 201-2 has Kowalska Anna, 201-3 has Zeta sp.
        const char* names[][2] = {{"201-1", "NOWAK JAN"}, {"201-2", "KOWALSKA"}, {"201-3", "ZETA"}};
        for (const auto& n : names) {
            addKonto(QLatin1String(n[0]));
            exec(rok(), QStringLiteral("update R00013QZ set NAZWA = ? where NUMER = ?"),
                 {QLatin1String(n[1]), QLatin1String(n[0])});
        }
        // Full name and tax number; the short name is the first five characters, so Nowak-Jan is
        // shown as Nowak. Because the ids come from the counter, a contractor added later through
        // the editor cannot collide with these four.
        const char* kontrahenci[][2] = {
            {"Nowicki", "1111111111"}, {"Nowak-Jan", "2222222222"}, {"Kowalska Anna", "3"}, {"Zeta sp.", ""}};
        // Ids from the contractors' counter, as the editor takes them: 1 to 4.
        for (int i = 0; i < 4; ++i)
            exec(rok(),
                 QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWAPELNA, NAZWASKROCONA, NIP) "
                                "values (?, ?, ?, ?, ?)"),
                 {NextStoredNumber(rok(), 17), i + 1, QLatin1String(kontrahenci[i][0]),
                  QLatin1String(kontrahenci[i][0]).left(5), QLatin1String(kontrahenci[i][1])});
    }
    void TearDown() override
    {
        // The replacement captures this, so it must not stay installed once the fixture is gone.
        services::accounts().chooseKartoteka = savedChooser;
        // One test switches the tax-number rule on; emptied here, it does not reach the next test.
        SetFirmParam(QStringLiteral("NIP_KONTRAH"), QString());
        KartotekaWindowTest::TearDown();
    }
    // "&Do kart." on the parent account of the chart.
    void doKart()
    {
        // The ASSERTs below leave only this helper when they fail; the calling test carries on
        // after it.
        ShowPlanKont();
        ASSERT_TRUE(frmBrowsePlanKont);
        // The action works on the chart's current row, so the cursor goes to the parent first and
        // the actions are refreshed after the move.
        ASSERT_TRUE(DM->tblFirmRokPlanKont.locate(QStringLiteral("ID"), parent));
        frmBrowsePlanKont->EnableActions();
        ASSERT_TRUE(frmBrowsePlanKont->acnDoKart->isEnabled());
        frmBrowsePlanKont->acnDoKart->trigger();
    }
    static TfrmPowiazania& window(QDialog& d) { return dynamic_cast<TfrmPowiazania&>(d); }
    static QString proposed(TfrmPowiazania& w)
    {
        // The entry's number, as long as the year's number mask (DLUGKART1).
        return w.dbgPozycje->item(w.dbgPozycje->currentRow(), 0)->text();
    }
    // The next choice dialog picks the option.
    void pick(int index)
    {
        // Only queues the answer, so it has to be called before the click that opens the choice.
        // Option 0 keeps the assignments for later and option 1 drops them.
        dialogs.answerDialog([index](QDialog& d) {
            auto& c = dynamic_cast<TfrmChoiceWindow&>(d);
            c.cbxChoice->setCurrentIndex(index);
            pressKey(Qt::Key_Return);
        });
    }
    // Empty for an account that has no link yet.
    QString linked(const char* numer) { return stored(QLatin1String(numer), QStringLiteral("IDKARTPOZ")); }
    // One row for each sub-account assigned in unfinished work.
    qint64 kept() { return count(rok(), QStringLiteral("select count(*) from R00044QZ")); }

    std::function<bool(int&, int&)> savedChooser;
    int parent = 0;
    int chosenKind = 1;
    int chosenInnaKart = 0;
    // Starts at -1 to tell a chooser that was never called from one called with 0, the value
    // passed when there is no kept work.
    int proposedKind = -1;
};

TEST_F(PowiazaniaWindowTest, KeptWorkComesBackAndTheLinksGoInWhenAllAreAssigned)
{
    dialogs.answerDialog([this](QDialog& d) {
        TfrmPowiazania& w = window(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Powiązanie kont z kartoteką - KONTRAHENCI"));
        EXPECT_EQ(w.CurrentKonto(), 0);
        // Nowicki, number 0001, comes earlier but shares only the first three letters, so the
        // closer match wins over the first one.
        EXPECT_EQ(proposed(w), QStringLiteral("0002")) << "NOWAK JAN matches Nowak-Jan on every character";
        ASSERT_TRUE(w.Przypisz());
        EXPECT_EQ(w.CurrentKonto(), 1) << "on to the next sub-account";
        EXPECT_EQ(proposed(w), QStringLiteral("0003"));
        ASSERT_TRUE(w.Przypisz());
        // The assignment column shows the entry's number and short name, or [brak] while there is
        // none.
        EXPECT_EQ(w.dbgKonta->item(0, 7)->text(), QStringLiteral("[0002], Nowak"));
        EXPECT_EQ(w.dbgKonta->item(2, 7)->text(), QStringLiteral("[brak]"));
        // Ordered by name the assignments stay with their accounts.
        Q_EMIT w.dbgKonta->horizontalHeader()->sectionClicked(1);
        // By name the order is KOWALSKA, NOWAK JAN, ZETA, so 201-2 moves to row 0 and Konta() is
        // reordered along with the grid.
        EXPECT_EQ(w.Konta().at(0).Numer, QStringLiteral("201-2"));
        EXPECT_EQ(w.dbgKonta->item(0, 7)->text(), QStringLiteral("[0003], Kowal"));
        EXPECT_EQ(w.dbgKonta->item(0, 1)->foreground().color(), QColor(Qt::red));
        // With two of three accounts assigned, btnZatwierdz asks what to do with the work instead
        // of writing the links.
        pick(0); // keep the progress
        w.btnZatwierdz->click();
    });
    doKart();
    EXPECT_EQ(proposedKind, 0);
    // The rows kept are those of 201-1 and 201-2; the unassigned 201-3 has none.
    EXPECT_EQ(kept(), 2);
    EXPECT_EQ(linked("201-1"), QString()) << "nothing reaches the chart before all are assigned";

    dialogs.answerDialog([this](QDialog& d) {
        TfrmPowiazania& w = window(d);
        // Reopened, the accounts are in number order again: 201-1 with contractor 2, then 201-2
        // with contractor 3.
        EXPECT_EQ(w.Konta().at(0).IdKartPoz, 2);
        EXPECT_EQ(w.Konta().at(1).IdKartPoz, 3);
        w.cbxUkryj->setChecked(true);
        // Hiding the assigned accounts leaves only 201-3, which becomes current and gets its own
        // proposal.
        EXPECT_EQ(w.dbgKonta->rowCount(), 1);
        EXPECT_EQ(proposed(w), QStringLiteral("0004"));
        ASSERT_TRUE(w.Przypisz());
        // No pick() is queued this time: with every account assigned the links are written without
        // a choice.
        w.btnZatwierdz->click();
    });
    doKart();
    EXPECT_EQ(proposedKind, 1) << "the kept work's dictionary is proposed";
    EXPECT_EQ(linked("201-1"), QStringLiteral("2"));
    EXPECT_EQ(linked("201-2"), QStringLiteral("3"));
    EXPECT_EQ(linked("201-3"), QStringLiteral("4"));
    EXPECT_EQ(stored(QStringLiteral("201-3"), QStringLiteral("KARTOTEKA")), QStringLiteral("KONTRAHENCI"));
    // Once the links are in the chart, the kept rows are removed.
    EXPECT_EQ(kept(), 0);

    // All three sub-accounts are linked by now, so the next call ends in a message instead of the
    // window.
    dialogs.answer(mrOk);
    doKart();
    EXPECT_EQ(
        dialogs.messages().back().request.text,
        QStringLiteral("Wskazane konto nie posiada kont podrzędnych lub wszystkie konta są już powiązane z "
                       "kartoteką."));
}

TEST_F(PowiazaniaWindowTest, WorkKeptForAnotherDictionaryIsDroppedOnlyOnYes)
{
    // One account kept as linked to entry 2 of dictionary 1, while the chooser is about to return
    // dictionary 5.
    exec(rok(),
         QStringLiteral("insert into R00044QZ (IDKONTA_PARENT, IDKONTA_CHILD, IDKART, IDKARTPOZ) "
                        "values (?, ?, 1, 2)"),
         {parent, kontoId(QStringLiteral("201-1"))});
    chosenKind = 5;
    dialogs.answer(mrNo);
    doKart();
    EXPECT_EQ(kept(), 1);
    // No stops before the window opens and leaves the kept row alone.
    EXPECT_TRUE(dialogs.dialogs().empty());

    // Yes drops the kept rows before the window opens; cancelling it keeps nothing.
    dialogs.answer(mrYes);
    dialogs.answerDialog([this](QDialog& d) {
        pick(1);
        window(d).btnAnuluj->click();
    });
    doKart();
    EXPECT_EQ(kept(), 0);
}

TEST_F(PowiazaniaWindowTest, TheTaxNumberRuleRefusesAContractorOfAnotherNumber)
{
    SetFirmParam(QStringLiteral("NIP_KONTRAH"), QStringLiteral("T"));
    // Sorted by number the accounts are now 201-2, 201-2222222222, 201-3, so KOWALSKA is row 0 and
    // NOWAK JAN row 1.
    exec(rok(), QStringLiteral("update R00013QZ set NUMER = '201-2222222222' where NUMER = '201-1'"));
    dialogs.answerDialog([this](QDialog& d) {
        TfrmPowiazania& w = window(d);
        w.SelectKonto(0); // 201-2 (KOWALSKA): the contractor's tax number "3" is not its segment
        dialogs.answer(mrOk);
        EXPECT_FALSE(w.Przypisz());
        EXPECT_EQ(
            dialogs.messages().back().request.text,
            QStringLiteral("Nie można dokonać przypisania.\r\nNumer analityki konta nie zgadza się z numerem "
                           "NIP kontrahenta lub numer NIP kontrahenta nie jest podany prawidłowo."));
        // The refused assignment leaves the account without an entry.
        EXPECT_EQ(w.Konta().at(0).IdKartPoz, 0);
        w.SelectKonto(1);
        EXPECT_TRUE(w.Przypisz()) << "201-2222222222 and Nowak-Jan's tax number agree";
        pick(1);
        w.btnAnuluj->click();
    });
    doKart();
    EXPECT_EQ(kept(), 0);
}

TEST_F(PowiazaniaWindowTest, ANewContractorIsAssignableAtOnce)
{
    dialogs.answerDialog([this](QDialog& d) {
        TfrmPowiazania& w = window(d);
        w.SelectKonto(2); // ZETA
        ASSERT_TRUE(w.btnNowy->isEnabled());
        // Queued inside the window's handler because the editor opens on top of it, during the
        // click on btnNowy.
        dialogs.answerDialog([](QDialog& e) {
            auto& editor = dynamic_cast<TfrmEditKontrah&>(e);
            editor.edtNazwaSkrocona->setFocus();
            QTest::keyClicks(editor.edtNazwaSkrocona, QStringLiteral("Zeta Nowa"));
            editor.edtNip->setFocus();
            editor.chkOdbiorca->click();
            editor.btnOK->click();
        });
        w.btnNowy->click();
        // Four seeded contractors and the new one; the list is reloaded without reopening the
        // window.
        EXPECT_EQ(w.dbgPozycje->rowCount(), 5);
        EXPECT_EQ(proposed(w), QStringLiteral("0005")) << "the new contractor is current";
        ASSERT_TRUE(w.Przypisz());
        // An assignment holds the entry's ID, not the number shown in the list, so the ID is
        // looked up by number 5.
        EXPECT_EQ(w.Konta().at(2).IdKartPoz,
                  value(rok(), QStringLiteral("select ID from R00015QZ where NUMER = 5")));
        pick(1);
        w.btnAnuluj->click();
    });
    doKart();
}

// "&Nowy" opens the editor of the chosen dictionary's kind; cancelled, the list stays.
TEST_F(PowiazaniaWindowTest, NewOpensTheEditorOfTheChosenDictionary)
{
    struct Case
    {
        int kind;
        std::function<bool(QDialog&)> isItsEditor;
        bool asksOnCancel; // the employee editor takes a new row as a change
    };
    const Case kinds[] = {
        {2, [](QDialog& d) { return dynamic_cast<TfrmEditPracownik*>(&d) != nullptr; }, true},
        {3, [](QDialog& d) { return dynamic_cast<TfrmEditUdzialowiec*>(&d) != nullptr; }, false},
        {4, [](QDialog& d) { return dynamic_cast<TfrmEditSrodkiTrwale*>(&d) != nullptr; }, false},
        {5, [](QDialog& d) { return dynamic_cast<TfrmEditUrzad*>(&d) != nullptr; }, false},
        {6, [](QDialog& d) { return dynamic_cast<TfrmEditBank*>(&d) != nullptr; }, false},
    };
    for (const auto& [kind, isItsEditor, asksOnCancel] : kinds) {
        SCOPED_TRACE(kind);
        chosenKind = kind;
        // Stays false if no editor opens at all, a case the checks inside the handler could not
        // report.
        bool opened = false;
        dialogs.answerDialog([&](QDialog& d) {
            TfrmPowiazania& w = window(d);
            ASSERT_TRUE(w.btnNowy->isEnabled());
            dialogs.answerDialog([&](QDialog& e) {
                opened = isItsEditor(e);
                // This Yes answers the question about leaving without saving; the other editors
                // close without asking, so nothing is queued for them.
                if (asksOnCancel) dialogs.answer(mrYes);
                // The five editors are separate types, so the cancel button is found by its object
                // name.
                e.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
            });
            w.btnNowy->click();
            pick(1);
            w.btnAnuluj->click();
        });
        doKart();
        EXPECT_TRUE(opened);
    }
}

// A new item of a user dictionary is filed under the window's dictionary, and the
// list, reloaded, still shows that dictionary's items only.
TEST_F(PowiazaniaWindowTest, ANewUserDictionaryItemGoesUnderTheWindowsDictionary)
{
    // Two user dictionaries, each with its own number mask parameter, so that items of one can
    // turn up wrongly in the other.
    for (int id : {1, 2}) {
        exec(rok(), QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (?, ?, ?)"),
             {id, id, QStringLiteral("Kartoteka %1").arg(id)});
        exec(rok(), QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, '####')"),
             {InnaKartMaskParam(id)});
    }
    exec(rok(), QStringLiteral(
                    "insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI) values (101, 1, 1, 'Alfa')"));
    exec(rok(), QStringLiteral(
                    "insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI) values (102, 2, 1, 'Beta')"));
    chosenKind = 7;
    // Kind 7 covers the user dictionaries, so the second value says which of them: number 2,
    // holding Beta.
    chosenInnaKart = 2;
    CurrentInneKartId = 1; // left by another window
    dialogs.answerDialog([this](QDialog& d) {
        TfrmPowiazania& w = window(d);
        ASSERT_EQ(w.dbgPozycje->rowCount(), 1);
        dialogs.answerDialog([](QDialog& e) {
            auto& editor = dynamic_cast<TfrmEditInneKartotekiPoz&>(e);
            // The editor must take its dictionary from the window, 2, and not from the global
            // CurrentInneKartId, which still says 1.
            EXPECT_EQ(editor.IdInneKart(), 2);
            editor.edtNazwa->setFocus();
            QTest::keyClicks(editor.edtNazwa, QStringLiteral("Zeta Nowa"));
            editor.btnOK->click();
        });
        w.btnNowy->click();
        ASSERT_EQ(w.dbgPozycje->rowCount(), 2) << "Beta and the new item, not Alfa";
        // After the reload the new item is the current row, ready to be assigned.
        EXPECT_EQ(w.dbgPozycje->item(w.CurrentPozycja(), 1)->text(), QStringLiteral("Zeta Nowa"));
        pick(1);
        w.btnAnuluj->click();
    });
    doKart();
    EXPECT_EQ(value(rok(), QStringLiteral("select IDINNEKART from R00012QZ where NAZWAPOZYCJI = 'Zeta Nowa'"))
                  .toInt(),
              2);
}

// Ctrl+S searches the sub-accounts' current column, Shift+Ctrl+S the entries':
// a row matches by the beginning of its text, letter case ignored.
TEST_F(PowiazaniaWindowTest, TheSearchesFindRowsByTheBeginningOfTheColumnsText)
{
    dialogs.answerDialog([this](QDialog& d) {
        TfrmPowiazania& w = window(d);
        // The current column decides what is searched, and the search window's title names it.
        w.dbgKonta->setCurrentCell(0, 1); // NAZWA: NOWAK JAN, KOWALSKA, ZETA
        const struct
        {
            const char* text;
            // The order matters: "owal" begins no name, so the row stays at 1 where "kow" left it,
            // and "n" is found at row 0 although the current row is 2, so new text is searched
            // from the top.
            int row;
        } cases[] = {{"kow", 1}, {"owal", 1}, {"ZE", 2}, {"n", 0}};
        int searched = 0;
        dialogs.answerDialog([&](QDialog& s) {
            ++searched;
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Znajdź po \"NAZWA\"."));
            auto* edit = s.findChild<QLineEdit*>(QStringLiteral("edtSzukaj"));
            for (const auto& c : cases) {
                // Changing the text searches at once, without a key or button.
                edit->setText(QLatin1String(c.text));
                EXPECT_EQ(w.dbgKonta->currentRow(), c.row) << c.text << ": only the beginning matches";
            }
            dialogs.answer(mrNo); // no other N...: not from the top again
            // F3 looks for the next match after the current row; NOWAK JAN is the only name with
            // N, so the window asks about starting again, and No leaves the row where it is.
            QTest::keyClick(edit, Qt::Key_F3);
            EXPECT_EQ(dialogs.messages().back().request.text,
                      QStringLiteral("Czy szukać od początku zbioru?"));
            EXPECT_EQ(w.dbgKonta->currentRow(), 0);
            s.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
        });
        QTest::keyClick(w.dbgKonta, Qt::Key_S, Qt::ControlModifier);
        // Counts the handler's runs, since checks inside a handler that never ran would pass
        // unnoticed.
        EXPECT_EQ(searched, 1) << "Ctrl+S opened the search";

        // The entries by name: Kowalska, Nowak-Jan, Nowicki, Zeta; searched by number.
        w.dbgPozycje->setCurrentCell(0, 0);
        dialogs.answerDialog([&](QDialog& s) {
            ++searched;
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Znajdź po \"NUMER\"."));
            s.findChild<QLineEdit*>(QStringLiteral("edtSzukaj"))->setText(QStringLiteral("0004"));
            // Number 0004 belongs to Zeta, the last of the four entries by name, hence row 3.
            EXPECT_EQ(w.CurrentPozycja(), 3);
            s.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
        });
        QTest::keyClick(w.dbgKonta, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(searched, 2) << "Shift+Ctrl+S opened the entries' search";
        pick(1);
        w.btnAnuluj->click();
    });
    doKart();
}

// The window writes the chart: nobody logged in opens nothing.
TEST_F(PowiazaniaWindowTest, NobodyLoggedInOpensNothing)
{
    TZoUser* const user = ZoUser;
    ZoUser = nullptr;
    doKart();
    // The global user is put back before the checks, and also when an ASSERT inside doKart()
    // fails, since that returns only from the helper.
    ZoUser = user;
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(proposedKind, -1) << "not even the dictionary is asked";
}

} // namespace
