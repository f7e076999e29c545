// The table view of the newer list windows: the rows of a data source shown with
// named columns that the user may sort, group, hide, align and size, optional
// group rows that expand and collapse, a footer with a summary per column,
// summaries per group, a description (preview) line under each row, alternate
// row colouring by named styles, multiple selection, a column chooser and a
// one-condition row filter. The view keeps its own order of the rows (the
// dataset's order is left alone) and follows the dataset's cursor like the data
// grid: a focused record row is the dataset's current record, both ways.
//
// Rows are numbered in display order: the visible rows from the top, group rows
// included, the rows of collapsed groups left out. The per-view search
// parameters of the column search live here, so that they last as long as the view.
#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QTreeView;

namespace db {
class DataSource;
class Dataset;
} // namespace db

// The last parameters of the column search on one view (all off and empty at first).
struct TZxcxViewSearchParams
{
    bool IgnoreCase = false;
    QString Text;
    bool FromNext = false;
    bool Up = false;
    bool AddPercentStart = false;
    bool AddPercentEnd = false;
};

namespace widgets {

class GridView;

// How a column shows and compares its values. Default: no editor settings of its
// own, the field's display text; the others decide alignment and how the column
// search reads a text (Date: as a date, Currency: as an amount).
enum class GridEditorKind { Default, Text, Date, Currency, Check };
enum class GridSortOrder { None, Ascending, Descending };
enum class GridSummaryKind { None, Sum, Min, Max, Count, Average };
enum class GridLines { None, Horizontal, Vertical, Both };
enum class GridGroupFooters { Off, VisibleWhenExpanded, Always };
// The place of a point of the view, as the context menus ask for it.
enum class GridHitType { None, EmptyArea, Cell, Record, Header, Footer, GroupByBox };
enum class GridFilterOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Contains,
    Blank,
    NotBlank
};

// The caption of a summary kind as the footer menu shows it ("Suma", … "Brak").
QString summaryKindCaption(GridSummaryKind kind);
// The caption of a filter operator as the filter builder shows it.
QString filterOperatorCaption(GridFilterOperator op);

struct GridHit
{
    GridHitType type = GridHitType::None;
    int row = -1;    // a row in display order (Cell, Record; Footer of a group)
    int column = -1; // a column index (Cell, Header, Footer)
};

// A row filter of one condition: the column's value compared with a typed text
// (read as a date or a number when the column holds those).
struct GridRowFilter
{
    int column = -1; // -1: no filter
    GridFilterOperator op = GridFilterOperator::Equal;
    QString value;
    bool isActive() const { return column >= 0; }
};

// A named style of a part of the view; the windows own them, so that a style can
// be found again by its name among a window's children.
class GridStyle : public QObject
{
public:
    explicit GridStyle(QObject* owner, const QString& name = QString(), const QColor& color = QColor());
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

private:
    QColor color_;
};

// A column of the view, named so that windows and the popup menu find it among a
// window's children. Every change shows at once in the view.
class GridViewColumn : public QObject
{
public:
    GridView* view() const { return view_; }
    int index() const;

    const QString& fieldName() const { return fieldName_; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    GridEditorKind editorKind() const { return editor_; }
    void setEditorKind(GridEditorKind kind);
    bool hasEditorProperties() const { return editor_ != GridEditorKind::Default; }
    // Horizontal: Qt::AlignLeft, AlignRight or AlignHCenter; by default right for
    // numbers and amounts, centre for check boxes, left otherwise.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    int width() const { return width_; }
    void setWidth(int width);

    GridSortOrder sortOrder() const { return sortOrder_; }
    // A column sorted anew sorts after the ones sorted before it.
    void setSortOrder(GridSortOrder order);
    int sortIndex() const { return sortIndex_; }   // -1 when not sorted
    int groupIndex() const { return groupIndex_; } // -1 when not grouped
    // Groups by the column at that level (-1 ungroups); a grouped column without
    // an order sorts its groups ascending.
    void setGroupIndex(int index);

    bool allowHiding() const { return allowHiding_; }
    void setAllowHiding(bool on) { allowHiding_ = on; }
    bool allowSorting() const { return allowSorting_; }
    void setAllowSorting(bool on) { allowSorting_ = on; }
    bool allowGrouping() const { return allowGrouping_; }
    void setAllowGrouping(bool on) { allowGrouping_ = on; }

    // The summary of the footer, and of the group footers.
    GridSummaryKind summaryKind() const { return summary_; }
    void setSummaryKind(GridSummaryKind kind);

private:
    friend class GridView;
    GridViewColumn(GridView* view, const QString& fieldName, const QString& caption, GridEditorKind kind);

    GridView* view_;
    QString fieldName_;
    QString caption_;
    GridEditorKind editor_;
    Qt::Alignment alignment_; // empty: by the field and editor
    bool visible_ = true;
    int width_ = 0;
    GridSortOrder sortOrder_ = GridSortOrder::None;
    int sortIndex_ = -1;
    int groupIndex_ = -1;
    bool allowHiding_ = true;
    bool allowSorting_ = true;
    bool allowGrouping_ = true;
    GridSummaryKind summary_ = GridSummaryKind::None;
};

class GridView : public QFrame
{
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    // The source's dataset while it is open; nullptr otherwise.
    db::Dataset* dataset() const;

    // Changes between these rebuild the rows once, at the last endUpdate().
    void beginUpdate();
    void endUpdate();

    // ---- columns ------------------------------------------------------------------------
    // The object name defaults to the field name.
    GridViewColumn* addColumn(const QString& fieldName, const QString& caption = QString(),
                              GridEditorKind kind = GridEditorKind::Default, const QString& name = QString());
    int columnCount() const;
    GridViewColumn* column(int index) const; // nullptr outside
    GridViewColumn* columnByFieldName(const QString& fieldName) const;
    QList<GridViewColumn*> groupedColumns() const; // by group index
    // Clears the order of every column that is not grouped.
    void clearSorting();
    void groupBy(GridViewColumn* column, bool grouped); // grouped: as the last level

    // ---- options ------------------------------------------------------------------------
    GridLines gridLines() const;
    void setGridLines(GridLines lines);
    // Odd rows (the second, fourth, …) take the odd style and the others the even
    // one; the same style (or none) for both means no alternate colouring.
    GridStyle* contentEvenStyle() const;
    void setContentEvenStyle(GridStyle* style);
    GridStyle* contentOddStyle() const;
    void setContentOddStyle(GridStyle* style);
    // The column whose text the description line under each record shows.
    GridViewColumn* previewColumn() const;
    void setPreviewColumn(GridViewColumn* column);
    bool previewVisible() const;
    void setPreviewVisible(bool visible);
    bool multiSelect() const;
    void setMultiSelect(bool on);
    // Selected rows drawn in the selection colours whole (otherwise only the focused cell).
    bool invertSelect() const;
    void setInvertSelect(bool on);
    // Rows grow to show the whole text of their cells.
    bool cellAutoHeight() const;
    void setCellAutoHeight(bool on);
    bool footerVisible() const;
    void setFooterVisible(bool visible);
    GridGroupFooters groupFooters() const;
    void setGroupFooters(GridGroupFooters mode);
    bool groupsAlwaysExpanded() const;
    void setGroupsAlwaysExpanded(bool on);
    bool groupByBoxVisible() const;
    void setGroupByBoxVisible(bool visible);
    bool allowSorting() const;
    void setAllowSorting(bool on);
    bool allowGrouping() const;
    void setAllowGrouping(bool on);
    bool allowFiltering() const;
    void setAllowFiltering(bool on);

    // ---- rows in display order ------------------------------------------------------------
    int rowCount() const;
    bool isGroupRow(int row) const;
    int rowLevel(int row) const;       // 0 at the top, one more for each group above
    int recordIndex(int row) const;    // the dataset row of a record row; -1 for a group row
    int rowOfRecord(int record) const; // -1 when filtered out or inside a collapsed group
    bool isExpanded(int row) const;
    void setExpanded(int row, bool expanded);
    void expandAll();
    void collapseAll();
    int focusedRow() const; // -1 when none
    void setFocusedRow(int row);
    GridViewColumn* focusedColumn() const;
    void setFocusedColumn(GridViewColumn* column);
    // A record row: its record's display text and value. A group row: the group's
    // text and value in the column it groups by, nothing in the others.
    QString displayText(int row, int column) const;
    QVariant value(int row, int column) const;
    // Records that pass the view's filter (in collapsed groups too).
    int recordCount() const;
    QList<int> selectedRows() const; // in display order
    // The selection as the list windows set it: a row alone or added to the rest,
    // every row shown, none (the focused row stays focused).
    void selectRow(int row, bool addToSelection);
    void selectAllRows();
    void clearSelection();
    // The first row in sight (-1 with no rows), and scrolling a row to the top.
    int topRow() const;
    void setTopRow(int row);
    // The dataset row of the first record, in view order, whose value in the column
    // equals value; -1 when none passes the filter. The dataset's cursor stays.
    int findRecord(int column, const QVariant& value) const;
    // Opens the groups around a record; its row (-1 when it is filtered out).
    int makeRecordVisible(int record);

    // ---- summaries ------------------------------------------------------------------------
    // Sums and averages need numbers, minimum and maximum numbers or dates.
    bool canSummarize(int column, GridSummaryKind kind) const;
    QVariant footerValue(int column) const;
    QString footerText(int column) const;
    // The summaries of the group of a group row.
    QString groupFooterText(int groupRow, int column) const;

    // ---- tools ----------------------------------------------------------------------------
    QWidget* columnChooser() const; // nullptr until first shown
    bool columnChooserVisible() const;
    void setColumnChooserVisible(bool visible);
    void bestFit(GridViewColumn* column);
    void bestFitAll();
    const GridRowFilter& rowFilter() const;
    void setRowFilter(const GridRowFilter& filter);
    // The filter builder dialog (modal); true when the user applied or cleared a filter.
    bool showFilterBuilder();

    TZxcxViewSearchParams& searchParams();

    // ---- places ---------------------------------------------------------------------------
    // pos in the view's coordinates; outside the view: GridHitType::None.
    GridHit hitTest(const QPoint& pos) const;
    // The rectangle of a cell (column -1: the whole row) in the view's coordinates.
    QRect cellRect(int row, int column) const;
    // A context menu asked for at pos (view coordinates), by a key or the mouse.
    std::function<void(const QPoint& pos, bool byKeyboard)> onContextMenu;

    QTreeView* treeView() const;
    QWidget* footerBar() const;
    QWidget* groupByBox() const;

    class Impl;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridViewColumn;
    void columnChanged(GridViewColumn* column, bool rebuild);
    std::unique_ptr<Impl> d;
};

} // namespace widgets
