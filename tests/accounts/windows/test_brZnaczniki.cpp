// The markers window: the markers follow the current group, a marker needs a
// group, names are refused with the field showing what would pass, new rows
// take their ids from the year's counters, and a group goes with its markers
// only after the question.
#include "accounts/windows/brZnaczniki.h"

#include "KartotekaWindowFixture.h"
#include "accounts/DMKonta.h"
#include "app/GlobalRoutines.h"
#include "app/TableCatalogue.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zotest;

namespace {

// Drives the markers window through its own actions and then checks the year's tables with SQL. A
// modal editor blocks inside trigger(), so the handler that fills and closes it is queued in
// dialogs beforehand, and the answers to messages raised from the editor are queued inside that
// handler. The group dataset in DMKonta is the shared state: a test moves its cursor with
// locate(), calls EnableActions(), and then reads the actions and the marker grid for that group.
class ZnacznikiWindowTest : public KartotekaWindowTest
{
protected:
    TfrmBrowseZnaczniki& open()
    {
        // A failed check here can only be EXPECT: ASSERT returns without a value, which a method
        // returning a reference does not allow.
        services::windows().showZnaczniki();
        EXPECT_TRUE(frmBrowseZnaczniki);
        return *frmBrowseZnaczniki;
    }
    // Types the name (and description) into the marker editor and saves; whether it closed.
    static bool save(QDialog& d, const QString& nazwa, const QString& opis = QString())
    {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("edtNazwa"));
        edit->setFocus();
        // Selecting everything makes the typed keys replace the text already in the field, so a
        // second save() on the same editor starts clean.
        edit->selectAll();
        QTest::keyClicks(edit, nazwa);
        if (!opis.isEmpty()) QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("edtOpis")), opis);
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        // An editor still visible after OK has refused the row, so false means a refusal.
        return !d.isVisible();
    }
    QString lastMessage() const { return dialogs.messages().back().request.text; }
    // Counts the rows the grid shows, not those in the table, so it changes with the current
    // group.
    int markers() const { return frmBrowseZnaczniki->dbgPoz->model()->rowCount(); }
};

TEST_F(ZnacznikiWindowTest, MarkersFollowTheGroupAndNeedOne)
{
    TfrmBrowseZnaczniki& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Grupy znaczników / Znaczniki"));
    EXPECT_FALSE(w.acnNowyPoz->isEnabled()) << "no group yet";
    EXPECT_FALSE(w.acnWybor->isEnabled());

    dialogs.answerDialog([](QDialog& d) { EXPECT_TRUE(save(d, QStringLiteral("PROJEKTY"))); });
    w.acnNowy->trigger();
    dialogs.answerDialog([](QDialog& d) { EXPECT_TRUE(save(d, QStringLiteral("PUSTA"))); });
    w.acnNowy->trigger();
    const int projekty =
        value(rok(), QStringLiteral("select ID from R00042QZ where NAZWA = 'PROJEKTY'")).toInt();
    const int pusta = value(rok(), QStringLiteral("select ID from R00042QZ where NAZWA = 'PUSTA'")).toInt();
    // The counter holds the last id handed out, not the next free one, so after two groups it
    // equals the larger of their ids.
    EXPECT_EQ(value(rok(), QStringLiteral("select NUMER from R00016QZ where ID = ?"), {kMarkerGroupCounter})
                  .toInt(),
              std::max(projekty, pusta));

    ASSERT_TRUE(DMKonta->tblGrupyZnacznikow.locate(QStringLiteral("ID"), projekty));
    w.EnableActions();
    ASSERT_TRUE(w.acnNowyPoz->isEnabled());
    // Typed in upper case; what may not stand in a name is taken out, and the field shows it.
    dialogs.answerDialog([&](QDialog& d) {
        dialogs.answer(mrOk);
        // Typed as "vat 23", the name becomes upper case and is refused for its space; the field
        // is left with VAT23, and the second click on OK saves that without retyping.
        EXPECT_FALSE(save(d, QStringLiteral("vat 23")));
        EXPECT_EQ(lastMessage(), QStringLiteral("Nazwa znacznika może zawierać tylko duże litery i cyfry."));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edtNazwa"))->text(), QStringLiteral("VAT23"));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        EXPECT_FALSE(d.isVisible());
    });
    w.acnNowyPoz->trigger();
    dialogs.answerDialog(
        [](QDialog& d) { EXPECT_TRUE(save(d, QStringLiteral("K1"), QStringLiteral("Klient 1"))); });
    w.acnNowyPoz->trigger();
    EXPECT_EQ(count(rok(),
                    QStringLiteral("select count(*) from R00043QZ where ID_GRUPY = ? and NAZWA in "
                                   "('VAT23', 'K1')"),
                    {projekty}),
              2);
    EXPECT_EQ(markers(), 2);
    // The window's Ins in the markers grid makes a marker, not a group.
    area->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
    // The keyboard focus decides what acnNowy creates, and a widget gets real focus only in an
    // active window, hence the wait above.
    w.dbgPoz->setFocus();
    dialogs.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmEdZnacznik"));
        // Cancelled, so the count of two markers still holds at the end of the test.
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    w.acnNowy->trigger();

    // Another group shows only its own markers; a marker name is the year's, whatever the group.
    ASSERT_TRUE(DMKonta->tblGrupyZnacznikow.locate(QStringLiteral("ID"), pusta));
    w.EnableActions();
    EXPECT_EQ(markers(), 0);
    // Editing and deleting need a current marker, while adding needs only a group.
    EXPECT_FALSE(w.acnEdycjaPoz->isEnabled());
    EXPECT_FALSE(w.acnUsunPoz->isEnabled());
    dialogs.answerDialog([&](QDialog& d) {
        dialogs.answer(mrOk);
        // K1 belongs to PROJEKTY, yet it is refused under PUSTA as well.
        EXPECT_FALSE(save(d, QStringLiteral("K1")));
        EXPECT_EQ(lastMessage(), QStringLiteral("Znacznik o tej nazwie już istnieje."));
        dialogs.answer(mrYes); // drop the typed row
        d.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    });
    w.acnNowyPoz->trigger();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00043QZ")), 2);
}

TEST_F(ZnacznikiWindowTest, AGroupGoesWithItsMarkersAfterTheQuestion)
{
    exec(rok(), QStringLiteral("insert into R00042QZ (ID, NAZWA) values (1, 'A'), (2, 'B')"));
    exec(rok(),
         QStringLiteral("insert into R00043QZ (ID, ID_GRUPY, NAZWA) values (1, 1, 'A1'), (2, 1, 'A2'), "
                        "(3, 2, 'B1')"));
    // A contractor assigned to group 2 is what blocks its deletion below.
    exec(rok(), QStringLiteral("insert into R00015QZ (ID, NUMER, ID_GRUPY) values (1, 1, 2)"));
    TfrmBrowseZnaczniki& w = open();

    ASSERT_TRUE(DMKonta->tblGrupyZnacznikow.locate(QStringLiteral("ID"), 2));
    w.EnableActions();
    // Only an OK is queued: the refusal comes instead of the question, not after it.
    dialogs.answer(mrOk);
    w.acnUsun->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Nie można usunać grupy znaczników. W kartotece kontrahentów "
                                            "znajdują się przypisania do tej grupy."));

    ASSERT_TRUE(DMKonta->tblGrupyZnacznikow.locate(QStringLiteral("ID"), 1));
    w.EnableActions();
    dialogs.answerMessage([](const widgets::MessageRequest& r) {
        EXPECT_EQ(r.text,
                  QStringLiteral("Czy na pewno chcesz skasować dane o podświetlonej grupie znaczników "
                                 "i jej znacznikach?"));
        return mrNo;
    });
    w.acnUsun->trigger();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00043QZ where ID_GRUPY = 1")), 2);
    // Yes removes group 1 with A1 and A2, which leaves one group, B, and one marker, B1.
    dialogs.answer(mrYes);
    w.acnUsun->trigger();
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00042QZ")), 1);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00043QZ")), 1);
    EXPECT_EQ(DMKonta->tblGrupyZnacznikow.recordCount(), 1);
}

} // namespace
