// Account groups: members by exact number, once each; the members marked in the
// chart's chooser; the group of non-deductible costs keeps its code; codes
// unique; a group with members stays.
#include "accounts/windows/brGrupyKont.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "accounts/GrupyKont.h"
#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zotest;

namespace {

// Checks account groups both through the membership functions and through the groups window, whose
// actions are triggered as a user would and whose effects are read back from the year's database.
// Groups are inserted by SQL before the window opens, and open() then puts the shared table on the
// group that the actions work on. Answers to dialogs are queued before the action that raises
// them, because the action runs the dialog before it returns. The account chooser is a replaceable
// function shared by the whole program, so it is saved and put back around each test.
class GrupyKontTest : public KartotekaWindowTest
{
protected:
    void SetUp() override
    {
        KartotekaWindowTest::SetUp();
        savedChooser = services::windows().chooseKonto;
    }
    void TearDown() override
    {
        // Put back before the base is torn down: a test may have installed a lambda that holds its
        // own this pointer, which must not outlive the test.
        services::windows().chooseKonto = savedChooser;
        KartotekaWindowTest::TearDown();
    }
    int addGrupa(int id, const QString& kod)
    {
        exec(rok(), QStringLiteral("insert into R00009QZ (ID, KOD, NAZWA) values (?, ?, ?)"),
             {id, kod, QString(QStringLiteral("Grupa ") + kod)});
        return id;
    }
    TfrmBrowseGrupyKont& open(int groupId)
    {
        services::windows().showGrupyKont();
        EXPECT_TRUE(frmBrowseGrupyKont);
        // The window acts on the row its table stands on, so the group is located after the window
        // has opened.
        EXPECT_TRUE(DMKonta->tblFirmRokGrupyKont.locate(QStringLiteral("ID"), groupId));
        return *frmBrowseGrupyKont;
    }
    // Edits the group's code in the editor and presses "&Zapisz"; whether it closed.
    bool saveCode(QDialog& d, const QString& code)
    {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("edtKod"));
        // Without selecting the old code first, the typed text would be added to it instead of
        // replacing it.
        edit->selectAll();
        QTest::keyClicks(edit, code);
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        // A refused save leaves the dialog on screen. The refusal is shown during the click, so
        // the caller queues an answer for it before calling this.
        return !d.isVisible();
    }
    // Needs at least one message to have been shown, as back() on an empty list is undefined.
    QString lastMessage() const { return dialogs.messages().back().request.text; }

    std::function<ModalResult(const QString&, int)> savedChooser;
};

TEST_F(GrupyKontTest, MembersAreExactNumbersHeldOnce)
{
    const int g = addGrupa(1, QStringLiteral("A"));
    EXPECT_TRUE(DodajKontoDoGrupy(rok(), g, QStringLiteral("201")));
    EXPECT_FALSE(DodajKontoDoGrupy(rok(), g, QStringLiteral("201"))) << "held already";
    EXPECT_TRUE(DodajKontoDoGrupy(rok(), g, QStringLiteral("201-1")));
    EXPECT_EQ(KontaGrupy(rok(), g), (QStringList{QStringLiteral("201"), QStringLiteral("201-1")}));
    // Near misses in both directions: "20" is a beginning of the member "201", while "2010" and
    // "201-10" begin with the members "201" and "201-1". A prefix comparison either way would let
    // one of them through.
    for (const char* other : {"2010", "20", "201-", "201-10"})
        EXPECT_FALSE(KontoWGrupie(rok(), g, QLatin1String(other))) << other;
    EXPECT_TRUE(KontoWGrupie(rok(), g, QStringLiteral("201-1")));
    // Membership belongs to one group: 201 is held by group 1, yet the new group 2 does not have
    // it.
    EXPECT_FALSE(KontoWGrupie(rok(), addGrupa(2, QStringLiteral("B")), QStringLiteral("201")));
}

TEST_F(GrupyKontTest, TheAccountsMarkedInTheChooserBecomeMembers)
{
    for (const char* n : {"100", "130", "201", "202", "300"})
        addKonto(QLatin1String(n));
    const int g = addGrupa(1, QStringLiteral("A"));
    // 202 is a member before the chooser runs and is marked there again, so three marks must add
    // two members and end with three, not four.
    DodajKontoDoGrupy(rok(), g, QStringLiteral("202"));
    // Stands in for the modal chooser: it sets the marks a user would set and returns mrOk. Marks
    // are kept by account ID, so each number is first turned into its ID.
    services::windows().chooseKonto = [this](const QString&, int) {
        db::Table& chart = DM->tblFirmRokDLGPlanKont;
        if (!chart.isActive()) chart.open();
        chart.refresh();
        for (const char* n : {"130", "202", "300"})
            windows->bstDLGPlanKont.SetSelected(kontoId(QLatin1String(n)), true);
        return mrOk;
    };
    TfrmBrowseGrupyKont& w = open(g);
    EXPECT_TRUE(w.acnNowyPoz->isEnabled());
    w.acnNowyPoz->trigger();
    EXPECT_EQ(KontaGrupy(rok(), g),
              (QStringList{QStringLiteral("130"), QStringLiteral("202"), QStringLiteral("300")}));
    // The set of marks outlives the chooser, so marks left in it would still be there at the next
    // choice.
    EXPECT_EQ(windows->bstDLGPlanKont.SelectedCount(), 0) << "the chooser's marks are cleared";
    EXPECT_EQ(w.dbgPoz->model()->rowCount(), 3);

    // Marked members leave the group, the others stay.
    ASSERT_TRUE(DMKonta->tblFirmRokGrupyKontPoz.locate(QStringLiteral("NUMER"), QStringLiteral("300")));
    // ToggleCurrent marks the row the table stands on and may move the table on, hence a separate
    // locate before each mark.
    w.dbgPoz->Selecting().ToggleCurrent();
    ASSERT_TRUE(DMKonta->tblFirmRokGrupyKontPoz.locate(QStringLiteral("NUMER"), QStringLiteral("130")));
    w.dbgPoz->Selecting().ToggleCurrent();
    // Answers the question asked before the members are removed.
    dialogs.answer(mrYes);
    w.acnUsunPoz->trigger();
    EXPECT_EQ(KontaGrupy(rok(), g), QStringList{QStringLiteral("202")});
}

TEST_F(GrupyKontTest, TheGroupOfTheParametersKeepsItsCodeAndCodesStayUnique)
{
    addGrupa(101, QStringLiteral("KUP"));
    addGrupa(102, QStringLiteral("INNA"));
    // The parameter holds the group's code, not its ID, so a changed code would leave the
    // parameter pointing at no group.
    SetRokParam(QStringLiteral("GRUPAKUP"), QStringLiteral("KUP"));
    TfrmBrowseGrupyKont& w = open(101);

    // The name is typed before the refused save. The dialog stays open with it, and the second
    // save, under the old code, must still store it.
    dialogs.answerDialog([&](QDialog& d) {
        auto* nazwa = d.findChild<QLineEdit*>(QStringLiteral("edtNazwa"));
        nazwa->selectAll();
        QTest::keyClicks(nazwa, QStringLiteral("Koszty NKUP"));
        // Queued inside the handler, since the refusal comes up while the editor is still open.
        dialogs.answer(mrOk);
        EXPECT_FALSE(saveCode(d, QStringLiteral("KUP2")));
        EXPECT_EQ(lastMessage(),
                  QStringLiteral(
                      "Nie można zmienić kodu grupy, gdyż ta grupa jest używana w parametrach programu."));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edtKod"))->text(), QStringLiteral("KUP")) << "back";
        EXPECT_TRUE(saveCode(d, QStringLiteral("KUP"))) << "renamed under its own code";
    });
    w.acnEdycja->trigger();
    EXPECT_EQ(value(rok(), QStringLiteral("select NAZWA from R00009QZ where ID = 101")).toString(),
              QStringLiteral("Koszty NKUP"));

    // A new group may not take a code in use.
    dialogs.answerDialog([&](QDialog& d) {
        // The first save meets group 102, which has the code INNA, and the message must name that
        // code. The same dialog then saves with a free one.
        dialogs.answer(mrOk);
        EXPECT_FALSE(saveCode(d, QStringLiteral("INNA")));
        EXPECT_EQ(lastMessage(), QStringLiteral("Grupa kont o danym kodzie \"INNA\" już istnieje!"));
        EXPECT_TRUE(saveCode(d, QStringLiteral("NOWA")));
    });
    w.acnNowy->trigger();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00009QZ where KOD = 'NOWA'")), 1);

    // The parameters' group is not deleted.
    ASSERT_TRUE(DMKonta->tblFirmRokGrupyKont.locate(QStringLiteral("ID"), 101));
    // The answer is for the refusal. Group 101 has no members, so the parameter alone is what
    // keeps it.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Tej grupy nie można usunąć, gdyż jest używana w parametrach programu."));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00009QZ where ID = 101")), 1);
}

TEST_F(GrupyKontTest, AGroupWithMembersStaysUntilTheyAreRemoved)
{
    const int g = addGrupa(1, QStringLiteral("A"));
    DodajKontoDoGrupy(rok(), g, QStringLiteral("201"));
    TfrmBrowseGrupyKont& w = open(g);
    // Acknowledges the refusal. The group still holds 201 and must not be deleted.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Tej grupy nie można usunąć, należy usunąć z grupy wszystkie konta."));

    dialogs.answer(mrYes);
    // Nothing is marked here, so the removal applies to the current account and the question
    // speaks of a single one.
    w.acnUsunPoz->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Czy usunąć wskazane konto z grupy?"));
    // With the last member gone there is nothing left to remove, and the same delete that was
    // refused above now asks its question and goes through.
    EXPECT_FALSE(w.acnUsunPoz->isEnabled());
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Czy chcesz usunąć grupę kont \"A\"?"));
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00009QZ where ID = 1")), 0);
}

} // namespace
