// The data grid: its current row and the dataset's cursor kept equal both ways, a
// move the dataset refuses, and the columns, titles and double clicks.
#include "platform/widgets/DBGrid.h"

#include "DataFixture.h"
#include "support/gui/GuiInput.h"

#include <QHeaderView>
#include <QTest>

using widgets::DBGrid;

namespace {

// Binds a grid to six KONTA rows and moves one side to see the other follow. Rows in the grid
// count from 0 and record numbers from 1, so record 4 is row 3. A move begun in the grid needs the
// dataset's consent, and on a refusal the grid goes back to the dataset's row. The remaining cases
// set columns and check that widths and visibility outlast a refresh and that clicks reach the
// callbacks.
class DBGridTest : public wtest::DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        addKonta(6);
        table = openTable();
        source.setDataSet(table.get());
        grid.setDataSource(&source);
        grid.resize(500, 300);
    }
    void TearDown() override
    {
        // Unbinds the grid while the source and the table still exist.
        grid.setDataSource(nullptr);
        DataTest::TearDown();
    }
    std::unique_ptr<db::Table> table;
    db::DataSource source;
    DBGrid grid;
};

TEST_F(DBGridTest, CurrentRowAndCursorMoveTogether)
{
    ASSERT_TRUE(zotest::showActive(&grid));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    table->setRecNo(4);
    EXPECT_EQ(grid.currentIndex().row(), 3);

    // Row 1 is record 2. Column 2 is chosen for the check after the refresh, which expects it to
    // be kept.
    grid.setCurrentIndex(grid.model()->index(1, 2));
    EXPECT_EQ(table->recNo(), 2);
    zotest::pressKey(Qt::Key_Down);
    zotest::pressKey(Qt::Key_Down);
    EXPECT_EQ(table->recNo(), 4);
    // Two more steps from record 4 reach 6, the last record.
    zotest::pressKey(Qt::Key_Down);
    zotest::pressKey(Qt::Key_Down);
    EXPECT_EQ(table->recNo(), 6);

    // A re-read keeps the row and the column the user was in.
    table->refresh();
    EXPECT_EQ(grid.currentIndex().row(), 5);
    EXPECT_EQ(grid.selectedColumn(), 2);
}

TEST_F(DBGridTest, AMoveTheDatasetRefusesIsShownAndUndone)
{
    // Leaving an edited record posts it, and an empty required field makes that post fail; this is
    // how the refusal is brought about.
    table->fieldByName(QStringLiteral("NUMER")).setRequired(true);
    table->setRecNo(2);
    table->edit();
    table->fieldByName(QStringLiteral("NUMER")).clear();
    dialogs.answer(mrOk);

    // Row 4 would be record 5, but both sides must end at record 2, which is row 1.
    grid.setCurrentIndex(grid.model()->index(4, 0));

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("NUMER")));
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    // The refused record is still being edited with an empty number; cancel drops that before
    // TearDown.
    table->cancel();
}

// A width given narrower than the title (or none at all) still shows the whole title.
TEST_F(DBGridTest, AColumnIsNeverNarrowerThanItsTitle)
{
    grid.setColumns({{QStringLiteral("NUMER"), QStringLiteral("SYMBOL"), 20, true},
                     {QStringLiteral("NAZWA"), QStringLiteral("NAZWA KONTRAHENTA W REJESTRZE"), 0, true}});
    ASSERT_TRUE(zotest::showActive(&grid));
    const QFontMetrics metrics = grid.horizontalHeader()->fontMetrics();
    for (int c : {0, 1}) {
        const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
        // Strictly greater, because a section as wide as the text alone would leave no room for
        // its margins.
        EXPECT_GT(grid.columnWidth(c), metrics.horizontalAdvance(title)) << title.toStdString();
    }
    table->refresh();
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("SYMBOL")))
        << "also after a refresh";
}

TEST_F(DBGridTest, ColumnsTitlesAndClicks)
{
    grid.setColumns({{QStringLiteral("NUMER"), QStringLiteral("Numer"), 120, true},
                     {QStringLiteral("TYP"), QString(), 0, false},
                     {QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 200, true}});
    ASSERT_TRUE(zotest::showActive(&grid));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    EXPECT_TRUE(grid.isColumnHidden(1));

    // Narrower than the 200 given above, so a refresh that applied the original width again would
    // be noticed.
    grid.setColumnWidth(2, 150); // as the user drags it
    table->refresh();
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.columnWidth(2), 150);
    EXPECT_TRUE(grid.isColumnHidden(1));
    const QList<widgets::GridColumn> columns = grid.columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[2].width, 150);
    EXPECT_FALSE(columns[1].visible);

    QList<int> titles;
    int doubleClicks = 0;
    grid.onTitleClick = [&](int column) { titles << column; };
    grid.onDblClick = [&] { ++doubleClicks; };
    QHeaderView* header = grid.horizontalHeader();
    // The click goes to the viewport, which receives a header's mouse events, 5 pixels inside
    // section 2. Hidden columns keep their index, so the callback gets 2, not 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, 5));
    // The double click on row 3 also moves the cursor, hence record 4 at the end.
    const QRect cell = grid.visualRect(grid.model()->index(3, 0));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(titles, QList<int>{2});
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(table->recNo(), 4);
}

} // namespace
