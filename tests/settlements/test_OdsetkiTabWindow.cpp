// The interest tables window: tables and rows saved through their editors with
// the uniqueness rules, the delete rules, and the chooser on an empty list.
#include "settlements/windows/OdsetkiTabWindow.h"

#include "DocumentsFixture.h"
#include "app/DMFirm.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/widgets/DateEdit.h"
#include "services/Services.h"
#include "settlements/OdsetkiTab.h"
#include "settlements/windows/SettlementsWindowServices.h"
#include "support/gui/DialogHandler.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace zotest;

namespace {

// Drives the interest tables window through its actions, as a user would, and checks both the
// messages shown and the rows stored. The editors and questions open while an action is being
// triggered, so each helper queues its dialog handler and answers first and triggers afterwards.
// The window works on the datasets of DMF, which the tests also use to move the current row. The
// fixture supplies the MDI area that the window opens in.
class OdsetkiTabWindowTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        area = std::make_unique<QMdiArea>();
        SetMdiArea(area.get());
        area->show();
        registerSettlementsWindowServices();
    }
    void TearDown() override
    {
        // The windows are closed and their pending events processed while the area still exists;
        // only then is it destroyed and its registered pointer cleared.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget()) sub->widget()->close();
        QApplication::processEvents();
        area.reset();
        SetMdiArea(nullptr);
        DocumentsTest::TearDown();
    }
    db::Database& firm() { return DMF->dbFirm; }
    TfrmBrowseOdsetkiTab& open()
    {
        services::windows().showOdsetkiTab();
        EXPECT_TRUE(frmBrowseOdsetkiTab);
        return *frmBrowseOdsetkiTab;
    }
    // Sends real key events instead of calling setText, because QLineEdit emits textEdited only
    // for user edits. A failed ASSERT here leaves this helper, not the calling test.
    static void type(QDialog& d, const char* name, const QString& text)
    {
        auto* edit = d.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_TRUE(edit) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Presses "&Zapisz"; whether the editor closed.
    static bool save(QDialog& d)
    {
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return !d.isVisible();
    }
    QString lastMessage() const
    {
        return dialogs.messages().empty() ? QString() : dialogs.messages().back().request.text;
    }
    void newTable(TfrmBrowseOdsetkiTab& w, const QString& nazwa, const QString& refused = {})
    {
        // Registered before the trigger below, since the editor runs inside that call. Capturing
        // by reference works because the arguments outlive it.
        dialogs.answerDialog([&](QDialog& d) {
            type(d, "edtNazwa", nazwa);
            if (!refused.isEmpty()) {
                // Answers are queued just ahead of the click that uses them: mrOk closes the
                // refusal, and mrYes later confirms dropping the changes when the editor is
                // cancelled.
                dialogs.answer(mrOk);
                EXPECT_FALSE(save(d));
                EXPECT_EQ(lastMessage(), refused);
                dialogs.answer(mrYes); // drop the unsaved name
                d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
                return;
            }
            EXPECT_TRUE(save(d));
        });
        w.acnNowy->trigger();
    }
    void editRow(QAction* action, const QDate& od, const QString& procent, const QString& refused = {})
    {
        dialogs.answerDialog([&](QDialog& d) {
            auto* date = d.findChild<widgets::DateEdit*>(QStringLiteral("dteDataOd"));
            ASSERT_TRUE(date);
            date->setDate(od);
            if (!procent.isEmpty()) type(d, "edtProcent", procent);
            if (!refused.isEmpty()) {
                dialogs.answer(mrOk);
                EXPECT_FALSE(save(d));
                EXPECT_EQ(lastMessage(), refused);
                dialogs.answer(mrYes); // drop the unsaved row
                d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
                return;
            }
            EXPECT_TRUE(save(d));
        });
        action->trigger();
    }
    std::unique_ptr<QMdiArea> area;
};

TEST_F(OdsetkiTabWindowTest, TablesAndRowsThroughTheirEditors)
{
    TfrmBrowseOdsetkiTab& w = open();
    EXPECT_FALSE(w.acnNowyPoz->isEnabled()) << "no table yet";
    newTable(w, QStringLiteral("Ustawowe"));
    // The refused name leaves nothing behind. The next table is the second row and gets ID 2,
    // which the count and max(ID) below confirm.
    newTable(w, QStringLiteral("Ustawowe"), kOdsetkiTabNazwaZajeta);
    newTable(w, QStringLiteral("USTAWOWE"));
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00001QZ")), 2);
    EXPECT_EQ(count(firm(), QStringLiteral("select max(ID) from F00001QZ")), 2);

    // The table added last was USTAWOWE, so the current row is moved back to the first one. The
    // move happens on the dataset, outside the window's actions, hence the explicit EnableActions.
    ASSERT_TRUE(DMF->tblOdsetkiTab.locate(QStringLiteral("NAZWA"), QStringLiteral("Ustawowe")));
    const int tab = DMF->tblOdsetkiTab.fieldByName(QStringLiteral("ID")).asInt();
    w.EnableActions();
    ASSERT_TRUE(w.acnNowyPoz->isEnabled());
    EXPECT_FALSE(w.acnUsunPoz->isEnabled()) << "no rows";
    editRow(w.acnNowyPoz, QDate(2024, 1, 1), QStringLiteral("10"));
    editRow(w.acnNowyPoz, QDate(2024, 7, 1), QStringLiteral("8"));
    // Same day as the row before, so the 9 is dropped and the rate read below is still 8.
    editRow(w.acnNowyPoz, QDate(2024, 7, 1), QStringLiteral("9"), kOdsetkiPozDataZajeta);
    const QList<TStopaOdsetek> stopy = ReadStopyOdsetek(firm(), tab);
    ASSERT_EQ(stopy.size(), 2);
    EXPECT_EQ(stopy[1].DataOd, QDate(2024, 7, 1));
    EXPECT_EQ(stopy[1].Procent, 8);
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00002QZ where IDTAB = ?"), {tab}), 2);

    // The row edited under its own day is saved.
    ASSERT_TRUE(DMF->tblOdsetkiTabPoz.locate(QStringLiteral("PROCENT"), 8.0));
    editRow(w.acnEdytujPoz, QDate(2024, 7, 1), QStringLiteral("7"));
    EXPECT_EQ(ReadStopyOdsetek(firm(), tab)[1].Procent, 7);

    // The table goes only without rows.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(), kOdsetkiTabMaPozycje);
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00001QZ where ID = ?"), {tab}), 1);
    // Each deletion asks its own question, so each pass queues one mrYes. The second pass works on
    // whichever row became current after the first.
    for (int i = 0; i < 2; ++i) {
        dialogs.answer(mrYes);
        w.acnUsunPoz->trigger();
        EXPECT_EQ(lastMessage(), QStringLiteral("Czy na pewno usunąć pozycję z tabeli odsetek?"));
    }
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00002QZ")), 0);
    EXPECT_FALSE(w.acnUsunPoz->isEnabled());
    // The same action as above now asks for confirmation, because the table has no rows left.
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Czy na pewno usunąć tabelę odsetek?"));
    EXPECT_EQ(count(firm(), QStringLiteral("select count(*) from F00001QZ where ID = ?"), {tab}), 0);
}

TEST_F(OdsetkiTabWindowTest, TheChooserOffersNoChoiceOnAnEmptyList)
{
    // Starts as true so that the test fails if the handler never runs.
    bool offered = true;
    dialogs.answerDialog([&](QDialog& d) {
        auto* w = dynamic_cast<TfrmBrowseOdsetkiTab*>(&d);
        ASSERT_TRUE(w);
        offered = w->acnWybor->isEnabled();
        // Ends the chooser, which lets SelectOdsetkiTab return with something other than mrOk.
        d.reject();
    });
    EXPECT_NE(SelectOdsetkiTab(), mrOk);
    EXPECT_FALSE(offered);
}

} // namespace
