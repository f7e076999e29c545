// The bank-account, fixed-asset and shareholder windows offscreen: new entries
// typed into their editors with the checks' refusals and the taken-number
// question, the linked accounts renamed after a save, the initial value of an
// asset kept to the grosz, the owner's bank from the bank chooser, the owner's
// delete with its shares, the shares grid following the owner, and the
// shareholder chooser handing its marked owners to the analytic accounts.
#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/windows/KartotekaKonta.h"
#include "accounts/windows/brBank.h"
#include "accounts/windows/brSrodkiTrwale.h"
#include "accounts/windows/brUdzialowiec.h"
#include "accounts/windows/edBank.h"
#include "accounts/windows/edSrodkiTrwale.h"
#include "accounts/windows/edUdzialowiec.h"
#include "app/DMGServer.h"
#include "app/IdCounters.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/DialogHandler.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// Drives the list windows and editors through their own actions and then reads what reached the
// database. A modal window holds up the caller until it closes, so its reply is queued on dialogs
// beforehand: answer supplies a button, answerDialog a lambda that works on the open window. Such
// a lambda runs inside the trigger or click that opens the window, and questions raised there need
// replies queued within it. Helpers insert banks, owners, shares and linked accounts directly.
// This constant is the message expected when no account is linked to the kind of entry.
const QString kUnused = QStringLiteral("Kartoteka nie jest używana w żadnym miejscu w planie kont.");

class BankSrodkiUdzialowcyTest : public KartotekaWindowTest
{
protected:
    void TearDown() override
    {
        // An answer left over means that an expected question was never asked. The count is taken
        // before the base class closes the windows, so it covers the test body alone.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    QString lastMessage() const { return lastMessageText(dialogs); }
    // Replaces what the edit holds by typed text.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // Typing replaces the selected text, but an empty string sends no key and would leave the
        // old content in place, so the selection is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    // A bank account with the id counter 12 gives; its id.
    int addBank(int numer, const QString& nazwa, const QString& oddzial = QString())
    {
        // The window draws its ids from the same stored counter, so a bank entered later through
        // the editor cannot get the id of this one.
        const int id = int(NextStoredNumber(rok(), 12));
        exec(rok(),
             QStringLiteral(
                 "insert into R00001QZ (ID, NUMER, NAZWA, ODDZIAL, ULICA, DOM, KODPOCZTOWY, MIASTO, "
                 "NRRACHUNKU, WALUTA) values (?, ?, ?, ?, 'Polna', '1', '00-950', 'Warszawa', "
                 "'11 2222', 'PLN')"),
             {id, numer, nazwa, oddzial});
        return id;
    }
    void addUdzialowiec(int id, int numer, const QString& nazwisko)
    {
        // The first name is fixed as Jan, which is why the names of linked accounts below read
        // like Nowak, Jan.
        exec(global(),
             QStringLiteral("insert into D00008QZ (ID, NUMER, NAZWISKO, IMIEPIERWSZE, DEKLARACJA) "
                            "values (?, ?, ?, 'Jan', 0)"),
             {id, numer, nazwisko});
    }
    void addUdzial(int id, int owner)
    {
        // Written directly, past the share checks, so one owner can hold several shares over the
        // same twelve months.
        exec(global(),
             QStringLiteral("insert into D00009QZ (ID, ROK, UDZIAL, IDWLASCICIELA, IDZRODLA, MIES_START, "
                            "MIES_KONIEC) values (?, 2024, 25, ?, 1, 1, 12)"),
             {id, owner});
    }
    // An analytic account under parent linked to entry id of the kind.
    void link(const QString& parent, const QString& numer, int kind, int id)
    {
        // The parent is added only when kontoId finds none and gives 0, so a test may link several
        // accounts under one parent.
        if (kontoId(parent) == 0) addKonto(parent);
        addKonto(numer);
        // IDKART takes the kind of entry and IDKARTPOZ the entry's id. The tests use kind 6 for
        // bank accounts, 4 for fixed assets and 3 for shareholders.
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = ?, IDKARTPOZ = ? where NUMER = ?"),
             {kind, id, numer});
    }

    DialogHandler dialogs;
};

TEST_F(BankSrodkiUdzialowcyTest, EachChooserGivesItsChosenRowOrCancel)
{
    // An earlier row stands before the expected one in each of the three tables, so a chooser that
    // just gave its first row would fail.
    addBank(1, QStringLiteral("Alfa"));
    const int bank = addBank(2, QStringLiteral("Beta"));
    exec(rok(), QStringLiteral("insert into R00025QZ (ID, NUMER, OKRESLENIE) values (?, 1, 'Auto')"),
         {int(NextStoredNumber(rok(), 21))});
    const int srodek = int(NextStoredNumber(rok(), 21));
    exec(rok(), QStringLiteral("insert into R00025QZ (ID, NUMER, OKRESLENIE) values (?, 2, 'Dom')"),
         {srodek});
    addUdzialowiec(1, 1, QStringLiteral("Kowalski"));
    addUdzialowiec(2, 2, QStringLiteral("Nowak"));
    const services::Windows& w = services::windows();
    const struct
    {
        const char* what;
        const std::function<ModalResult()>& choose;
        // The chooser returns only a button; the chosen entry is read from the current row of this
        // dataset after the window has closed.
        db::Dataset& chooser;
        int id;
    } cases[] = {
        {"bank accounts", w.chooseBank, DMKonta->tblFirmRokDLGBank, bank},
        {"fixed assets", w.chooseSrodekTrwaly, DMKonta->tblFirmRokDLGSrodkiTrwale, srodek},
        {"shareholders", w.chooseUdzialowiec, DMG->tblGlobalDLGUdzialowiec, 2},
    };
    for (const auto& c : cases) {
        // Queued before the call, because choose() does not return until the window is closed. The
        // lambda runs within the same round of the loop, so c can be captured by reference.
        dialogs.answerDialog([&c](QDialog& d) {
            // A cast to a reference throws when another window has opened, so a wrong dialog
            // cannot pass unnoticed.
            auto& b = dynamic_cast<TfrmBrowseKartoteka&>(d);
            EXPECT_TRUE(b.acnWybor->isEnabled()) << c.what;
            EXPECT_TRUE(b.Table()->locate(QStringLiteral("ID"), c.id)) << c.what;
            b.btnOK->click();
        });
        // Calling an empty std::function throws, so a service that was not registered is reported
        // here by name.
        ASSERT_TRUE(c.choose) << c.what;
        EXPECT_EQ(c.choose(), mrOk) << c.what;
        EXPECT_EQ(c.chooser.fieldByName(QStringLiteral("ID")).asInt(), c.id) << c.what;
        dialogs.answerDialog([](QDialog& d) { dynamic_cast<TfrmBrowseKartoteka&>(d).btnAnuluj->click(); });
        EXPECT_EQ(c.choose(), mrCancel) << c.what;
    }
}

// ---- bank accounts ----------------------------------------------------------------------

TEST_F(BankSrodkiUdzialowcyTest, ABankNumberMayBeZeroNotNegativeAndCancelStillOffersAccounts)
{
    services::windows().showBanki();
    ASSERT_TRUE(frmBrowseBank);
    TfrmBrowseBank& w = *frmBrowseBank;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Bank ]"));
    EXPECT_FALSE(w.sbnDruk->isEnabled());
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditBank&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("1")) << "the first number of an empty table";
        type(e.edtNumer, QStringLiteral("-1"));
        type(e.edtNazwa, QStringLiteral("O'Brien Bank"));
        type(e.edtNrRachunku, QStringLiteral("12 3456"));
        // The reply must be in place before the click, since the click runs the check and its
        // message box before it returns.
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(lastMessage(), QStringLiteral("Wartość pola \"Numer banku\" musi być dodatnia!"));
        EXPECT_EQ(QApplication::focusWidget(), e.edtNumer);
        // Zero is the lowest number accepted: -1 kept the editor open with the focus back in this
        // field, while 0 is saved.
        type(e.edtNumer, QStringLiteral("0"));
        dialogs.answer(mrOk); // no account uses bank accounts
        e.btnOK->click();
    });
    // Opens the editor, runs the whole lambda above and returns after the offer of accounts, so
    // the saved row can be read straight away.
    w.acnNowy->trigger();
    EXPECT_EQ(lastMessage(), kUnused);
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00001QZ where NAZWA = ?"),
                    {QStringLiteral("O'Brien Bank")})
                  .toInt(),
              0);
    // The counter must stand at the id just given; if it lagged behind, the next new bank would
    // receive the same id.
    EXPECT_EQ(value(rok(), QStringLiteral("select ID from R00001QZ")).toInt(),
              value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 12")).toInt())
        << "the id from counter 12";

    // The list of messages grows through the whole test, so the cancelled round is judged by the
    // difference from this count.
    const size_t shown = dialogs.messages().size();
    dialogs.answerDialog([](QDialog& d) { dynamic_cast<TfrmEditBank&>(d).btnAnuluj->click(); });
    dialogs.answer(mrOk);
    w.acnNowy->trigger();
    ASSERT_EQ(dialogs.messages().size(), shown + 1) << "the offer follows a cancelled editor too";
    EXPECT_EQ(lastMessage(), kUnused);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00001QZ")), 1);
}

TEST_F(BankSrodkiUdzialowcyTest, ATakenBankNumberAsksAndYesTakesTheNextFree)
{
    // Numbers 3 and 7 leave gaps on purpose. The number proposed is the highest plus one, 8, and
    // not a free one such as 1 or 4.
    addBank(3, QStringLiteral("Alfa"));
    addBank(7, QStringLiteral("Beta"));
    services::windows().showBanki();
    ASSERT_TRUE(frmBrowseBank);
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditBank&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("8"));
        type(e.edtNumer, QStringLiteral("3"));
        type(e.edtNazwa, QStringLiteral("Gamma"));
        // No returns to the open editor with the focus in the number, so that another can be
        // typed.
        dialogs.answer(mrNo);
        e.btnOK->click();
        EXPECT_EQ(lastMessage(),
                  QStringLiteral("Wpisany numer jest już zajęty.\r\nCzy nadać następny narastająco?"));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), e.edtNumer);
        // Two replies for one click, used in the order queued: Yes to the taken number, which
        // turns 3 into 8, then OK to the message that follows the save.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk); // no account uses bank accounts
        e.btnOK->click();
    });
    frmBrowseBank->acnNowy->trigger();
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00001QZ where NAZWA = 'Gamma'")).toInt(), 8);
}

TEST_F(BankSrodkiUdzialowcyTest, ChangingTheAccountNumberRenamesTheLinkedAccounts)
{
    link(QStringLiteral("131"), QStringLiteral("131-0001"), 6, addBank(1, QStringLiteral("Alfa")));
    services::windows().showBanki();
    ASSERT_TRUE(frmBrowseBank);
    // No reply for an offer of accounts is queued here, unlike in the tests that add a bank; the
    // edit goes straight to saving.
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditBank&>(d);
        type(e.edtNrRachunku, QStringLiteral("99 1020"));
        e.btnOK->click();
    });
    frmBrowseBank->acnEdycja->trigger();
    // The linked account is named by the bank's account number after a fixed prefix, so a new
    // number has to reach the plan of accounts as well.
    EXPECT_EQ(stored(QStringLiteral("131-0001"), QStringLiteral("NAZWA")), QStringLiteral("Rk nr 99 1020"));
}

TEST_F(BankSrodkiUdzialowcyTest, ABankLinkedWhileTheDeleteAsksIsKept)
{
    const int alfa = addBank(1, QStringLiteral("Alfa"));
    addBank(2, QStringLiteral("Beta"));
    services::windows().showBanki();
    ASSERT_TRUE(frmBrowseBank);
    // The delete works on the current row, so the cursor has to stand on the bank that gets
    // linked.
    ASSERT_TRUE(frmBrowseBank->Table()->locate(QStringLiteral("ID"), alfa));
    // Another workstation links an account to it while the question is shown.
    dialogs.answerMessage([&](const widgets::MessageRequest&) {
        // The link appears after any check made before the question. The delete must therefore
        // look for linked accounts again after Yes, or the account would point to a bank that is
        // gone.
        link(QStringLiteral("131"), QStringLiteral("131-0001"), 6, alfa);
        return mrYes;
    });
    // Answers the refusal, which comes as a second message after the Yes.
    dialogs.answer(mrOk);
    frmBrowseBank->acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00001QZ where ID = ?"), {alfa}), 1);

    // Unlinked, it goes.
    exec(rok(), QStringLiteral("delete from R00013QZ where NUMER = '131-0001'"));
    // One reply is enough this time: after Yes nothing refuses, and Beta is left.
    dialogs.answer(mrYes);
    frmBrowseBank->acnUsun->trigger();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00001QZ")), 1);
}

// ---- fixed assets ---------------------------------------------------------------------------

TEST_F(BankSrodkiUdzialowcyTest, TheInitialValueIsKeptToTheGroszAndADescriptionIsNotRequired)
{
    // The underscore keeps the variable apart from the keyword auto. The id comes from counter 21,
    // and number 4 makes the editor propose 5.
    const int auto_ = int(NextStoredNumber(rok(), 21));
    exec(rok(), QStringLiteral("insert into R00025QZ (ID, NUMER, OKRESLENIE) values (?, 4, 'Auto')"),
         {auto_});
    // The link serves twice: it makes 011 an account that carries assets, so that the new entry
    // brings up the offer of accounts, and it gives the later edit an account to rename.
    link(QStringLiteral("011"), QStringLiteral("011-0004"), 4, auto_);
    services::windows().showSrodkiTrwale();
    ASSERT_TRUE(frmBrowseSrodkiTrwale);
    EXPECT_EQ(frmBrowseSrodkiTrwale->windowTitle(), QStringLiteral("Kartoteki - [ Środki Trwałe ]"));
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditSrodkiTrwale&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("5"));
        type(e.edtNumer, QStringLiteral(""));
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("NUMER musi być podany!"));
        type(e.edtNumer, QStringLiteral("5"));
        // 1000.125 lies exactly halfway between two grosze and is exact in binary, so it shows the
        // rounding rule: away from zero gives 1000.13, to the even digit would give 1000.12.
        type(e.edtWartoscPoczatkowa, QStringLiteral("1000,125"));
        type(e.edtUmorzenieDot, QStringLiteral("10,125"));
        // Takes the focus out of the amounts before the field is read, since the rounding happens
        // on leaving the edit and not while typing.
        e.edtUwagi->setFocus();
        EXPECT_DOUBLE_EQ(e.tblEdit.fieldByName(QStringLiteral("WARTOSCPOCZATKOWA")).asDouble(), 1000.13)
            << "rounded half away from zero on leaving the field";
        // 011 carries assets: the offer of analytic accounts lists it, and is cancelled.
        dialogs.answerDialog(
            [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click(); });
        // This click saves the asset and then opens the offer of accounts, where the lambda queued
        // above presses cancel; the asset stays saved all the same.
        e.btnOK->click();
    });
    frmBrowseSrodkiTrwale->acnNowy->trigger();
    EXPECT_DOUBLE_EQ(
        value(rok(), QStringLiteral("select WARTOSCPOCZATKOWA from R00025QZ where NUMER = 5")).toDouble(),
        1000.13);
    EXPECT_DOUBLE_EQ(
        value(rok(), QStringLiteral("select UMORZENIEDOT from R00025QZ where NUMER = 5")).toDouble(), 10.125)
        << "the other amounts as typed";

    // The asset with linked accounts loses its description: so do they.
    ASSERT_TRUE(DMKonta->tblFirmRokSrodkiTrwale.locate(QStringLiteral("ID"), auto_));
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditSrodkiTrwale&>(d);
        // Clears the description. The save raises no message for it, so no reply is queued.
        type(e.edtOkreslenie, QString());
        e.btnOK->click();
    });
    frmBrowseSrodkiTrwale->acnEdycja->trigger();
    // The empty description is carried over to the account and does not leave the former name
    // standing.
    EXPECT_EQ(stored(QStringLiteral("011-0004"), QStringLiteral("NAZWA")), QString());
}

// ---- shareholders ---------------------------------------------------------------------------

TEST_F(BankSrodkiUdzialowcyTest, ANewOwnerStartsWithPit5NeedsNamesAndTakesItsBankFromTheChooser)
{
    // Id 4 and number 1 differ on purpose, so the two sequences can be told apart: the new owner
    // gets id 5 and number 2.
    addUdzialowiec(4, 1, QStringLiteral("Kowalski"));
    addBank(1, QStringLiteral("Bank Spółdzielczy Ziemi Mazowieckiej"), QStringLiteral("Oddział 2"));
    services::windows().showUdzialowcy();
    ASSERT_TRUE(frmBrowseUdzialowiec);
    EXPECT_EQ(frmBrowseUdzialowiec->windowTitle(), QStringLiteral("Kartoteki - [ Udziałowcy ]"));
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditUdzialowiec&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("2"));
        EXPECT_EQ(e.cbxDeklaracja->currentText(), QStringLiteral("wg skali podatkowej - PIT-5"));
        // Starts from the third page, so that the refusal has to turn back to the first before the
        // surname can take the focus.
        e.pcDane->setCurrentIndex(2);
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("Nazwisko musi być podane!"));
        EXPECT_EQ(e.pcDane->currentIndex(), 0) << "the page of the surname";
        EXPECT_EQ(QApplication::focusWidget(), e.edtNazwisko);
        // The apostrophe has to pass through the save unharmed; the row is found again by this
        // very name.
        type(e.edtNazwisko, QStringLiteral("D'Arc"));
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("Imię musi być podane!"));
        type(e.edtImiePierwsze, QStringLiteral("Joanna"));
        // The bank chooser: its one bank account chosen.
        dialogs.answerDialog([](QDialog& c) { c.findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); });
        // The chooser opens on top of the editor, and its reply is the first in the queue. Its OK
        // fills the owner's bank name, address and account number from the chosen row.
        e.btnBank->click();
        dialogs.answer(mrOk); // no account uses shareholders
        e.btnOK->click();
    });
    frmBrowseUdzialowiec->acnNowy->trigger();
    EXPECT_EQ(lastMessage(), kUnused);
    // Three columns joined into one text are compared at once: id 5, number 2 and declaration 0,
    // which is the PIT-5 entry the editor started with.
    EXPECT_EQ(value(global(),
                    QStringLiteral("select ID || '/' || NUMER || '/' || DEKLARACJA from D00008QZ where "
                                   "NAZWISKO = ?"),
                    {QStringLiteral("D'Arc")})
                  .toString(),
              QStringLiteral("5/2/0"))
        << "the highest id plus one";
    // Name and branch are joined with a comma and cut to 35 characters. The name alone has 36
    // here, so its last letter and the whole branch fall away.
    EXPECT_EQ(value(global(), QStringLiteral("select BANKNAZWA from D00008QZ where ID = 5")).toString(),
              QStringLiteral("Bank Spółdzielczy Ziemi Mazowieckiej, Oddział 2").left(35));
    EXPECT_EQ(value(global(),
                    QStringLiteral("select BANKADRES2 || '|' || BANKNRRACHUNKU from D00008QZ where ID = 5"))
                  .toString(),
              QStringLiteral("00-950, Warszawa|11 2222"));
}

TEST_F(BankSrodkiUdzialowcyTest, SavingAnOwnerRenamesItsAccountsInTheYear)
{
    addUdzialowiec(1, 1, QStringLiteral("Nowak"));
    // Kind 3 with entry 1 ties the account to this owner, although owners are kept in the global
    // database and accounts in that of the year.
    link(QStringLiteral("249"), QStringLiteral("249-0001"), 3, 1);
    services::windows().showUdzialowcy();
    ASSERT_TRUE(frmBrowseUdzialowiec);
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditUdzialowiec&>(d);
        type(e.edtImieDrugie, QStringLiteral("Maria"));
        e.cbxDeklaracja->setCurrentIndex(1);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is raised by hand to let the window take over the new value.
        Q_EMIT e.cbxDeklaracja->activated(1);
        e.btnOK->click();
    });
    frmBrowseUdzialowiec->acnEdycja->trigger();
    // The name is put together as surname, comma, first name and second name, so a change of the
    // second name alone must reach the account.
    EXPECT_EQ(stored(QStringLiteral("249-0001"), QStringLiteral("NAZWA")),
              QStringLiteral("Nowak, Jan Maria"));
    EXPECT_EQ(value(global(), QStringLiteral("select DEKLARACJA from D00008QZ where ID = 1")).toInt(), 1);
}

TEST_F(BankSrodkiUdzialowcyTest, TheSharesFollowTheOwnerAndGoWithIt)
{
    addUdzialowiec(1, 1, QStringLiteral("Kowalski"));
    addUdzialowiec(2, 2, QStringLiteral("Nowak"));
    // Three shares for owner 1 against one for owner 2, so the row count of the grid tells whose
    // shares it shows.
    for (int share = 1; share <= 3; ++share)
        addUdzial(share, 1);
    addUdzial(4, 2);
    // Gives a declaration to owner 2 alone, so the same test can show one refused delete and one
    // that goes through.
    exec(global(),
         QStringLiteral("insert into D00018QZ (IDWLASCICIELA, ROKID, MIESIACID) values (2, 2024, 3)"));
    services::windows().showUdzialowcy();
    ASSERT_TRUE(frmBrowseUdzialowiec);
    TfrmBrowseUdzialowiec& w = *frmBrowseUdzialowiec;
    // This is the window's own table; moving its cursor is what makes the shares grid change, with
    // no further call from the test.
    db::Table& owners = *w.Table();
    ASSERT_TRUE(owners.locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(w.dbgUdzialy->model()->rowCount(), 3);
    ASSERT_TRUE(owners.locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(w.dbgUdzialy->model()->rowCount(), 1);

    // OK answers the refusal. The single message proves that the declarations are looked up before
    // the user is asked to confirm.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1u) << "refused before any question";
    EXPECT_EQ(lastMessage(), QStringLiteral("Nie można usunąć udziałowca, dla którego została wystawiona "
                                            "przynajmniej jedna deklaracja PIT-5."));

    ASSERT_TRUE(owners.locate(QStringLiteral("ID"), 1));
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonym udziałowcu?"));
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00008QZ where ID = 1")), 0);
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00009QZ where IDWLASCICIELA = 1")), 0);
    // Owner 2 keeps the share, so the delete went by owner and did not empty the table.
    EXPECT_EQ(count(global(), QStringLiteral("select count(*) from D00009QZ")), 1);
    // The table is not refreshed by the test: the window itself must show the delete and move on
    // to the remaining owner.
    EXPECT_EQ(owners.recordCount(), 1);
    EXPECT_EQ(w.dbgUdzialy->model()->rowCount(), 1) << "the remaining owner's share";
}

TEST_F(BankSrodkiUdzialowcyTest, TheOwnersDataStandOnThreePages)
{
    addUdzialowiec(1, 1, QStringLiteral("Kowalski"));
    services::windows().showUdzialowcy();
    ASSERT_TRUE(frmBrowseUdzialowiec);
    auto* pages = frmBrowseUdzialowiec->findChild<QTabWidget*>(QStringLiteral("pcDane"));
    ASSERT_TRUE(pages);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Dane Podstawowe"), QStringLiteral("Adres"),
                                 QStringLiteral("Bank / US")}));
    // The search starts from the page and not from the window, so it proves that the edit stands
    // on that very page.
    EXPECT_TRUE(pages->widget(0)->findChild<QLineEdit*>(QStringLiteral("dbeNAZWISKO")));
    EXPECT_TRUE(pages->widget(2)->findChild<QLineEdit*>(QStringLiteral("dbeUSNAZWA")));
}

TEST_F(BankSrodkiUdzialowcyTest, TheShareholderChooserHandsOverItsMarkedOwners)
{
    addUdzialowiec(1, 1, QStringLiteral("Kowalski"));
    addUdzialowiec(2, 2, QStringLiteral("Nowak"));
    addUdzialowiec(3, 3, QStringLiteral("Wiśniewski"));
    addKonto(QStringLiteral("249"), QStringLiteral("R"));
    db::Table& plan = DM->tblFirmRokPlanKont;
    plan.open();
    // The account was written past this table, so the table is refreshed before the account is
    // looked for.
    plan.refresh();
    // The new accounts go under the current row of the plan, so the cursor must stand on 249
    // before the call.
    ASSERT_TRUE(plan.locate(QStringLiteral("NUMER"), QStringLiteral("249")));

    // Nothing marked: the chosen owner alone, the chooser's current row.
    dialogs.answerDialog([](QDialog& d) {
        auto& c = dynamic_cast<TfrmBrowseUdzialowiec&>(d);
        EXPECT_TRUE(c.Table()->locate(QStringLiteral("ID"), 2));
        c.btnOK->click();
    });
    QStringList messages;
    // The last argument is the kind, 3 for shareholders. The new account ends in the owner's 2 and
    // not in the first free number, 1.
    AddKartotekaKonta(messages, plan, nullptr, true, 0, 3);
    EXPECT_EQ(stored(QStringLiteral("249-0002"), QStringLiteral("NAZWA")).trimmed(),
              QStringLiteral("Nowak, Jan"));
    EXPECT_EQ(stored(QStringLiteral("249-0002"), QStringLiteral("IDKART")), QStringLiteral("3"));

    // Marks are set by owner id before the chooser opens. With marks present its OK hands over the
    // marked owners, here 1 and 3, though no row is chosen in the window.
    windows->bstDlgUdzialowcy.SetSelected(1, true);
    windows->bstDlgUdzialowcy.SetSelected(3, true);
    dialogs.answerDialog([](QDialog& d) { dynamic_cast<TfrmBrowseUdzialowiec&>(d).btnOK->click(); });
    AddKartotekaKonta(messages, plan, nullptr, true, 0, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("249-0001"), QStringLiteral("NAZWA")).trimmed(),
              QStringLiteral("Kowalski, Jan"));
    EXPECT_EQ(stored(QStringLiteral("249-0003"), QStringLiteral("NAZWA")).trimmed(),
              QStringLiteral("Wiśniewski, Jan"));
    // One account from the first call and two from the second: the owner taken alone before did
    // not get another one.
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00013QZ where IDKART = 3")), 3);
}

} // namespace
