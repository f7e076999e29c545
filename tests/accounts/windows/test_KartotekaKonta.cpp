// The dictionary-entry account dialogs offscreen: the accounts linked to an entry
// (none, one taken directly, several to choose from), the parents offered to a
// new entry and the accounts made under the checked ones, and the contractor
// names update with its account field.
#include "accounts/windows/KartotekaKonta.h"

#include "AccountsFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/windows/dlgKartotekaKonta.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Table.h"
#include "support/gui/DialogHandler.h"
#include "ui/ZoInfoWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace zotest;

namespace {

// Each test queues its answers in dialogs before calling the function under test, because that
// call returns only once its windows are closed. The windows module sits on top of the database
// the base fixture prepares, so it is created after the base set-up and destroyed before the base
// tear-down.
class KartotekaKontaTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        windows = std::make_unique<TDMWindows>(*dm);
    }
    void TearDown() override
    {
        // An answer still waiting here means that a message or dialog the test counted on never
        // appeared, so every test also checks that its windows were really shown.
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        windows.reset();
        AccountsTest::TearDown();
    }
    QString lastMessage() const
    {
        // With no message shown the result is an empty string, so a comparison with the expected
        // text fails in the normal way instead of calling back() on an empty container.
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }
    int addKontrah(int numer, const QString& nazwa)
    {
        // The id is drawn before the insert because the row is written with it and the caller
        // needs it for links and searches. It is separate from numer, the value that later shows
        // up in account numbers: numer 2 gives 201-0002.
        const int id = int(NextStoredNumber(rok(), 17));
        // Short and full name get the same text, so a check that an account is called Alfa holds
        // whichever of the two was copied.
        exec(rok(),
             QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWASKROCONA, NAZWAPELNA, CZYDOSTAWCA, CZYODBIORCA, "
                            "CZYINNY) values (?, ?, ?, ?, 'T', 'F', 'F')"),
             {id, numer, nazwa, nazwa});
        return id;
    }
    // An account linked to entry id of the kind.
    void link(const QString& numer, int kind, int id)
    {
        addKonto(numer);
        // The account has to exist before it can be updated. IDKART takes the kind and IDKARTPOZ
        // the entry, so link("234-01", 2, 7) ties 234-01 to entry 7 of kind 2.
        exec(rok(), QStringLiteral("update R00013QZ set IDKART = ?, IDKARTPOZ = ? where NUMER = ?"),
             {kind, id, numer});
    }

    DialogHandler dialogs;
    std::unique_ptr<TDMWindows> windows;
};

TEST_F(KartotekaKontaTest, SelectKontoKartotekiNoneOneOrSeveral)
{
    addKonto(QStringLiteral("234"));
    link(QStringLiteral("234-01"), 2, 7);

    // Not linked: said in both uses.
    dialogs.answer(mrOk);
    // Entry 8 shares kind 2 with the linked entry 7, so the empty result shows that the kind alone
    // does not make a match.
    EXPECT_EQ(SelectKontoKartoteki(2, 8, QStringLiteral("0008"), true, QStringLiteral("Nowak")), QString());
    EXPECT_EQ(lastMessage(), QStringLiteral("Wskazana pozycja nie jest powiązana z planem kont."));

    // One account and the direct flag: no dialog.
    EXPECT_EQ(SelectKontoKartoteki(2, 7, QStringLiteral("0007"), true, QStringLiteral("Kowal")), QStringLiteral("234-01"));
    // Plain messages are recorded apart from dialogs: the refusal shown just before does not count
    // here.
    EXPECT_TRUE(dialogs.dialogs().empty());

    // Several: the dialog shows them, the current one is chosen.
    link(QStringLiteral("234-02"), 2, 7);
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmKontaKart&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Konta powiązane z pozycją kartoteki."));
        EXPECT_EQ(f.lblKartoteka->text(), QStringLiteral("PRACOWNICY"));
        EXPECT_EQ(f.lblPozycja->text(), QStringLiteral("[0007] Kowal"));
        EXPECT_EQ(f.mdKonta->recordCount(), 2);
        // OK returns the account on the current row. Moving to the last row makes that 234-02, so
        // a result that ignored the cursor and took the first account would fail.
        f.mdKonta->last();
        f.btnOK->click();
    });
    EXPECT_EQ(SelectKontoKartoteki(2, 7, QStringLiteral("0007"), true, QStringLiteral("Kowal")), QStringLiteral("234-02"));

    // Without the direct flag even one account shows the dialog; closing takes nothing.
    exec(rok(), QStringLiteral("delete from R00013QZ where NUMER = '234-02'"));
    dialogs.answerDialog([](QDialog& d) { static_cast<TfrmKontaKart&>(d).btnZamknij->click(); });
    EXPECT_EQ(SelectKontoKartoteki(2, 7, QStringLiteral("0007"), false, QStringLiteral("Kowal")), QString());
}

TEST_F(KartotekaKontaTest, AddKartotekaToPlanKontAddsUnderTheCheckedParents)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("202"), QStringLiteral("R"));
    addKonto(QStringLiteral("203"), QStringLiteral("R"));
    const int a = addKontrah(1, QStringLiteral("Alfa"));
    const int b = addKontrah(2, QStringLiteral("Beta"));
    db::Table& kontrah = DMKonta->tblFirmRokKontrah;
    kontrah.open();
    db::Table& plan = DM->tblFirmRokPlanKont;
    plan.open();

    // No account uses contractors yet.
    ASSERT_TRUE(kontrah.locate(QStringLiteral("ID"), b));
    dialogs.answer(mrOk);
    AddKartotekaToPlanKont(plan, kontrah, 1, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("Kartoteka nie jest używana w żadnym miejscu w planie kont."));

    // Alfa's links make 201 and 202 parents of contractor accounts. 203 has no such sub-account,
    // which is why the dialog offers two parents out of three.
    link(QStringLiteral("201-0001"), 1, a);
    link(QStringLiteral("202-0001"), 1, a);
    link(QStringLiteral("202-0002"), 1, b); // makes 202-0002 refused below
    dialogs.answerDialog([](QDialog& d) {
        auto& f = static_cast<TfrmKontaDoPlanu&>(d);
        // An assertion, since it leaves the lambda before topLevelItem(0) can be null.
        ASSERT_EQ(f.clbKonta->topLevelItemCount(), 2);
        EXPECT_EQ(f.clbKonta->topLevelItem(0)->text(0), QStringLiteral("201"));
        f.btnZaznacz->click();
        EXPECT_EQ(f.Zaznaczone(), (QStringList{QStringLiteral("201"), QStringLiteral("202")}));
        f.btnOK->click();
    });
    dialogs.answer(mrOk); // the error window with the refusal
    AddKartotekaToPlanKont(plan, kontrah, 1, 0);
    // Beta's NUMER 2 is padded to 0002 and put under both checked parents. 201-0002 is free and
    // gets linked to Beta, while 202-0002 is taken, so exactly one refusal is listed.
    EXPECT_EQ(stored(QStringLiteral("201-0002"), QStringLiteral("IDKARTPOZ")), QString::number(b));
    EXPECT_EQ(DMW->iwKomun->text(), QStringLiteral("Niektóre pozycje nie mogą być dopisane do planu kont."));
    EXPECT_EQ(DMW->iwKomun->info().size(), 1);
}

TEST_F(KartotekaKontaTest, ShowKontrahUpdNeedsAnAccountForItsThirdOption)
{
    addKonto(QStringLiteral("201"));
    const int a = addKontrah(1, QStringLiteral("Alfa"));
    link(QStringLiteral("201-0001"), 1, a);
    dialogs.answerDialog([this](QDialog& d) {
        auto& f = static_cast<TfrmKontrahUpd&>(d);
        EXPECT_TRUE(f.rbWskazany->isChecked());
        EXPECT_FALSE(f.edtKonto->isEnabled());
        f.rbKonto->setChecked(true);
        EXPECT_TRUE(f.edtKonto->isEnabled());
        // The answer queued below for the final message is already waiting when this lambda runs.
        // Both are mrOk, so their order makes no difference; with different answers it would.
        dialogs.answer(mrOk);
        f.btnOK->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(lastMessage(), QStringLiteral("Numer konta musi być podany."));
        f.edtKonto->setText(QStringLiteral("201"));
        f.btnOK->click();
    });
    dialogs.answer(mrOk);
    ShowKontrahUpd(a);
    // 201 is the number typed, but only 201-0001 is linked to the contractor, so one account is
    // counted and renamed.
    EXPECT_EQ(lastMessage(), QStringLiteral("Uaktualniono nazwy 1 kont."));
    EXPECT_EQ(stored(QStringLiteral("201-0001"), QStringLiteral("NAZWA")), QStringLiteral("Alfa"));
}

TEST_F(KartotekaKontaTest, InteractiveAddTakesTheMarkedEntriesOfTheChooser)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    const int a = addKontrah(1, QStringLiteral("Alfa"));
    addKontrah(2, QStringLiteral("Beta"));
    const int c = addKontrah(3, QStringLiteral("Gamma"));
    db::Table& plan = DM->tblFirmRokPlanKont;
    plan.open();
    plan.refresh(); // the year's opening may have read it already
    ASSERT_TRUE(plan.locate(QStringLiteral("NUMER"), QStringLiteral("201")));

    // Neither value can be mistaken for a result: the 0 read after the call must have been written
    // by it.
    int kind = -1, inna = -1;
    EXPECT_TRUE(CanAddKartoteka(plan, kind, inna));
    EXPECT_EQ(kind, 0) << "no sub-accounts: any dictionary";

    // The marks are set on the shared selection before the chooser opens, so the queued dialog
    // only has to press OK.
    windows->bstDLGKontrah.SetSelected(a, true);
    windows->bstDLGKontrah.SetSelected(c, true);
    dialogs.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); });
    QStringList messages;
    AddKartotekaKonta(messages, plan, nullptr, true, 0, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("201-0001"), QStringLiteral("NAZWA")), QStringLiteral("Alfa"));
    // The sub-account number follows the contractor's NUMER and not a running count: entries 1 and
    // 3 give 0001 and 0003 with a gap between.
    EXPECT_TRUE(stored(QStringLiteral("201-0002"), QStringLiteral("ID")).isEmpty()) << "not marked";
    EXPECT_EQ(stored(QStringLiteral("201-0003"), QStringLiteral("NAZWA")), QStringLiteral("Gamma"));
    EXPECT_EQ(plan.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("201")) << "the chart stays";

    // Now its sub-accounts say contractors; an account with a hand-made sub-account refuses.
    EXPECT_TRUE(CanAddKartoteka(plan, kind, inna));
    EXPECT_EQ(kind, 1);
    addKonto(QStringLiteral("300"));
    addKonto(QStringLiteral("300-1"));
    // The table was read before 300 and 300-1 were added, so it is read again before the search.
    plan.refresh();
    ASSERT_TRUE(plan.locate(QStringLiteral("NUMER"), QStringLiteral("300")));
    dialogs.answer(mrOk);
    EXPECT_FALSE(CanAddKartoteka(plan, kind, inna));
    EXPECT_EQ(lastMessage(), QStringLiteral("Do tego konta nie można dodawać pozycji z kartoteki."));
}

} // namespace
