// The offices' window offscreen: a new office through the editor (the next
// number, the accounts proposed from the first, the refusals), the linked
// accounts renamed on save and left on cancel, the delete refused while an
// account uses the office, and the chooser's row that callers read.
#include "accounts/windows/brUrzad.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/windows/edUrzad.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zotest;

namespace {

// The offices live in the year's database, reached through rok(). The tests put rows in directly
// with SQL, then drive the window and compare both the messages and the stored rows.
class UrzadWindowTest : public KartotekaWindowTest
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        KartotekaWindowTest::TearDown();
    }
    // The branch 'I' and the account 'VAT-9' are the same for every office added here. The branch
    // matters later, because a linked account's name is made of the office name and the branch.
    void addUrzad(int id, int numer, const QString& nazwa, const QString& kodUs = QString())
    {
        exec(rok(),
             QStringLiteral("insert into R00029QZ (ID, NUMER, NAZWA, ODDZIAL, MIASTO, KONTO2, KOD_US) "
                            "values (?, ?, ?, 'I', 'Kraków', 'VAT-9', ?)"),
             {id, numer, nazwa, kodUs});
    }
    TfrmBrowseUrzad& open()
    {
        services::windows().showUrzedy();
        EXPECT_TRUE(frmBrowseUrzad);
        return *frmBrowseUrzad;
    }
    // Taking the focus first makes the previous edit lose it, so its leaving code runs as it would
    // for a user. Selecting the text makes the keys replace the old value instead of adding to it.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    DialogHandler dialogs;
};

TEST_F(UrzadWindowTest, ANewOfficeTakesTheNextNumberAndItsAccountsFromTheFirst)
{
    // Number 3 is the highest in use, so the editor has to propose 4. The id 71 differs from the
    // number, which keeps the two from being confused.
    addUrzad(71, 3, QStringLiteral("US Kraków"));
    TfrmBrowseUrzad& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kartoteki - [ Urzędy ]"));
    EXPECT_FALSE(w.sbnDruk->isEnabled());
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditUrzad&>(d);
        EXPECT_EQ(e.edtNumer->text(), QStringLiteral("4"));
        // The proposed 4 is overwritten with the number of the existing office, to bring up the
        // question about a taken number further down.
        type(e.edtNumer, QStringLiteral("3"));
        // The second account is filled before the first one, so that it already has a value when
        // the others are proposed.
        type(e.edtKonto2, QStringLiteral("moje VAT"));
        type(e.edtKonto1, QStringLiteral("10 1010 0071-1"));
        // Moving on from the first account comes before the checks. The proposals keep its stem
        // and change the ending: 10 1010 0071-1 gives -3 for the third account and -5 for the
        // fifth.
        e.edtKodUs->setFocus();
        EXPECT_EQ(e.edtKonto2->text(), QStringLiteral("moje VAT")) << "a filled account stays";
        EXPECT_EQ(e.edtKonto3->text(), QStringLiteral("10 1010 0071-3"));
        EXPECT_EQ(e.edtKonto5->text(), QStringLiteral("10 1010 0071-5"));
        // The name is still empty, so this press stops at the required field and needs one answer
        // for that message.
        dialogs.answer(mrOk);
        e.btnOK->click();
        EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Pole NAZWA musi być wypełnionw!"));
        // An apostrophe would end a quoted SQL literal early, so this name also shows that saving
        // copes with one.
        type(e.edtNazwa, QStringLiteral("US O'Hara"));
        dialogs.answer(mrNo);
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible()) << "No keeps the taken number and the window";
        EXPECT_EQ(QApplication::focusWidget(), e.edtNumer);
        // Answers are used in the order they were queued: Yes to the taken number, then OK to the
        // notice that follows it. After Yes the office is saved under the free number 4, as the
        // query below shows.
        dialogs.answer(mrYes);
        dialogs.answer(mrOk); // no account uses offices yet
        e.btnOK->click();
    });
    w.acnNowy->trigger();
    // One joined value checks both the number finally given and the fourth account, which was
    // proposed and never typed.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER || '/' || KONTO4 from R00029QZ where NAZWA = ?"),
                    {QStringLiteral("US O'Hara")})
                  .toString(),
              QStringLiteral("4/10 1010 0071-4"));
    EXPECT_EQ(
        value(rok(), QStringLiteral("select ID from R00029QZ where NAZWA = ?"), {QStringLiteral("US O'Hara")})
            .toInt(),
        value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = 23")).toInt())
        << "the id from counter 23";
}

// IDKART 5 with IDKARTPOZ 1 ties account 222-1 to the office added here. The first editor is
// cancelled and the second saved, so the account's name can be compared after each.
TEST_F(UrzadWindowTest, SavingRenamesTheLinkedAccountsAndCancellingDoesNot)
{
    addUrzad(1, 1, QStringLiteral("US Kraków"));
    addKonto(QStringLiteral("222"));
    addKonto(QStringLiteral("222-1"));
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 5, IDKARTPOZ = 1 where NUMER = '222-1'"));
    TfrmBrowseUrzad& w = open();
    dialogs.answerDialog([this](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditUrzad&>(d);
        type(e.edtNazwa, QStringLiteral("Nic"));
        // The focus leaves the name before the cancel, so the editor has already handled the
        // changed field when it asks about dropping it.
        e.edtOddzial->setFocus();
        dialogs.answer(mrYes); // drop the change
        e.btnAnuluj->click();
    });
    w.acnEdycja->trigger();
    // The account still has the name that addKonto gave it.
    EXPECT_EQ(stored(QStringLiteral("222-1"), QStringLiteral("NAZWA")), QStringLiteral("Konto 222-1"));
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEditUrzad&>(d);
        type(e.edtNazwa, QStringLiteral("US Nowa Huta"));
        e.btnOK->click();
    });
    w.acnEdycja->trigger();
    EXPECT_EQ(value(rok(), QStringLiteral("select NAZWA from R00029QZ")).toString(),
              QStringLiteral("US Nowa Huta"));
    // The account takes the new office name followed by the branch: "US Nowa Huta" and "I".
    EXPECT_EQ(stored(QStringLiteral("222-1"), QStringLiteral("NAZWA")), QStringLiteral("US Nowa Huta I"));
}

TEST_F(UrzadWindowTest, AnOfficeUsedByAnAccountIsNotDeleted)
{
    addUrzad(1, 1, QStringLiteral("US Kraków"));
    addKonto(QStringLiteral("222"));
    addKonto(QStringLiteral("222-1"));
    exec(rok(), QStringLiteral("update R00013QZ set IDKART = 5, IDKARTPOZ = 1 where NUMER = '222-1'"));
    TfrmBrowseUrzad& w = open();
    // A single OK is enough, because the window refuses at once and does not ask for confirmation
    // first.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Pozycji nie można skasować. Należy najpierw usunąć ją z planu kont."));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00029QZ")), 1);
}

// The two offices have different codes, so the code read at the end proves which row the chooser
// left current: 1219 for the second, 1206 had it stayed on the first.
TEST_F(UrzadWindowTest, TheChooserLeavesItsTableOnTheChosenOffice)
{
    addUrzad(1, 1, QStringLiteral("US Kraków"), QStringLiteral("1206"));
    addUrzad(2, 2, QStringLiteral("US Wieliczka"), QStringLiteral("1219"));
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmBrowseUrzad&>(d);
        // Moving the table's current row is what selects an office here; the OK button then
        // accepts that row.
        w.Table()->locate(QStringLiteral("ID"), 2);
        w.btnOK->click();
    });
    EXPECT_EQ(services::windows().chooseUrzad(), mrOk);
    EXPECT_EQ(DMKonta->tblFirmRokDLGUrzad.fieldByName(QStringLiteral("KOD_US")).asString(),
              QStringLiteral("1219"));
}

} // namespace
