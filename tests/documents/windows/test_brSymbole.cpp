// The document symbols windows offscreen: the editor's mask and numbering
// checks, renumbering after a switch to monthly numbering (record saved first,
// right 113, one transaction), the mask rewrite, and the list window's delete
// and renumbering.
#include "documents/windows/brSymbole.h"

#include "DocumentWindowFixture.h"
#include "app/RecordLocks.h"
#include "app/ZoUser.h"
#include "app/windows/DMWindows.h"
#include "documents/windows/dlgMaski.h"
#include "documents/windows/edSymbole.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/ShortcutProbe.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace zotest;

namespace {

// Exercises the list of document symbols, its editor and the mask dialog against symbols and
// documents kept in the test's year database. edit() opens the editor from the list and runs the
// given steps while it is open; set() changes its record directly. Every added document starts
// with the number text x, so numbers() shows at once whether a renumbering touched it. Rights are
// tried out by switching the signed-in user with loginAs() between edits.
class SymboleWindowTest : public DocumentWindowTest
{
protected:
    // The counter goes into NUMERLICZBA and the text x into NUMER. The two do not agree on
    // purpose: a real number in NUMER can only come from the code under test.
    void addDoc(int id, const QString& symbol, const QDate& date, int number, bool posted = false)
    {
        exec(rok(),
             QStringLiteral("insert into R00006QZ (ID, SYMBOL, DATAKS, NUMERLICZBA, NUMER, ZAKS) values (?, ?, ?, ?, 'x', ?)"),
             {id, symbol, db::dateToStorage(date), number, posted ? QStringLiteral("T") : QStringLiteral("N")});
    }
    // Joins the numbers in order of ID and not of date, so the position in the result tells which
    // document got which number.
    QString numbers()
    {
        db::Statement st(rok().connection(), QStringLiteral("select NUMER from R00006QZ order by ID"));
        QStringList out;
        while (st.step()) out << st.text(0);
        return out.join(u' ');
    }
    // The column name is put into the SQL text because it cannot be bound; only the symbol is a
    // parameter.
    QString symbolField(const QString& symbol, const char* field)
    {
        return value(rok(), QStringLiteral("select %1 from R00027QZ where SYMBOL = ?").arg(QLatin1String(field)), {symbol})
            .toString();
    }
    // Makes a new account and loads it into the existing user object. The user must be loaded
    // before the rights, which are then read for that user.
    void loginAs(const QString& login, const QString& rights)
    {
        const int id = addUser(login, login, QStringLiteral("tajne1"));
        suite->grantUser(login, mQZ, 1, rights);
        ASSERT_EQ(user->LoadUser(id), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
    }
    // The service call hands back no window, so it is looked up by type among the area's
    // subwindows.
    TfrmBrowseSymbole& openList()
    {
        services::windows().showSymbole();
        TfrmBrowseSymbole* w = nullptr;
        for (QMdiSubWindow* s : area->subWindowList())
            if (auto* f = dynamic_cast<TfrmBrowseSymbole*>(s->widget())) w = f;
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Opens the editor of the symbol (or a new one) from the list window.
    void edit(TfrmBrowseSymbole& w, const QString& symbol, const std::function<void(TfrmEditSymbole&)>& inside)
    {
        dialogs.answerDialog([&](QDialog& d) { inside(dynamic_cast<TfrmEditSymbole&>(d)); });
        if (symbol.isEmpty()) {
            w.Nowy();
        } else {
            ASSERT_TRUE(DM->tblFirmRokSymbole.locate(QStringLiteral("SYMBOL"), symbol));
            w.Edytuj();
        }
    }
    // Changes the field of the record being edited, without typing, so the checks tested are the
    // ones made on OK and not on key presses.
    static void set(TfrmEditSymbole& e, const char* field, const QVariant& v)
    {
        e.Table().fieldByName(QLatin1String(field)).setValue(v);
    }
};

TEST_F(SymboleWindowTest, EveryAdvertisedKeyOfTheListReachesItsAction)
{
    TfrmBrowseSymbole& w = openList();
    EXPECT_EQ(zotest::shortcutFaults(&w), QStringList());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SymboleWindowTest, NewSymbolIsCheckedThenSaved)
{
    TfrmBrowseSymbole& w = openList();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Symbole ]"));
    // The SQL-edition export of the list, offered while the list has rows.
    EXPECT_EQ(w.sbnEksportXML->isEnabled(), !DM->tblFirmRokSymbole.isEmpty());
    // In the order in which they come up: the symbol is still empty at the first OK, and the mask
    // has a single @ at the second.
    const QStringList expected = {
        QStringLiteral("Pole \"SYMBOL\" musi być wypełnione lub opcja \"Wszystkie\" zaznaczona."),
        QStringLiteral("Pole \"Maska\" musi zawierać symbol \"@@\" przy numeracji miesięcznej."),
    };
    edit(w, QString(), [&](TfrmEditSymbole& e) {
        EXPECT_EQ(e.cbxRodzajDowodu->currentText(), QStringLiteral("IN - Inny"));
        EXPECT_TRUE(e.rbAutoNarastajaca->isChecked());
        EXPECT_EQ(e.Table().fieldByName(QStringLiteral("MASKADOKUMENTU")).asString(), QStringLiteral("####"));
        dialogs.answer(mrOk);
        click(e.btnOK);
        set(e, "SYMBOL", QStringLiteral("fv"));
        set(e, "MASKADOKUMENTU", QStringLiteral("FV/###/@"));
        // Monthly numbering needs the month in the number. One @ is not accepted as a month, two
        // are.
        e.rbAutoMiesieczna->setChecked(true);
        dialogs.answer(mrOk);
        click(e.btnOK);
        set(e, "MASKADOKUMENTU", QStringLiteral("FV/###/@@"));
        click(e.btnOK);
    });
    ASSERT_GE(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, expected[0]);
    EXPECT_EQ(dialogs.messages()[1].request.text, expected[1]);
    // The symbol was entered as fv but is found as FV, so it is stored in capitals. M stands for
    // the monthly choice.
    EXPECT_EQ(symbolField(QStringLiteral("FV"), "NUMERNARAST"), QStringLiteral("M"));
    EXPECT_EQ(symbolField(QStringLiteral("FV"), "RODZAJ_DOWODU"), QStringLiteral("0"));
    EXPECT_GT(value(rok(), QStringLiteral("select ID from R00027QZ where SYMBOL = 'FV'")).toInt(), 0);

    // A second symbol with the same name is refused.
    dialogs.clear();
    edit(w, QString(), [&](TfrmEditSymbole& e) {
        set(e, "SYMBOL", QStringLiteral("FV"));
        dialogs.answer(mrOk);
        click(e.btnOK);
        // The refusal leaves the editor open, so the test has to cancel it, or the call that
        // opened it would not return.
        click(e.btnAnuluj);
    });
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Pole \"SYMBOL\" musi być unikalne."));
}

TEST_F(SymboleWindowTest, SwitchToMonthlyRenumbersAfterSavingAndAsksRight113)
{
    addSymbol(QStringLiteral("KP"), QStringLiteral("KP/@@/##"), QStringLiteral("A"), QStringLiteral("N"), 1);
    // One document in January and two in February: a running sequence would give 1, 2, 3, a
    // monthly one starts again in February.
    addDoc(1, QStringLiteral("KP"), QDate(2024, 1, 10), 1);
    addDoc(2, QStringLiteral("KP"), QDate(2024, 2, 3), 2);
    addDoc(3, QStringLiteral("KP"), QDate(2024, 2, 9), 3);
    TfrmBrowseSymbole& w = openList();

    // Declining the warning keeps the editor open, nothing saved.
    edit(w, QStringLiteral("KP"), [&](TfrmEditSymbole& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Symbol dokumentów - [EDYCJA]"));
        EXPECT_TRUE(e.rbAutoNarastajaca->isChecked());
        e.rbAutoMiesieczna->setChecked(true);
        dialogs.answer(mrNo);
        click(e.btnOK);
        EXPECT_TRUE(e.isVisible());
        click(e.btnAnuluj);
    });
    EXPECT_EQ(symbolField(QStringLiteral("KP"), "NUMERNARAST"), QStringLiteral("N"));
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(QStringLiteral("UWAGA!")));

    // Without right 113 the editor stays open and nothing is saved.
    loginAs(QStringLiteral("EWA"), QStringLiteral("1-112,114-255"));
    edit(w, QStringLiteral("KP"), [&](TfrmEditSymbole& e) {
        e.rbAutoMiesieczna->setChecked(true);
        // Two replies: Yes to the warning, then OK to the missing right. The right is checked only
        // after the user has agreed.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk);
        click(e.btnOK);
        click(e.btnAnuluj);
    });
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("Brak uprawnień")));
    EXPECT_EQ(symbolField(QStringLiteral("KP"), "NUMERNARAST"), QStringLiteral("N"));
    // The numbers are unchanged as well, so the refusal came before any document was rewritten.
    EXPECT_EQ(numbers(), QStringLiteral("x x x"));

    loginAs(QStringLiteral("OLA"), QStringLiteral("all"));
    edit(w, QStringLiteral("KP"), [&](TfrmEditSymbole& e) {
        e.rbAutoMiesieczna->setChecked(true);
        dialogs.answer(mrYes);
        click(e.btnOK);
    });
    EXPECT_EQ(symbolField(QStringLiteral("KP"), "NUMERNARAST"), QStringLiteral("M"));
    // The month fills @@ and the new counter fills ##. January gets 01, and the February
    // documents, once 2 and 3, become 01 and 02.
    EXPECT_EQ(numbers(), QStringLiteral("KP/01/01 KP/02/01 KP/02/02")) << "monthly sequences by the saved rules";
    EXPECT_EQ(value(rok(), QStringLiteral("select count(*) from R00007QZ where ID = -3")).toInt(), 0);
}

TEST_F(SymboleWindowTest, SwitchIsRefusedAfterPostedDocumentsOfTheSecondMonth)
{
    addSymbol(QStringLiteral("KP"), QStringLiteral("KP/@@/##"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("FV"), QStringLiteral("FV/@@/##"), QStringLiteral("A"), QStringLiteral("N"), 1);
    // Posted, and dated on the first day of the second month, which is the earliest date that
    // blocks the switch.
    addDoc(1, QStringLiteral("KP"), QDate(2024, 2, 1), 1, true);
    TfrmBrowseSymbole& w = openList();
    edit(w, QStringLiteral("KP"), [&](TfrmEditSymbole& e) {
        EXPECT_FALSE(e.edtMaska->isEnabled()) << "posted documents keep the mask";
        e.rbAutoMiesieczna->setChecked(true);
        // A single OK is enough: the refusal comes without the renumbering warning before it.
        dialogs.answer(mrOk);
        click(e.btnOK);
        click(e.btnAnuluj);
    });
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Nie można zmienić sposobu numeracji miesięcznie / narastająco, gdyż są już zaksięgowane "
                             "dokumenty w drugin miesiącu roku obrachunkowego."));
    // FV has no posted documents of its own: its switch goes through.
    edit(w, QStringLiteral("FV"), [&](TfrmEditSymbole& e) {
        // No reply is queued, since a symbol without documents switches with no question asked.
        e.rbAutoMiesieczna->setChecked(true);
        click(e.btnOK);
    });
    EXPECT_EQ(symbolField(QStringLiteral("FV"), "NUMERNARAST"), QStringLiteral("M"));
}

TEST_F(SymboleWindowTest, MaskChangeRewritesNumbersOrKeepsThem)
{
    addSymbol(QStringLiteral("KP"), QStringLiteral("KP##"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addDoc(1, QStringLiteral("KP"), QDate(2024, 3, 5), 7);
    TfrmBrowseSymbole& w = openList();
    edit(w, QStringLiteral("KP"), [&](TfrmEditSymbole& e) {
        set(e, "MASKADOKUMENTU", QStringLiteral("$$$$/@@/%%/DOK/####"));
        // Unlike the warning about monthly numbering, No does not stop the save here. The new mask
        // is stored, and only the existing numbers are left alone.
        dialogs.answer(mrNo);
        click(e.btnOK);
    });
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Zmiana maski numeracji spowoduje zaktualizowanie numeru we wszystkich dokumentach "
                             "oznaczonych symbolem \"KP\".\r\nCzy kontynuować?"));
    EXPECT_EQ(symbolField(QStringLiteral("KP"), "MASKADOKUMENTU"), QStringLiteral("$$$$/@@/%%/DOK/####"));
    EXPECT_EQ(numbers(), QStringLiteral("x"));
    edit(w, QStringLiteral("KP"), [&](TfrmEditSymbole& e) {
        set(e, "MASKADOKUMENTU", QStringLiteral("KP/####"));
        dialogs.answer(mrYes);
        click(e.btnOK);
    });
    // The stored counter 7 is kept and only formatted anew, padded with zeros to the four places
    // of the mask.
    EXPECT_EQ(numbers(), QStringLiteral("KP/0007"));
}

TEST_F(SymboleWindowTest, ListDeletesAndRenumbersWithRight113)
{
    addSymbol(QStringLiteral("KP"), QStringLiteral("KP##"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addSymbol(QStringLiteral("ZZ"), QStringLiteral("ZZ##"), QStringLiteral("A"), QStringLiteral("N"), 1);
    addDoc(1, QStringLiteral("KP"), QDate(2024, 3, 5), 7);
    // This document has the higher ID and counter but the earlier date, so the result shows which
    // of them sets the order.
    addDoc(2, QStringLiteral("KP"), QDate(2024, 3, 1), 9);
    TfrmBrowseSymbole& w = openList();
    ASSERT_TRUE(DM->tblFirmRokSymbole.locate(QStringLiteral("SYMBOL"), QStringLiteral("KP")));
    dialogs.answer(mrOk);
    // A symbol in use is refused at once, so the one reply is for the notice and no confirmation
    // comes first.
    w.Usun();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Wybranago symbolu nie można skasować.\r\nSymbol jest już używany w dokumentach."));

    loginAs(QStringLiteral("EWA"), QStringLiteral("1-112,114-255"));
    ASSERT_TRUE(DM->tblFirmRokSymbole.locate(QStringLiteral("SYMBOL"), QStringLiteral("KP")));
    dialogs.answer(mrYes);
    // As in the editor, the question is asked first and the missing right 113 is reported after
    // the Yes.
    dialogs.answer(mrOk);
    EXPECT_FALSE(w.Numeruj());
    EXPECT_EQ(numbers(), QStringLiteral("x x"));

    loginAs(QStringLiteral("OLA"), QStringLiteral("all"));
    ASSERT_TRUE(DM->tblFirmRokSymbole.locate(QStringLiteral("SYMBOL"), QStringLiteral("KP")));
    dialogs.answer(mrYes);
    EXPECT_TRUE(w.Numeruj());
    EXPECT_TRUE(dialogs.messages().back().request.text.endsWith(QStringLiteral("Czy przenumerować dokumenty o symbolu \"KP\"?")));
    // The date decides: document 2 of 1 March gets 01 and document 1 of 5 March gets 02. The old
    // counters 7 and 9 play no part.
    EXPECT_EQ(numbers(), QStringLiteral("KP02 KP01"));

    // No document uses ZZ, so a single confirmation is enough to delete it.
    ASSERT_TRUE(DM->tblFirmRokSymbole.locate(QStringLiteral("SYMBOL"), QStringLiteral("ZZ")));
    dialogs.answer(mrYes);
    w.Usun();
    EXPECT_EQ(value(rok(), QStringLiteral("select count(*) from R00027QZ where SYMBOL = 'ZZ'")).toInt(), 0);
}

TEST_F(SymboleWindowTest, MaskDialogShowsTheResult)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& m = dynamic_cast<TfrmDlgMaski&>(d);
        m.dteData->setDate(QDate(2010, 3, 5));
        m.edtNumer->setText(QStringLiteral("7"));
        m.edtMaska->setText(QStringLiteral("$$$$/@@/%%/DOK/####"));
        // The preview follows the fields without a button press. For 5 March 2010 and number 7,
        // $$$$ gives 2010, @@ gives 03, %% gives 05 and #### gives 0007.
        EXPECT_EQ(m.lblWynik->text(), QStringLiteral("2010/03/05/DOK/0007"));
        click(m.btnZatwierdz);
    });
    EXPECT_EQ(EditMaska(QStringLiteral("###"), 20), QStringLiteral("$$$$/@@/%%/DOK/####"));
    dialogs.answerDialog([](QDialog& d) {
        auto& m = dynamic_cast<TfrmDlgMaski&>(d);
        m.edtMaska->setText(QStringLiteral("zmiana"));
        click(m.btnAnuluj);
    });
    // Cancelling returns the mask passed in, so a caller can assign the result without asking how
    // the dialog was closed.
    EXPECT_EQ(EditMaska(QStringLiteral("###"), 20), QStringLiteral("###"));
}

} // namespace
