// The VAT rates window offscreen: the lists of the main window's actions, the
// window brought to the front instead of a second one, deleting and editing
// predefined and added rates, the refusal of an added rate whose id would pass
// 100, and choosing a rate.
#include "documents/windows/brVat.h"

#include "DocumentWindowFixture.h"
#include "app/windows/DMWindows.h"
#include "documents/DMDokumenty.h"
#include "documents/StawkiVat.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBControls.h"
#include "services/Services.h"
#include "support/gui/GuiInput.h"
#include "ui/DBGridSel.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace zotest;

namespace {

// Every test starts from a rates table holding exactly ids 1 to 6, 101 to 108 and 109 to 113, so
// the expected id lists can be written out in full. The windows filter the tables of DMDok, and
// the tests read those same tables to see which list is shown.
class StawkiVatWindowTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // Clears what the base set-up may have put in the table, so the id lists below depend only
        // on the rows added here.
        exec(rok(), QStringLiteral("delete from R00026QZ"));
        // Ids 7 to 100 are left free on purpose. The tests put their added rates there, 7 and 8 by
        // direct insert and the last two ids through the window.
        for (int id = 1; id <= 6; ++id)
            addStawka(id, QDate(1994, 1, 1));
        for (int id = 101; id <= 108; ++id)
            addStawka(id, QDate(2004, 5, 1));
        for (int id = 109; id <= 113; ++id)
            addStawka(id, QDate(2011, 1, 1));
    }
    // Adds a rate named S and its id, so 109 becomes S109, which the editing test reads back to
    // show that the name was left alone. CZYPOKAZ starts as N, so one click on the check box has
    // to turn it into T.
    void addStawka(int id, const QDate& od)
    {
        exec(rok(),
             QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC, CZYPOKAZ, POZDEKL, DATAWPROWADZENIA) "
                            "values (?, ?, 5, 'N', '24', ?)"),
             {id, QStringLiteral("S%1").arg(id), db::dateToStorage(od)});
    }
    // Finds the list window by its type among the subwindows and gives null when none is open, so
    // callers assert before using it. The pointer has to be fetched again after a window was
    // closed and another list opened.
    TfrmKaVAT* listWindow()
    {
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* f = dynamic_cast<TfrmKaVAT*>(w->widget())) return f;
        return nullptr;
    }
    // Walks the table as it is currently filtered, so the result is the list the window shows. The
    // walk leaves the table past its last row, and a test that needs a current rate has to locate
    // it afterwards.
    static QList<int> ids(db::Table& t)
    {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QStringLiteral("ID")).asInt();
        // Sorted so that the comparison does not depend on the order of the table.
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool locate(db::Table& t, int id) { return t.locate(QStringLiteral("ID"), id); }
};

TEST_F(StawkiVatWindowTest, ActionsOpenTheirListsAndASecondOpeningOnlyRaisesTheWindow)
{
    // The list is opened through a service slot, which has to be filled before it can be called.
    ASSERT_TRUE(services::documents().showStawkiVat);
    services::documents().showStawkiVat(kStawkiOd2004);
    TfrmKaVAT* w = listWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("STAWKI VAT"));
    EXPECT_EQ(ids(DMDok->tblStawkiVat), (QList<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    EXPECT_FALSE(w->acnNowy->isEnabled()) << "new rates only in the old list";
    w->close();
    // Lets the events posted by the close run before the filter is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(DMDok->tblStawkiVat.isFiltered()) << "closing switches the filter off";

    services::documents().showStawkiVat(kStawkiOd2011);
    w = listWindow();
    ASSERT_NE(w, nullptr);
    // The 2011 list is not one block of ids. It keeps 104, 105 and 107 from the rates dated 2004
    // and adds 109 to 113, eight rows in all.
    EXPECT_EQ(ids(DMDok->tblStawkiVat), (QList<int>{104, 105, 107, 109, 110, 111, 112, 113}));
    // Asking for another list while one is open must leave a single subwindow that still reports
    // the 2011 set.
    services::documents().showStawkiVat(kStawkiDo2004);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(listWindow()->RateSets(), kStawkiOd2011);
    EXPECT_EQ(ids(DMDok->tblStawkiVat).size(), 8) << "the open window keeps its list";
}

// Usun has three outcomes here: 104 is refused as predefined, 8 is refused because the register
// uses it, and 7 is deleted after a question.
TEST_F(StawkiVatWindowTest, PredefinedAndUsedRatesAreNotDeleted)
{
    addStawka(7, QDate(1994, 1, 1));
    addStawka(8, QDate(1994, 1, 1));
    // The register row points at rate 8 through IDSTAWKI, while rate 7 stays unused.
    exec(rok(),
         QStringLiteral(
             "insert into R00031QZ (ID, IDVATREJ, IDSTAWKI, KWOTANETTO, KWOTAVAT) values (1, 1, 8, 1, 0)"));

    ShowStawkiVat(kStawkiOd2011);
    TfrmKaVAT* w = listWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(locate(DMDok->tblStawkiVat, 104));
    // The answer is queued before the call because the message comes up while Usun is still
    // running.
    dialogs.answer(mrOk);
    w->Usun();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie można usuwać predefiniowanych stawek!"));
    w->close();
    QApplication::processEvents();

    ShowStawkiVat(kStawkiDo2004);
    w = listWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->acnNowy->isEnabled());
    // Forgets the message of the first window, so those read below were raised in this list.
    dialogs.clear();
    ASSERT_TRUE(locate(DMDok->tblStawkiVat, 8));
    dialogs.answer(mrOk);
    w->Usun();
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Istnieją wpisy do rejestru dla tej stawki!"));
    ASSERT_TRUE(locate(DMDok->tblStawkiVat, 7));
    dialogs.answer(mrYes);
    w->Usun();
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Czy na pewno usunąć wskazaną stawkę?"));
    // One row of the two is left: 8 survived its refusal and 7 is gone.
    EXPECT_EQ(value(rok(), QStringLiteral("select count(*) from R00026QZ where ID in (7, 8)")).toInt(), 1);
}

TEST_F(StawkiVatWindowTest, PredefinedRateOnlySwitchesShowing)
{
    ShowStawkiVat(kStawkiOd2011);
    TfrmKaVAT* w = listWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(locate(DMDok->tblStawkiVat, 109));
    // The handler is queued first and runs while Edytuj has the editor open. The cast to a
    // reference throws if some other dialog turns up.
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEdVAT&>(d);
        EXPECT_FALSE(e.edtNazwa->isEnabled());
        EXPECT_FALSE(e.edtWartosc->isEnabled());
        EXPECT_FALSE(e.cbxPozDekl->isEnabled());
        EXPECT_EQ(e.cbxPozDekl->count(), 0) << "no VAT-7 positions outside the old list";
        EXPECT_TRUE(e.chkPokaz->isEnabled());
        e.chkPokaz->click();
        click(e.btnOK);
    });
    w->Edytuj();
    EXPECT_EQ(value(rok(), QStringLiteral("select CZYPOKAZ from R00026QZ where ID = 109")).toString(),
              QStringLiteral("T"));
    // Saving the changed check box must not touch the name.
    EXPECT_EQ(value(rok(), QStringLiteral("select NAZWA from R00026QZ where ID = 109")).toString(),
              QStringLiteral("S109"));
}

TEST_F(StawkiVatWindowTest, AddedRateTakesAnOldListIdAndIsRefusedPastOneHundred)
{
    exec(rok(), QStringLiteral("delete from R00016QZ where ID = 7"));
    // Row 7 of R00016QZ is the counter the new rate ids come from. Standing at 98 it leaves room
    // for 99 and 100 only.
    exec(rok(), QStringLiteral("insert into R00016QZ (ID, NUMER) values (7, 98)"));
    ShowStawkiVat(kStawkiDo2004);
    TfrmKaVAT* w = listWindow();
    ASSERT_NE(w, nullptr);
    // Runs one round of adding a rate: the handler is queued, then Nowy opens the editor. After a
    // refusal the editor stays open, so the handler has to end it with the cancel button or Nowy
    // would not return.
    auto fillNew = [this, &w](const QString& nazwa, double wartosc, bool expectRefusal) {
        dialogs.answerDialog([=, this](QDialog& d) {
            auto& e = dynamic_cast<TfrmEdVAT&>(d);
            EXPECT_TRUE(e.edtNazwa->isEnabled());
            EXPECT_EQ(e.cbxPozDekl->count(), 4);
            // The values go straight into the fields of the record, past the edit controls.
            e.Table().fieldByName(QStringLiteral("NAZWA")).setAsString(nazwa);
            e.Table().fieldByName(QStringLiteral("WARTOSC")).setAsDouble(wartosc);
            // The refusal comes up inside the click on OK, so its answer has to be waiting by
            // then.
            if (expectRefusal) dialogs.answer(mrOk);
            click(e.btnOK);
            if (expectRefusal) click(e.btnAnuluj);
        });
        w->Nowy();
    };
    fillNew(QStringLiteral("9%"), -1, true);
    EXPECT_EQ(dialogs.messages().back().request.text,
              QStringLiteral("Wartość stawki VAT poza dopuszczalnym zakresem!"));
    fillNew(QStringLiteral("9%"), 9, false);
    fillNew(QStringLiteral("10%"), 10, false);
    // The rate of 10% lands on 100, so the round refused for its value of -1 and then cancelled
    // used up no id.
    EXPECT_EQ(value(rok(), QStringLiteral("select NAZWA from R00026QZ where ID = 100")).toString(),
              QStringLiteral("10%"));
    EXPECT_EQ(value(rok(), QStringLiteral("select DATAWPROWADZENIA from R00026QZ where ID = 100"))
                  .toString()
                  .left(10),
              QStringLiteral("1994-01-01"))
        << "an added rate belongs to the list it was added in";
    const size_t before = dialogs.messages().size();
    // The value 11 is within range, so this refusal is about the id: the next one would be 101,
    // which a predefined rate already holds.
    fillNew(QStringLiteral("11%"), 11, true);
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(QStringLiteral("Nie można dodać stawki.")));
    EXPECT_EQ(
        value(rok(), QStringLiteral("select count(*) from R00026QZ where ID > 6 and ID <= 100")).toInt(), 2);
}

// The name of a rate holds five characters, narrower than its column.
TEST_F(StawkiVatWindowTest, TheRateNameTakesFiveCharacters)
{
    ShowStawkiVat(kStawkiDo2004);
    TfrmKaVAT* w = listWindow();
    ASSERT_NE(w, nullptr);
    dialogs.answerDialog([](QDialog& d) {
        auto& e = dynamic_cast<TfrmEdVAT&>(d);
        // Typed as keys, the sixth letter is dropped and the first five stay.
        zotest::typeInto(e.edtNazwa, QStringLiteral("ABCDEF"));
        EXPECT_EQ(e.edtNazwa->text(), QStringLiteral("ABCDE"));
        click(e.btnAnuluj);
    });
    w->Nowy();
}

// The chooser works on a table of its own, tblStawkiVatDLG, and hands the id back through its
// second argument.
TEST_F(StawkiVatWindowTest, ChooserGivesTheChosenId)
{
    dialogs.answerDialog([](QDialog& d) {
        auto& w = dynamic_cast<TfrmKaVAT&>(d);
        // The 2008 set joins the rates 1 to 6 with 101 to 108 and leaves out 109 to 113.
        EXPECT_EQ(ids(*w.Table()), (QList<int>{1, 2, 3, 4, 5, 6, 101, 102, 103, 104, 105, 106, 107, 108}));
        // Listing the ids moved the table to its end, so the rate to choose is located again.
        ASSERT_TRUE(locate(*w.Table(), 103));
        EXPECT_TRUE(w.acnWybor->isEnabled());
        w.Wybierz();
    });
    // Starts at a value that is no rate, so 103 below can only come from the chooser.
    int id = 0;
    EXPECT_EQ(ChooseStawkaVat(kStawkiWybor2008, id), mrOk);
    EXPECT_EQ(id, 103);
    EXPECT_FALSE(DMDok->tblStawkiVatDLG.isFiltered());
}

} // namespace
