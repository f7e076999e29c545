// The columns button and its editor: a designed column the grid lost comes back
// hidden, the editor's order, checks and titles reach the grid only through
// "&Zatwierdź", renaming is kept by Enter alone, and the window's keys.
#include "ui/GridColumns.h"

#include "UiDataFixture.h"
#include "platform/widgets/DBGrid.h"
#include "support/gui/GuiInput.h"
#include "ui/ColumnsEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using widgets::GridColumn;

// Both texts go through fromLatin1, so they must stay within Latin-1: a UTF-8 "ł" in a title would
// come out as two wrong characters. The third member is 0 for each column built here.
GridColumn column(const char* field, const char* title, bool visible = true)
{
    return GridColumn{QString::fromLatin1(field), QString::fromLatin1(title), 0, visible};
}

// Each test starts with a grid over four records and a button that has met the grid with Numer,
// Nazwa and Miasto, all shown. That first set is the designed one: the tests change the grid's
// columns afterwards and expect the editor to bring these three back.
class GridColumnsTest : public uitest::UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        addKontrahenci(4);
        tbl = table();
        tbl->open();
        source.setDataSet(tbl.get());
        grid->setDataSource(&source);
        grid->setColumns({column("NUMER", "Numer"), column("NAZWA", "Nazwa"), column("MIASTO", "Miasto")});
        // The order matters: the columns are set before the button gets the grid, and a later
        // setColumns() on the grid does not change what sbnDef restores.
        button->setGrid(grid);
        grid->resize(400, 200);
        // The tests send keys and check the focus widget, which needs an active window. A failure
        // here is fatal in SetUp, so the test body does not run.
        ASSERT_TRUE(zotest::showActive(&window));
    }
    void TearDown() override
    {
        // The grid lets go of the source while the source and the table are still alive, before
        // the base fixture takes its own part down.
        grid->setDataSource(nullptr);
        UiDataTest::TearDown();
    }
    // Opens the editor, lets `work` use it; `work` closes it.
    void withEditor(const std::function<void(TfrmColumnsEditor&)>& work)
    {
        // The handler has to be in place before the click that opens the editor. The cast is
        // unchecked, so the next dialog to open must be the columns editor.
        dialogs.answerDialog([&](QDialog& d) { work(static_cast<TfrmColumnsEditor&>(d)); });
        button->Click();
    }
    // Titles with "+" for a checked (shown) column, "-" for the others.
    static QString texts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out.join(QLatin1Char(' '));
    }
    // Written in the same form as texts(), so the editor's list and the grid's columns can be
    // compared with the same kind of string, for example "Numer+ Nazwa+ Miasto-".
    QString shown() const
    {
        QStringList out;
        for (const GridColumn& c : grid->columns())
            out << TGridColumns::shownTitle(c) + (c.visible ? "+" : "-");
        return out.join(QLatin1Char(' '));
    }
    // The focus is needed as well as the row: F2, Enter and Esc go to the focused widget, while
    // the editor's buttons work on the current row.
    static void select(QListWidget* list, int row)
    {
        list->setFocus();
        list->setCurrentRow(row);
    }

    std::unique_ptr<db::Table> tbl;
    db::DataSource source;
    // Declared before the grid and the button, which take it as parent and are deleted by it, and
    // after the source, which therefore outlives the grid.
    QWidget window;
    widgets::DBGrid* grid = new widgets::DBGrid(&window);
    TGridColumns* button = new TGridColumns(&window);
};

TEST_F(GridColumnsTest, ADesignedColumnTheGridLostComesBackHidden)
{
    EXPECT_EQ(button->size(), QSize(24, 24));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Edycja kolumn (Ctrl+K)"));
    EXPECT_TRUE(button->defBitmap());
    grid->setColumns({column("NUMER", "Numer"), column("NAZWA", "Nazwa")}); // a stored layout
    int clicks = 0;
    button->onClick = [&](TGridColumns*) { ++clicks; };
    withEditor([&](TfrmColumnsEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edycja kolumn"));
        EXPECT_EQ(editor.clbKolumny->toolTip(), QStringLiteral("Lista kolunm"));
        EXPECT_EQ(editor.sbnDef->toolTip(), QStringLiteral("Przywrócenie ustawień domyślnych"));
        // Miasto is in the designed set but not in the grid's two columns, so it is appended at
        // the end, unchecked.
        EXPECT_EQ(texts(editor.clbKolumny), QStringLiteral("Numer+ Nazwa+ Miasto-"));
        editor.clbKolumny->item(2)->setCheckState(Qt::Checked);
        zotest::click(editor.btnOK);
    });
    EXPECT_EQ(shown(), QStringLiteral("Numer+ Nazwa+ Miasto+"));
    // Asks the view itself, so the check mark is seen to have reached the real column and not just
    // the list of columns.
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->editor(), nullptr);
}

TEST_F(GridColumnsTest, DefaultThenCancelChangesNothingDefaultThenOkRestores)
{
    // A designed column is looked for by its title too. Numer is found although hidden and is not
    // added again, while "Nazwa" does not match "Nazwa firmy", so three columns give four entries
    // in the list.
    grid->setColumns(
        {column("NAZWA", "Nazwa firmy"), column("NUMER", "Numer", false), column("MIASTO", "Miasto")});
    QList<GridColumn> before;
    withEditor([&](TfrmColumnsEditor& editor) {
        before = grid->columns();
        EXPECT_EQ(texts(editor.clbKolumny), QStringLiteral("Nazwa firmy+ Numer- Miasto+ Nazwa-"))
            << "the designed \"Nazwa\" has another title than the grid's column";
        // sbnDef rebuilds the editor's list alone: the designed order and titles return, Numer is
        // checked again and the extra entry goes. The grid keeps its columns until the editor is
        // confirmed.
        zotest::click(editor.sbnDef);
        EXPECT_EQ(texts(editor.clbKolumny), QStringLiteral("Numer+ Nazwa+ Miasto+"));
        zotest::click(editor.btnAnuluj);
    });
    EXPECT_EQ(grid->columns(), before);

    withEditor([&](TfrmColumnsEditor& editor) {
        zotest::click(editor.sbnDef);
        zotest::click(editor.btnOK);
    });
    EXPECT_EQ(shown(), QStringLiteral("Numer+ Nazwa+ Miasto+"));
}

TEST_F(GridColumnsTest, OrderChecksAndTitlesReachTheGridOnOk)
{
    button->setCanEditName(true);
    withEditor([&](TfrmColumnsEditor& editor) {
        QListWidget* list = editor.clbKolumny;
        select(list, 0);
        // Numer goes from row 0 to 1 to 2 and stays the current row on the way; the third click
        // finds it last and changes nothing. The order is then Nazwa, Miasto, Numer.
        zotest::click(editor.sbnDown);
        zotest::click(editor.sbnDown);
        zotest::click(editor.sbnDown); // would leave the list
        EXPECT_EQ(list->currentRow(), 2);
        zotest::click(editor.sbnUnselAll);
        list->item(2)->setCheckState(Qt::Checked);
        EXPECT_EQ(texts(list), QStringLiteral("Nazwa- Miasto- Numer+"));

        // Enter keeps the new title.
        zotest::pressKey(Qt::Key_F2);
        ASSERT_TRUE(editor.edycja->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), editor.edycja);
        // The old title is selected as a whole, so typing "Kod" replaces it instead of adding to
        // it.
        EXPECT_EQ(editor.edycja->selectedText(), QStringLiteral("Numer"));
        const QRect item = list->visualItemRect(list->item(2));
        // The edit starts 18 pixels into the item and is 18 pixels narrower, so its right edge
        // meets the item's.
        EXPECT_EQ(editor.edycja->geometry(),
                  QRect(item.x() + 18, item.y(), item.width() - 18, item.height()));
        zotest::typeText(QStringLiteral("Kod"));
        zotest::pressKey(Qt::Key_Return);
        EXPECT_FALSE(editor.edycja->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(editor.isVisible()) << "Enter ends the rename only";

        // Esc, and leaving with the mouse, keep the old one.
        zotest::pressKey(Qt::Key_Return);
        zotest::typeText(QStringLiteral("Inny"));
        zotest::pressKey(Qt::Key_Escape);
        EXPECT_FALSE(editor.edycja->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), list) << "Esc in the edit does not jump to \"&Anuluj\"";
        select(list, 0);
        zotest::pressKey(Qt::Key_F2);
        zotest::typeText(QStringLiteral("Firma"));
        // A click on another item takes the focus from the edit, which closes it and drops
        // "Firma"; row 0 is still called Nazwa.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        EXPECT_FALSE(editor.edycja->isVisible());
        EXPECT_EQ(texts(list), QStringLiteral("Nazwa- Miasto- Kod+"));
        zotest::click(editor.btnOK);
    });
    EXPECT_EQ(shown(), QStringLiteral("Nazwa- Miasto- Kod+"));
    // A rename touches the title alone: the column now called "Kod" still shows the field NUMER.
    EXPECT_EQ(grid->columnFieldName(2), QStringLiteral("NUMER"));
}

TEST_F(GridColumnsTest, WithoutCanEditNameF2AndEnterDoNothing)
{
    withEditor([&](TfrmColumnsEditor& editor) {
        select(editor.clbKolumny, 1);
        zotest::pressKey(Qt::Key_F2);
        zotest::pressKey(Qt::Key_Return);
        EXPECT_FALSE(editor.edycja->isVisible());
        EXPECT_TRUE(editor.isVisible()) << "Enter in the list presses no button";
        // Esc in the list moves the focus to btnAnuluj and Ctrl+Enter moves it to btnOK. Neither
        // presses the button, so the editor stays open and has to be closed by a click.
        zotest::pressKey(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), editor.btnAnuluj);
        zotest::pressKey(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), editor.btnOK);
        EXPECT_TRUE(editor.isVisible());
        zotest::click(editor.btnAnuluj);
    });
}

TEST_F(GridColumnsTest, ADropMovesTheSelectedItemThere)
{
    withEditor([&](TfrmColumnsEditor& editor) {
        QListWidget* list = editor.clbKolumny;
        // Miasto is taken from row 2 to row 0 and the other two move down by one. The moved item
        // stays current and selected, so a further move would act on it.
        select(list, 2);
        editor.DropOn(0); // what the list does with a drop over the first item
        EXPECT_EQ(texts(list), QStringLiteral("Miasto+ Numer+ Nazwa+"));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(list->item(0)->isSelected());
        // A target of -1 names no item: the selection is cleared and the order is left alone.
        editor.DropOn(-1); // a drop below the items
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(texts(list), QStringLiteral("Miasto+ Numer+ Nazwa+"));
        zotest::click(editor.btnOK);
    });
    EXPECT_EQ(shown(), QStringLiteral("Miasto+ Numer+ Nazwa+"));
}

} // namespace
