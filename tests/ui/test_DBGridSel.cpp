// The selectable and sortable grid: sorting by a click on a listed column's title
// with the current record kept, which names count as listed, marking with Space
// and the keypad keys (the question, the events that may refuse, only the
// filtered records), the colours of sorted and marked cells, and the window's
// button pressed by Enter.
#include "ui/DBGridSel.h"

#include "UiDataFixture.h"
#include "platform/widgets/Form.h"
#include "services/MessageBoxes.h"
#include "support/gui/GuiInput.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Checks the grid's sorting, marking, colours and Enter button, partly on a bare grid and partly
// on a small window with a table behind it. Clicks and keys go in through the widgets; the results
// are read from the table's index and current record, from the set of marks and from the grid's
// events. Sorting and marking are set up and switched on separately before they react. Steps
// inside a test build on the marks and the current record left by the steps before, so their order
// matters.
TEST(DBGridSelNames, ValidFieldsAndFirstIndexField)
{
    TDBGridSel grid;
    grid.Sorting().setValidFields(QStringLiteral("Numer;NAZWA;MIASTO"));
    EXPECT_EQ(grid.Sorting().validFields(), QStringLiteral("NUMER;NAZWA;MIASTO"));
    // Whole names match, in either case, and so do neighbouring names joined as in the list. A
    // piece of a name does not: ER;NA occurs inside NUMER;NAZWA but cuts both names. An empty name
    // counts as listed.
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {{"NUMER", true},  {"numer", true},       {"MIASTO", true}, {"", true},
                 {"NUM", false},   {"AZWA", false},       {"TYP", false},   {"NUMER;NAZWA", true},
                 {"ER;NA", false}, {"NAZWA;MIASTO", true}};
    for (const auto& c : cases)
        EXPECT_EQ(grid.Sorting().IsValidField(QString::fromLatin1(c.name)), c.valid) << c.name;

    // The semicolon stays when more fields follow, so callers get NUMER; from a list but NUMER
    // from a single field.
    EXPECT_EQ(TDBGridSel::FirstIndexField(QStringLiteral("numer;nazwa")), QStringLiteral("NUMER;"));
    EXPECT_EQ(TDBGridSel::FirstIndexField(QStringLiteral("Numer")), QStringLiteral("NUMER"));
}

// A small list window for the grid and the button Enter may press. Both have the form as parent
// and are deleted with it.
class TfrmLista : public widgets::Form
{
public:
    TfrmLista()
    {
        grid = new TDBGridSel(this);
        grid->setObjectName(QStringLiteral("dbgLista"));
        btnWybierz = new QPushButton(QStringLiteral("Wybierz"), this);
        btnWybierz->setObjectName(QStringLiteral("btnWybierz"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(btnWybierz);
        resize(600, 400);
    }
    TDBGridSel* grid;
    QPushButton* btnWybierz;
};

// Puts six records behind the window's grid. The tests count on their IDs running from 1 to 6 in
// the table's first order, so record number 2 has ID 2.
class DBGridSelTest : public uitest::UiDataTest
{
protected:
    void SetUp() override
    {
        UiDataTest::SetUp();
        addKontrahenci(6);
        tbl = table();
        tbl->open();
        source.setDataSet(tbl.get());
        grid = window.grid;
        grid->setDataSource(&source);
        // The order gives the column numbers used in the tests: 0 NUMER, 1 NAZWA, 2 TYP, 3 ID.
        grid->setColumns({column("NUMER"), column("NAZWA"), column("TYP"), column("ID")});
    }
    void TearDown() override
    {
        // The table and the window are members and still exist here, so the grid is cut off before
        // the base class clears up the data.
        grid->setDataSource(nullptr);
        UiDataTest::TearDown();
    }
    static widgets::GridColumn column(const char* name)
    {
        widgets::GridColumn c;
        c.fieldName = QString::fromLatin1(name);
        return c;
    }
    void clickTitle(int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        // The header receives the mouse on its viewport. The point lies a few pixels inside the
        // section, since a press on the border would start a resize, and the viewport position
        // allows for scrolling.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    int currentId() { return tbl->fieldByName(QStringLiteral("ID")).asInt(); }

    // The order of these members counts: they are destroyed in reverse, the window with its grid
    // first, then the source, then the table it reads.
    std::unique_ptr<db::Table> tbl;
    db::DataSource source;
    TfrmLista window;
    TDBGridSel* grid = nullptr;
};

TEST_F(DBGridSelTest, TitleClickSortsByAListedFieldKeepingTheRecord)
{
    ASSERT_TRUE(zotest::showActive(&window));
    grid->Sorting().setValidFields(QStringLiteral("NUMER;NAZWA;MIASTO"));
    grid->Sorting().setActive(true);
    tbl->setRecNo(2);
    QList<int> titles;
    // Collects the clicked columns to show that the grid's own sorting does not replace the
    // window's handler.
    grid->onTitleClick = [&](int c) { titles << c; };

    clickTitle(0);
    EXPECT_EQ(tbl->indexFieldNames(), QStringLiteral("NUMER"));
    EXPECT_EQ(grid->Sorting().current(), QStringLiteral("NUMER"));
    EXPECT_EQ(currentId(), 2) << "the record stays current";
    // The numbers run against the IDs: sorted by NUMER, ID 6 comes first and ID 2 fifth, at 7 - 2
    // = 5. The grid's rows count from 0, hence row 4 below.
    EXPECT_EQ(tbl->recNo(), 5) << "and moves to its place in the new order";
    EXPECT_EQ(grid->currentIndex().row(), 4);
    tbl->first();
    EXPECT_EQ(currentId(), 6);

    // The sorted column's colours; a column that is not listed changes nothing.
    const TDBGridSel::CellColors sorted = grid->cellColors(1, 0, false, true);
    EXPECT_TRUE(sorted.custom);
    EXPECT_EQ(sorted.foreground, QColor(Qt::red));
    EXPECT_FALSE(grid->cellColors(1, 1, false, true).custom);
    // Column 2 is TYP, which is missing from the valid fields, so the index stays on NUMER.
    clickTitle(2);
    EXPECT_EQ(tbl->indexFieldNames(), QStringLiteral("NUMER"));
    EXPECT_EQ(titles, (QList<int>{0, 2})) << "the window's own handler runs for every title";

    // Switched off, a click sorts nothing.
    grid->Sorting().setActive(false);
    // NAZWA is a listed field, so only the switch can be what stops this sort.
    clickTitle(1);
    EXPECT_EQ(tbl->indexFieldNames(), QStringLiteral("NUMER"));
}

TEST_F(DBGridSelTest, SpaceAndTheKeypadMarkRecords)
{
    TBitSelect marks;
    TSelecting& selecting = grid->Selecting();
    selecting.setBitSelect(&marks);
    // Marks are kept under this field's value, not under the row number, so they still fit when a
    // filter changes the rows.
    selecting.setField(QStringLiteral("ID"));
    selecting.setActive(true);
    int done = 0;
    grid->onSelectDone = [&] { ++done; };
    ASSERT_TRUE(zotest::showActive(&window));
    grid->setFocus();

    tbl->setRecNo(2);
    zotest::pressKey(Qt::Key_Space);
    EXPECT_TRUE(marks.GetSelected(2));
    EXPECT_EQ(currentId(), 3) << "Space moves on";
    tbl->last();
    zotest::pressKey(Qt::Key_Space);
    EXPECT_EQ(currentId(), 6) << "and stays on the last record";
    zotest::pressKey(Qt::Key_Space);
    EXPECT_FALSE(marks.GetSelected(6));
    zotest::pressKey(Qt::Key_Space);
    EXPECT_TRUE(marks.GetSelected(6));
    // One event for each Space: record 2 once, then record 6 marked, unmarked and marked again.
    EXPECT_EQ(done, 4);

    // A marked row's colours, and the current cell of a grid without the focus.
    const TDBGridSel::CellColors marked = grid->cellColors(1, 1, false, true);
    // Row 1 holds ID 2, marked above. Row 0 holds ID 1, which is not marked and keeps the default
    // colours.
    EXPECT_TRUE(marked.custom);
    EXPECT_EQ(marked.background, QColor(0x00, 0xFF, 0x00));
    EXPECT_FALSE(grid->cellColors(0, 1, false, true).custom);
    // The last two arguments now say current cell and no focus, which selects the inactive
    // background.
    EXPECT_EQ(grid->cellColors(0, 1, true, false).background, grid->bgInactive());

    // Keypad plus on the filtered records, after the question; No keeps every mark.
    tbl->setFilter(QStringLiteral("TYP = 'B'"));
    tbl->setFiltered(true);
    dialogs.answer(mrNo);
    zotest::pressKey(Qt::Key_Minus, Qt::KeypadModifier);
    QString text;
    marks.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("2,6"));
    dialogs.answer(mrYes);
    zotest::pressKey(Qt::Key_Plus, Qt::KeypadModifier);
    marks.SelectedText(text);
    // Only 4 is added. Records 1, 3 and 5 are outside the filter and stay unmarked, and the list
    // comes in ascending order although 4 was marked last.
    EXPECT_EQ(text, QStringLiteral("2,4,6"));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].request.text, QStringLiteral("Czy chcesz odznaczyć wszystkie pozycje?"));
    EXPECT_EQ(dialogs.messages()[1].request.text, QStringLiteral("Czy chcesz zaznaczyć wszystkie pozycje?"));

    // The window's events may refuse; without the question nothing is asked.
    selecting.setQuestion(false);
    grid->onSelectionChange = [](bool& accept) { accept = false; };
    zotest::pressKey(Qt::Key_Minus, Qt::KeypadModifier);
    marks.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("2,4,6"));
    // Removed so that the next key depends on onUnSelectAll alone.
    grid->onSelectionChange = nullptr;
    grid->onUnSelectAll = [](bool& accept) { accept = true; };
    zotest::pressKey(Qt::Key_Minus, Qt::KeypadModifier);
    marks.SelectedText(text);
    EXPECT_EQ(text, QString()) << "2, 4 and 6 are the records of TYP 'B'";
    grid->onUnSelectAll = nullptr;

    // The hints say "(+)" and "(-)": the keys of the main keyboard do the same
    // ("+" comes with Shift on most layouts); with Ctrl they are someone else's.
    zotest::pressKey(Qt::Key_Plus, Qt::ShiftModifier);
    marks.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("2,4,6"));
    zotest::pressKey(Qt::Key_Minus, Qt::ControlModifier);
    marks.SelectedText(text);
    EXPECT_EQ(text, QStringLiteral("2,4,6"));
    zotest::pressKey(Qt::Key_Minus);
    marks.SelectedText(text);
    EXPECT_EQ(text, QString());
}

TEST(DBGridSelColours, TheCurrentRowOfAnUnfocusedGridStaysReadable)
{
    TDBGridSel grid;
    const auto lightness = [](const QColor& c) { return c.toHsl().lightness(); };
    const TDBGridSel::CellColors current = grid.cellColors(0, 0, true, false);
    EXPECT_TRUE(current.custom);
    // Lightness runs from 0 to 255, so the text and its background must lie more than half the
    // scale apart; black on white would give 255.
    EXPECT_GT(std::abs(lightness(current.background) - lightness(current.foreground)), 128)
        << current.foreground.name().toStdString() << " on " << current.background.name().toStdString();
}

TEST_F(DBGridSelTest, EnterPressesTheWindowsButton)
{
    int pressed = 0;
    QObject::connect(window.btnWybierz, &QPushButton::clicked, [&] { ++pressed; });
    ASSERT_TRUE(zotest::showActive(&window));
    grid->setFocus();
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(pressed, 0) << "no button given";
    // The window is shown on its own, not as an MDI child, so this is the button Enter presses.
    grid->ButtonModal = window.btnWybierz;
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    grid->ButtonMDI = window.btnWybierz;
    // Cleared so that a further click could come only from ButtonMDI.
    grid->ButtonModal = nullptr;
    zotest::pressKey(Qt::Key_Return);
    EXPECT_EQ(pressed, 1) << "the MDI button is for the window shown as an MDI child";
}

} // namespace

namespace {

// A window that asks only for a bold row keeps the grid's colours: the row must
// not turn into a black bar with black text.
TEST_F(DBGridSelTest, ABoldOnlyRowKeepsTheGridsColours)
{
    grid->onCellColors = [](int row, int, bool, TDBGridSel::CellColors& c) {
        if (row != 2) return;
        // Asks for custom drawing and adds a style bit but leaves both colours unset, which is the
        // case under test.
        c.custom = true;
        c.style |= fsBold;
    };
    window.show();
    // Runs the event loop briefly so that the grid is laid out before its picture is taken.
    QTest::qWait(10);
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    ASSERT_TRUE(cell.isValid());
    // The cell's rectangle and the picture both use viewport coordinates. The pixel is taken near
    // the right edge, away from left-aligned text, and two pixels in to miss the grid line.
    const QColor background = image.pixelColor(cell.right() - 2, cell.center().y());
    // Black would give 0, while a light background lies near 255.
    EXPECT_GT(background.lightness(), 200) << background.name().toStdString();
}

} // namespace
