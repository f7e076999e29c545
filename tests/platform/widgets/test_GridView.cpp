// The grid view: rows in display order under sorting, grouping and the row
// filter, the focused row and the dataset's cursor, footer and group summaries,
// and the view options with what they change on screen.
#include "platform/widgets/GridView.h"

#include "DataFixture.h"
#include "platform/db/DataSource.h"
#include "platform/sys/Format.h"
#include "support/gui/GuiInput.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

using widgets::GridEditorKind;
using widgets::GridHitType;
using widgets::GridSortOrder;
using widgets::GridSummaryKind;
using widgets::GridView;

namespace {

// Six accounts: KWOTA 10.5 × id, TYP "P" for ids 3 and 6, else "A"; DATA 2024-03-0(id+1).
class GridViewTest : public wtest::DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        addKonta(6);
        table = openTable();
        source.setDataSet(table.get());
        view.resize(600, 300);
        view.addColumn(QStringLiteral("NUMER"), QStringLiteral("Numer"), GridEditorKind::Text);
        view.addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), GridEditorKind::Text);
        view.addColumn(QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridEditorKind::Currency);
        view.addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), GridEditorKind::Date);
        view.addColumn(QStringLiteral("TYP"), QStringLiteral("Typ"));
        view.setDataSource(&source);
    }
    void TearDown() override
    {
        view.setDataSource(nullptr);
        DataTest::TearDown();
    }
    // The texts of one column in display order; a group row as "[its value]".
    QStringList column(int c) const
    {
        QStringList out;
        for (int row = 0; row < view.rowCount(); ++row) {
            if (!view.isGroupRow(row)) {
                out << view.displayText(row, c);
                continue;
            }
            QString text;
            for (int g = 0; g < view.columnCount() && text.isEmpty(); ++g)
                text = view.displayText(row, g);
            out << QStringLiteral("[%1]").arg(text);
        }
        return out;
    }
    std::unique_ptr<db::Table> table;
    db::DataSource source;
    GridView view;
};

TEST_F(GridViewTest, SortedColumnsOrderTheRowsAndLeaveTheDatasetAlone)
{
    EXPECT_EQ(column(0), QStringList({"101", "102", "103", "104", "105", "106"}));

    view.column(2)->setSortOrder(GridSortOrder::Descending);
    EXPECT_EQ(column(0), QStringList({"106", "105", "104", "103", "102", "101"}));

    // A column sorted later orders within the earlier one.
    view.beginUpdate();
    view.clearSorting();
    view.column(4)->setSortOrder(GridSortOrder::Descending);
    view.column(0)->setSortOrder(GridSortOrder::Descending);
    view.endUpdate();
    EXPECT_EQ(column(0), QStringList({"106", "103", "105", "104", "102", "101"}));
    EXPECT_EQ(view.column(4)->sortIndex(), 0);
    EXPECT_EQ(view.column(0)->sortIndex(), 1);

    // Unsorting the first moves the second up.
    view.column(4)->setSortOrder(GridSortOrder::None);
    EXPECT_EQ(view.column(0)->sortIndex(), 0);
    EXPECT_EQ(column(0).first(), QStringLiteral("106"));

    // The view's order is its own: the dataset's is unchanged, and the focused row is its cursor.
    table->first();
    EXPECT_EQ(view.focusedRow(), 5);
    view.setFocusedRow(1);
    EXPECT_EQ(table->fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("105"));
    EXPECT_EQ(table->recNo(), 5);
}

TEST_F(GridViewTest, GroupRowsComeInDisplayOrderAndExpand)
{
    QAbstractItemModelTester tester(view.treeView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    table->last(); // the cursor in group P opens it
    view.column(4)->setGroupIndex(0);

    ASSERT_EQ(column(0), QStringList({"[A]", "[P]", "103", "106"}));
    EXPECT_TRUE(view.isGroupRow(1));
    EXPECT_FALSE(view.isExpanded(0));
    EXPECT_EQ(view.focusedRow(), 3);
    EXPECT_EQ(view.recordIndex(3), 5);
    EXPECT_EQ(view.recordCount(), 6);
    // A group row answers in the column it groups by only.
    EXPECT_EQ(view.value(1, 4).toString(), QStringLiteral("P"));
    EXPECT_EQ(view.displayText(1, 0), QString());
    EXPECT_FALSE(view.value(1, 0).isValid());

    view.setExpanded(0, true);
    EXPECT_EQ(column(0), QStringList({"[A]", "101", "102", "104", "105", "[P]", "103", "106"}));
    EXPECT_EQ(view.rowLevel(1), 1);
    view.collapseAll();
    EXPECT_EQ(view.rowCount(), 2);

    // A second level, its groups sorted descending: the expanded groups stay so, and
    // the cursor's record is shown.
    view.expandAll();
    view.column(1)->setSortOrder(GridSortOrder::Descending);
    view.column(1)->setGroupIndex(1);
    EXPECT_EQ(view.groupedColumns().size(), 2);
    EXPECT_EQ(column(0), QStringList({"[A]", "[Konto 5]", "[Konto 4]", "[Konto 2]", "[Konto 1]", "[P]",
                                      "[Konto 6]", "106", "[Konto 3]"}));
    EXPECT_EQ(view.displayText(1, 1), QStringLiteral("Konto 5"));
    EXPECT_EQ(view.rowLevel(1), 1);
    EXPECT_EQ(view.rowLevel(7), 2);
    EXPECT_EQ(view.focusedRow(), 7);

    // Moving the dataset to a record of a collapsed group opens it and focuses the record.
    view.column(1)->setGroupIndex(-1);
    view.clearSorting();
    view.collapseAll();
    table->setRecNo(2);
    EXPECT_EQ(column(0), QStringList({"[A]", "101", "102", "104", "105", "[P]"}));
    EXPECT_EQ(view.focusedRow(), 2);

    // Focusing a group row leaves the dataset where it is.
    view.setFocusedRow(5);
    EXPECT_EQ(table->recNo(), 2);
    EXPECT_TRUE(view.isGroupRow(view.focusedRow()));

    // Group footers are not rows.
    view.setGroupFooters(widgets::GridGroupFooters::Always);
    EXPECT_EQ(view.rowCount(), 6);
    EXPECT_EQ(view.focusedRow(), 5); // still on the group row after the rebuild

    // Groups always expanded cannot be collapsed.
    view.setGroupsAlwaysExpanded(true);
    EXPECT_EQ(view.rowCount(), 8);
    view.collapseAll();
    view.setExpanded(0, false);
    EXPECT_EQ(view.rowCount(), 8);
}

TEST_F(GridViewTest, FooterAndGroupSummaries)
{
    view.column(2)->setSummaryKind(GridSummaryKind::Sum);
    view.column(3)->setSummaryKind(GridSummaryKind::Max);
    view.column(1)->setSummaryKind(GridSummaryKind::Count);
    EXPECT_DOUBLE_EQ(view.footerValue(2).toDouble(), 220.5);
    EXPECT_EQ(view.footerText(2), sys::formatCurrency(220.5));
    EXPECT_EQ(view.footerText(3), QStringLiteral("07-03-2024"));
    EXPECT_EQ(view.footerText(1), QStringLiteral("6"));
    EXPECT_EQ(view.footerText(0), QString()); // no summary

    const struct
    {
        GridSummaryKind kind;
        QString text;
    } kinds[] = {{GridSummaryKind::Min, sys::formatCurrency(10.5)},
                 {GridSummaryKind::Max, sys::formatCurrency(63)},
                 {GridSummaryKind::Average, sys::formatCurrency(36.75)},
                 {GridSummaryKind::Count, QStringLiteral("6")},
                 {GridSummaryKind::None, QString()}};
    for (const auto& k : kinds) {
        view.column(2)->setSummaryKind(k.kind);
        EXPECT_EQ(view.footerText(2), k.text) << widgets::summaryKindCaption(k.kind).toStdString();
    }

    // Per group, and after a change of a record.
    view.column(2)->setSummaryKind(GridSummaryKind::Sum);
    view.column(4)->setGroupIndex(0);
    view.collapseAll();
    EXPECT_EQ(view.groupFooterText(0, 2), sys::formatCurrency(10.5 * (1 + 2 + 4 + 5)));
    EXPECT_EQ(view.groupFooterText(1, 2), sys::formatCurrency(10.5 * (3 + 6)));
    table->first();
    table->edit();
    table->fieldByName(QStringLiteral("KWOTA")).setAsDouble(1000);
    table->post();
    EXPECT_DOUBLE_EQ(view.footerValue(2).toDouble(), 220.5 - 10.5 + 1000);

    // Sums and averages only of numbers; minimum and maximum of dates too.
    EXPECT_TRUE(view.canSummarize(2, GridSummaryKind::Average));
    EXPECT_FALSE(view.canSummarize(1, GridSummaryKind::Sum));
    EXPECT_FALSE(view.canSummarize(1, GridSummaryKind::Max));
    EXPECT_TRUE(view.canSummarize(3, GridSummaryKind::Min));
    EXPECT_FALSE(view.canSummarize(3, GridSummaryKind::Sum));
    EXPECT_TRUE(view.canSummarize(1, GridSummaryKind::Count));
}

TEST_F(GridViewTest, RowFilterFromTheBuilder)
{
    view.column(2)->setSummaryKind(GridSummaryKind::Sum);
    dialogs.answerDialog([](QDialog& d) {
        auto* column = zotest::child<QComboBox>(&d, QStringLiteral("cbxKolumna"));
        column->setCurrentIndex(column->findText(QStringLiteral("Kwota")));
        auto* op = zotest::child<QComboBox>(&d, QStringLiteral("cbxWarunek"));
        op->setCurrentIndex(op->findText(QStringLiteral("większe od")));
        zotest::child<QLineEdit>(&d, QStringLiteral("edtWartosc"))->setText(QStringLiteral("40,5"));
        zotest::click(zotest::child<QPushButton>(&d, QStringLiteral("btnOK")));
    });
    EXPECT_TRUE(view.showFilterBuilder());
    EXPECT_EQ(column(0), QStringList({"104", "105", "106"}));
    EXPECT_EQ(view.recordCount(), 3);
    EXPECT_EQ(view.footerText(2), sys::formatCurrency(42 + 52.5 + 63));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("filterBar"))->isHidden());

    // Texts without regard to case, dates read in the program's format.
    const struct
    {
        int column;
        widgets::GridFilterOperator op;
        QString value;
        QStringList rows;
    } cases[] = {
        {1, widgets::GridFilterOperator::Contains, QStringLiteral("konto 2"), {"102"}},
        {4, widgets::GridFilterOperator::Equal, QStringLiteral("p"), {"103", "106"}},
        {3, widgets::GridFilterOperator::LessOrEqual, QStringLiteral("03-03-2024"), {"101", "102"}},
        {3, widgets::GridFilterOperator::NotBlank, QString(), {"101", "102", "103", "104", "105", "106"}},
    };
    for (const auto& c : cases) {
        view.setRowFilter({c.column, c.op, c.value});
        EXPECT_EQ(column(0), c.rows) << c.value.toStdString();
    }

    // "Wyczyść" takes the filter away.
    dialogs.answerDialog(
        [](QDialog& d) { zotest::click(zotest::child<QPushButton>(&d, QStringLiteral("btnWyczysc"))); });
    EXPECT_TRUE(view.showFilterBuilder());
    EXPECT_EQ(view.recordCount(), 6);
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("filterBar"))->isHidden());
}

TEST_F(GridViewTest, OptionsShowOnScreen)
{
    ASSERT_TRUE(zotest::showActive(&view));
    QTreeView* tree = view.treeView();
    const int plainHeight = tree->visualRect(tree->model()->index(0, 0)).height();

    // The description line makes each record row taller; a click on it is on the record.
    auto* opis = view.addColumn(QStringLiteral("NAZWA"), QStringLiteral("Opis"), GridEditorKind::Text,
                                QStringLiteral("colOpis"));
    opis->setVisible(false);
    view.setPreviewColumn(opis);
    view.setPreviewVisible(true);
    const QRect row = view.cellRect(0, 0);
    EXPECT_GT(row.height(), plainHeight);
    EXPECT_EQ(view.hitTest(row.topLeft() + QPoint(4, 4)).type, GridHitType::Cell);
    EXPECT_EQ(view.hitTest(QPoint(row.left() + 4, row.bottom() - 2)).type, GridHitType::Record);
    view.setPreviewVisible(false);
    EXPECT_EQ(view.cellRect(0, 0).height(), plainHeight);

    // Places: a header, the empty area under the rows, the footer, outside.
    view.setFooterVisible(true);
    const QPoint headerPoint =
        tree->header()->mapTo(&view, QPoint(tree->header()->sectionPosition(2) + 5, 5));
    EXPECT_EQ(view.hitTest(headerPoint).type, GridHitType::Header);
    EXPECT_EQ(view.hitTest(headerPoint).column, 2);
    const QPoint empty = tree->viewport()->mapTo(&view, QPoint(5, tree->viewport()->height() - 3));
    EXPECT_EQ(view.hitTest(empty).type, GridHitType::EmptyArea);
    const QPoint footer = view.footerBar()->mapTo(&view, QPoint(tree->header()->sectionPosition(2) + 5, 5));
    EXPECT_EQ(view.hitTest(footer).type, GridHitType::Footer);
    EXPECT_EQ(view.hitTest(footer).column, 2);
    EXPECT_EQ(view.hitTest(QPoint(-3, 5)).type, GridHitType::None);

    // Alternate colouring: odd rows take the odd style unless it is the even one.
    widgets::GridStyle even(&view, QStringLiteral("styEven"), Qt::white);
    widgets::GridStyle odd(&view, QStringLiteral("styOdd"), QColor(0xEE, 0xEE, 0xFF));
    view.setContentEvenStyle(&even);
    view.setContentOddStyle(&odd);
    EXPECT_TRUE(tree->alternatingRowColors());
    EXPECT_EQ(tree->palette().color(QPalette::AlternateBase), odd.color());
    view.setContentOddStyle(&even);
    EXPECT_FALSE(tree->alternatingRowColors());

    // Multiple selection: two rows at once.
    view.setMultiSelect(true);
    tree->selectionModel()->select(tree->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->select(tree->model()->index(4, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view.selectedRows(), QList<int>({0, 1, 4}));

    // Automatic row height: a long name wraps in a narrow column.
    table->first();
    table->edit();
    table->fieldByName(QStringLiteral("NAZWA"))
        .setAsString(QStringLiteral("Bardzo długa nazwa konta do zawinięcia"));
    table->post();
    view.column(1)->setWidth(90);
    view.setCellAutoHeight(true);
    EXPECT_GT(view.cellRect(0, 0).height(), plainHeight);
    EXPECT_EQ(view.cellRect(1, 0).height(), plainHeight);

    // Best fit widens the column to its longest text.
    view.setCellAutoHeight(false);
    view.bestFit(view.column(1));
    EXPECT_GT(view.column(1)->width(), 150);
    EXPECT_EQ(tree->columnWidth(1), view.column(1)->width());
}

TEST_F(GridViewTest, ColumnChooserListsHiddenColumnsToShow)
{
    view.column(1)->setVisible(false);
    view.column(3)->setAllowHiding(false);
    view.column(3)->setVisible(false); // not the user's to choose
    view.setColumnChooserVisible(true);
    EXPECT_TRUE(view.columnChooserVisible());
    auto* list = zotest::child<QListWidget>(view.columnChooser(), QStringLiteral("lbxKolumny"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Nazwa"));
    list->setCurrentRow(0);
    zotest::click(zotest::child<QPushButton>(view.columnChooser(), QStringLiteral("btnPokaz")));
    EXPECT_TRUE(view.column(1)->isVisible());
    EXPECT_FALSE(view.treeView()->isColumnHidden(1));
    EXPECT_EQ(list->count(), 0);
    view.setColumnChooserVisible(false);
    EXPECT_FALSE(view.columnChooserVisible());
}

} // namespace
