// The grid view. The dataset's rows come through a DatasetModel (one model column
// per view column); a tree model of our own puts them in the view's order: the
// records that pass the row filter, sorted by the grouped columns and then by the
// sorted ones, under one node per group value and level, with a group footer
// node per group when group footers are on (inside the group when they show only
// expanded, after it when they always show). A QTreeView shows the tree; the
// group rows, the description line and the grid lines are painted by the tree's
// row painting, the cells by a delegate. The list of rows in display order is
// recomputed whenever the tree or its expansions change.
#include "platform/widgets/GridView.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/sys/PolishCollation.h"
#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/Form.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace widgets {

namespace {

// Nulls first, then dates, numbers and texts (the Polish order) in their own way.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Blanks are settled before any type is looked at. Two of them compare equal, so they fall
    // into one group, and a blank comes before a value; a descending sort flips the result and
    // puts blanks last.
    const bool na = a.isNull() || !a.isValid();
    const bool nb = b.isNull() || !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // One text operand is enough to compare both as text, so a number met by a string is compared
    // through its toString form.
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return sys::comparePolish(a.toString(), b.toString());
    // Whole numbers are compared as 64-bit integers because a double is exact only up to 2^53:
    // 9007199254740993 and 9007199254740992 would come out equal as doubles. An integer against a
    // floating value still goes through the double comparison below.
    auto integral = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Bool ||
               t == QMetaType::Short;
    };
    if (integral(ta) && integral(tb)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

const QColor kGridLineColor(0xC0, 0xC0, 0xC0); // silver
const QColor kPreviewColor(0x00, 0x00, 0xC0);

// Paints the header's sort mark afresh on each call. Pixmap y grows downwards, so the ascending
// triangle has its tip at y 1.5 and its base at 7.5. The transparent fill must come first, as a
// new QPixmap holds undefined pixels.
QPixmap sortArrow(bool ascending)
{
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    const QPolygonF up{QPointF(0.5, 7.5), QPointF(8.5, 7.5), QPointF(4.5, 1.5)};
    const QPolygonF down{QPointF(0.5, 1.5), QPointF(8.5, 1.5), QPointF(4.5, 7.5)};
    p.drawPolygon(ascending ? up : down);
    return pixmap;
}

} // namespace

// The caption of a summary kind. None leaves the switch and shares the final "Brak" with a value
// outside the enum, so callers get a text in either case.
QString summaryKindCaption(GridSummaryKind kind)
{
    switch (kind) {
    case GridSummaryKind::Sum:
        return QStringLiteral("Suma");
    case GridSummaryKind::Min:
        return QStringLiteral("Minimum");
    case GridSummaryKind::Max:
        return QStringLiteral("Maximum");
    case GridSummaryKind::Count:
        return QStringLiteral("Ilość");
    case GridSummaryKind::Average:
        return QStringLiteral("Średnia");
    case GridSummaryKind::None:
        break;
    }
    return QStringLiteral("Brak");
}

// The captions serve both the filter bar and the operator list of showFilterBuilder. That list
// runs through the enum's numbers from Equal to NotBlank, so an operator added between them
// without a case here would appear there as an empty line.
QString filterOperatorCaption(GridFilterOperator op)
{
    switch (op) {
    case GridFilterOperator::Equal:
        return QStringLiteral("równe");
    case GridFilterOperator::NotEqual:
        return QStringLiteral("różne od");
    case GridFilterOperator::Less:
        return QStringLiteral("mniejsze od");
    case GridFilterOperator::LessOrEqual:
        return QStringLiteral("mniejsze lub równe");
    case GridFilterOperator::Greater:
        return QStringLiteral("większe od");
    case GridFilterOperator::GreaterOrEqual:
        return QStringLiteral("większe lub równe");
    case GridFilterOperator::Contains:
        return QStringLiteral("zawiera");
    case GridFilterOperator::Blank:
        return QStringLiteral("puste");
    case GridFilterOperator::NotBlank:
        return QStringLiteral("niepuste");
    }
    return QString();
}

// ---- the tree of rows ----------------------------------------------------------------------

namespace {

// One row of the view's tree. Nodes refer to each other by id, which is their index in
// GridModel::nodes; the id is also the internal id of the model indexes. A rebuild numbers the
// nodes anew, so neither an id nor a Node pointer may be kept across one.
struct Node
{
    enum Kind : quint8 { Group, Record, Footer };
    Kind kind = Record;
    int parent = -1;  // node id; -1 at the top
    // The row number that QModelIndex needs. It is stored so that indexOf can make an index
    // without searching the parent's children.
    int position = 0; // among the parent's children (or the top nodes)
    int level = 0;
    int column = -1; // Group: the column it groups by
    int record = -1; // Record: the dataset row; Group: its first record
    int group = -1;  // Footer: the group node it sums
    QVector<int> children;
    // Nested groups repeat the records of their parents: with two levels a record is listed in the
    // outer group and in the inner one. Group summaries can therefore run over this list without
    // walking the tree.
    QVector<int> records; // Group: every record below it
    QString key;          // Group: its values from the top, to keep its expansion
};

} // namespace

class GridModel;
class GridTree;
class FooterBar;

// The state shared by the view, the tree model, the tree, the delegate and the footer, each of
// which holds a pointer to it. Rows are counted in three ways here: a record is a dataset row, a
// node id an index into GridModel::nodes, and a row a place in display order. The members rows,
// rowOfNode and GridModel::nodeOfRecord translate between them.
class GridView::Impl
{
public:
    explicit Impl(GridView* view) : q(view) {}

    GridView* q;
    DatasetModel* source = nullptr;
    GridModel* model = nullptr;
    GridTree* tree = nullptr;
    QLabel* groupBox = nullptr;
    QWidget* filterBar = nullptr;
    QLabel* filterLabel = nullptr;
    FooterBar* footer = nullptr;
    QPointer<QWidget> chooser;
    QListWidget* chooserList = nullptr;

    // The position in this list is the column number used by the source model, the tree's
    // sections, the filter and the group nodes, so the list and the source's columns must stay in
    // the same order.
    QList<GridViewColumn*> columns;
    GridLines lines = GridLines::Both;
    // Guarded pointers, because a style belongs to the owner given to its constructor and can be
    // destroyed before the view; it then reads as null, which counts as no style.
    QPointer<GridStyle> evenStyle;
    QPointer<GridStyle> oddStyle;
    QPointer<GridViewColumn> preview;
    bool previewVisible = false;
    bool multiSelect = false;
    bool invertSelect = true;
    bool autoHeight = false;
    bool footerVisible = false;
    GridGroupFooters groupFooters = GridGroupFooters::Off;
    bool alwaysExpanded = false;
    bool groupBoxVisible = false;
    bool allowSorting = true;
    bool allowGrouping = true;
    bool allowFiltering = true;
    GridRowFilter filter;
    TZxcxViewSearchParams search;

    // Depth of nested beginUpdate calls. While it is above zero a rebuild only sets dirty, and the
    // endUpdate that brings it back to zero does the work once.
    int updating = 0;
    bool dirty = false;
    // Set while the view itself moves the tree's current index. It keeps currentChanged from
    // sending that move back to the dataset, and followDataset from running inside itself.
    bool syncing = false;
    bool applying = false; // the view is setting sections: their signals are not the user's
    // The column last focused. It outlives the current index, so the focus returns to the same
    // column after a model reset has cleared that index.
    int focusedColumn = 0;
    // Keys of the open groups rather than node ids, since ids change at each rebuild. The key of a
    // group that a filter removes stays here, so the group is open again when it comes back.
    QSet<QString> expanded;
    QVector<int> rows;      // node ids in display order
    QVector<int> rowOfNode; // -1 for nodes not shown (and footers)
    // Computed summaries, filled while painting, hence mutable. The view's footer uses the plain
    // column number as key, a group footer a key made of node id and column. The summary kind is
    // no part of the key, and neither are the values, so a change of either has to clear the
    // cache.
    mutable QHash<qint64, QVariant> summaries;

    db::Dataset* dataset() const { return source->dataset(); }
    bool previewShown() const { return previewVisible && preview; }
    int previewHeight() const;
    int columnIndex(const GridViewColumn* column) const { return int(columns.indexOf(column)); }
    QString groupText(const Node& node) const;
    QString previewText(int record) const;
    QVariant cellValue(int record, int column) const;
    QString cellText(int record, int column) const;
    bool passesFilter(int record) const;
    QVariant summary(const QVector<int>& records, int column, qint64 cacheKey) const;
    QString summaryText(int column, const QVariant& value) const;
    QString groupFooterText(int groupNode, int column) const;

    void rebuild();
    void applyColumns();
    void applyOptions();
    void restoreExpansion();
    void relayoutRows();
    void followDataset(int record);
    void currentChanged(const QModelIndex& current);
    void columnsChanged();
    void updateGroupBox();
    void updateFilterBar();
    void updateChooser();
    const Node* nodeAt(int row) const;
};

// Turns the flat source rows into the tree of nodes and serves it to QTreeView. It keeps no cell
// values: the texts are fetched from the source through Impl when asked for. What it does keep,
// the order and the grouping, is as old as the last rebuild.
class GridModel : public QAbstractItemModel
{
public:
    explicit GridModel(GridView::Impl* d, QObject* parent) : QAbstractItemModel(parent), d(d) {}

    QVector<Node> nodes;
    QVector<int> top;
    QVector<int> nodeOfRecord; // by dataset row; -1 when filtered out
    QVector<int> filtered;     // the records that pass the filter, in view order

    const Node* nodeOf(const QModelIndex& index) const
    {
        // Accepts an invalid index, such as the current index of an empty tree, and one of another
        // model; both give nullptr. The bounds test also turns away an id from a larger, earlier
        // tree.
        if (!index.isValid() || index.model() != this) return nullptr;
        const auto id = qsizetype(index.internalId());
        return id < nodes.size() ? &nodes[id] : nullptr;
    }
    int idOf(const QModelIndex& index) const { return nodeOf(index) ? int(index.internalId()) : -1; }
    QModelIndex indexOf(int id, int column = 0) const
    {
        if (id < 0 || id >= nodes.size()) return QModelIndex();
        return createIndex(nodes[id].position, column, quintptr(id));
    }

    void rebuild();
    // Announces new cell contents of one record and nothing more: the record is not filtered,
    // sorted or grouped again, so an edited row keeps its place until the next rebuild. A record
    // that is filtered out has no node and is passed over.
    void cellsChanged(int record)
    {
        const int id = record >= 0 && record < nodeOfRecord.size() ? nodeOfRecord[record] : -1;
        if (id >= 0 && columnCount() > 0) Q_EMIT dataChanged(indexOf(id, 0), indexOf(id, columnCount() - 1));
    }
    void headerChanged()
    {
        // Without columns the range would be 0 to -1, which is no valid section range to announce.
        if (columnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (column < 0 || column >= columnCount()) return QModelIndex();
        // The parent's internal id is used directly, so the parent has to be an index of the
        // present tree. The child's own id goes into the new index, and parent() can later start
        // from it.
        const QVector<int>& list = parent.isValid() ? nodes[qsizetype(parent.internalId())].children : top;
        if (row < 0 || row >= list.size()) return QModelIndex();
        return createIndex(row, column, quintptr(list[row]));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        const Node* n = nodeOf(child);
        return n && n->parent >= 0 ? indexOf(n->parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (!parent.isValid()) return int(top.size());
        // By Qt's tree convention the children hang on column 0; the other cells of a group row
        // report none.
        if (parent.column() != 0) return 0;
        const Node* n = nodeOf(parent);
        return n ? int(n->children.size()) : 0;
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return int(d->columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Node* n = nodeOf(index);
        // Group footers are never focused, so the keys pass over them.
        if (!n || n->kind == Node::Footer) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    void build(int parent, const QVector<int>& records, int level, const QString& key,
               const QList<int>& groupColumns);
    int addNode(Node node, int parent);

    GridView::Impl* d;
};

// ---- painting ------------------------------------------------------------------------------

class GridTree : public QTreeView
{
public:
    GridTree(GridView::Impl* d, QWidget* parent) : QTreeView(parent), d(d) {}

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The base class goes first, so that the tree has finished its own change of focus before
        // Impl moves the dataset and perhaps sets the focus back.
        QTreeView::currentChanged(current, previous);
        d->currentChanged(current);
    }

private:
    void drawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const Node& node) const;
    GridView::Impl* d;
};

class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(GridView::Impl* d, QObject* parent) : QStyledItemDelegate(parent), d(d) {}

    // Gives the height a cell asks for; the tree makes the row as high as its tallest cell. With a
    // font 16 high a plain row takes 22. With auto height, a wrapped text 48 high needs 54, and a
    // description line of 20 brings the record row to 74.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        int height = fm.height() + 6;
        const Node* n = d->model->nodeOf(index);
        if (n && n->kind == Node::Record) {
            if (d->autoHeight) {
                // The wrapping width leaves 8 pixels for the cell's margins and does not drop
                // below 8, so a very narrow column still gives a usable rectangle.
                const int width = std::max(d->tree->columnWidth(index.column()) - 8, 8);
                const QRect text = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                                   index.data(Qt::DisplayRole).toString());
                height = std::max(height, text.height() + 6);
            }
            if (d->previewShown()) height += d->previewHeight();
        }
        size.setHeight(height);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        // The description line takes the lower part of a record's row, so the cell is painted into
        // a rectangle shortened by that height; otherwise its text would be centred over both
        // parts.
        const Node* n = d->model->nodeOf(index);
        if (n && n->kind == Node::Record && d->previewShown())
            opt.rect.setHeight(opt.rect.height() - d->previewHeight());
        // Group and footer nodes return no check state, so even in a check column they take the
        // ordinary path.
        const GridViewColumn* column = d->columns.value(index.column());
        if (!column || column->editorKind() != GridEditorKind::Check ||
            !index.data(Qt::CheckStateRole).isValid()) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        // A check box alone in its cell, placed by the column's alignment.
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        QStyleOptionViewItem check(opt);
        // The box is measured while the option still has its check indicator feature. Only after
        // that is the feature removed, so that drawControl paints the background and selection
        // without a second box at the style's usual place.
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        check.rect = QStyle::alignedRect(opt.direction, column->alignment() | Qt::AlignVCenter, box.size(),
                                         opt.rect.adjusted(3, 0, -3, 0));
        // Both state bits are cleared before one is set, since a style could otherwise be handed
        // an indicator that is on and off at once.
        check.state = (check.state & ~(QStyle::State_On | QStyle::State_Off)) |
                      (opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
    }

private:
    GridView::Impl* d;
};

// The footer under the rows: a cell under each column that has a summary.
class FooterBar : public QWidget
{
public:
    FooterBar(GridView::Impl* d, QWidget* parent) : QWidget(parent), d(d)
    {
        setObjectName(QStringLiteral("footer"));
        setFixedHeight(fontMetrics().height() + 10);
    }

    // Where a column's section lies, in this bar's coordinates.
    QRect sectionRect(int column) const
    {
        // The header's position already allows for horizontal scrolling, but it counts from the
        // tree's viewport. It is mapped to the common parent and then to this bar. A section at
        // 100 scrolled by 30 is at 70 in the viewport; with viewport and bar both starting at x 1,
        // it is at 1 + 70 - 1 = 70 here too.
        const QHeaderView* header = d->tree->header();
        const int x = d->tree->viewport()
                          ->mapTo(parentWidget(), QPoint(header->sectionViewportPosition(column), 0))
                          .x() -
                      geometry().x();
        return QRect(x, 0, header->sectionSize(column), height());
    }
    int columnAt(int x) const
    {
        // Finds the column from the x position alone: y is fixed at 1, inside the bar. Hidden
        // columns are skipped, and a point beyond the last section gives -1.
        for (int c = 0; c < d->columns.size(); ++c)
            if (!d->tree->isColumnHidden(c) && sectionRect(c).contains(x, 1)) return c;
        return -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window().color().darker(106));
        // Clipping to the width of the viewport keeps the cells of columns scrolled partly out of
        // view from being drawn beside the rows, for example under the vertical scroll bar.
        const int left = d->tree->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - geometry().x();
        p.setClipRect(QRect(left, 0, d->tree->viewport()->width(), height()));
        for (int c = 0; c < d->columns.size(); ++c) {
            if (d->tree->isColumnHidden(c) || d->columns[c]->summaryKind() == GridSummaryKind::None) continue;
            const QRect cell = sectionRect(c).adjusted(2, 2, -2, -2);
            p.setPen(palette().mid().color());
            p.setBrush(palette().base());
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().text().color());
            // The elision width of 6 less than the cell matches the 3 pixels taken off at either
            // side of the text rectangle.
            p.drawText(cell.adjusted(3, 0, -3, 0), int(d->columns[c]->alignment() | Qt::AlignVCenter),
                       fontMetrics().elidedText(d->q->footerText(c), Qt::ElideRight, cell.width() - 6));
        }
    }

private:
    GridView::Impl* d;
};

// ---- Impl: texts and values ----------------------------------------------------------------

int GridView::Impl::previewHeight() const
{
    // Four places rely on this one height: the delegate's size hint, its cell painting, the tree's
    // row painting and hitTest. It uses the tree's font, and a different measure in one of them
    // would shift the line against its cells.
    return tree->fontMetrics().height() + 4;
}

QVariant GridView::Impl::cellValue(int record, int column) const
{
    // The raw value, used for sorting, grouping, filtering and summaries; cellText gives the
    // formatted one. The record is a dataset row, not a row of the view.
    return source->index(record, column).data(DatasetModel::ValueRole);
}

QString GridView::Impl::cellText(int record, int column) const
{
    return source->index(record, column).data(Qt::DisplayRole).toString();
}

// The text of a group row, such as "Miasto : Łódź". The value is read from the group's first
// record, which can speak for all of them because they compare equal in this column.
QString GridView::Impl::groupText(const Node& node) const
{
    const GridViewColumn* column = columns.value(node.column);
    if (!column) return QString();
    return column->caption() + QStringLiteral(" : ") + cellText(node.record, node.column);
}

QString GridView::Impl::previewText(int record) const
{
    db::Dataset* ds = dataset();
    // The row is checked against the dataset itself rather than the tree, as painting can ask for
    // a record the dataset no longer shows.
    if (!ds || !preview || record < 0 || record >= ds->visibleRowCount()) return QString();
    const db::Field* field = ds->findField(preview->fieldName());
    if (!field) return QString();
    // This runs inside painting, and Qt does not support exceptions passing through its event
    // handling, so a failed read leaves the line empty.
    try {
        return ds->displayTextAt(record, field->index());
    } catch (const std::exception&) {
        return QString();
    }
}

// Tells whether a record belongs in the view. Blank, NotBlank and Contains are answered at once.
// For the others the typed text is first read as the cell's kind of value, giving an order of cell
// against typed value, and the operator is then applied to that order. A filter on a column number
// beyond the list lets everything through.
bool GridView::Impl::passesFilter(int record) const
{
    if (!filter.isActive() || filter.column >= columns.size()) return true;
    const QVariant v = cellValue(record, filter.column);
    const QString text = cellText(record, filter.column);
    // A value whose display text is empty counts as blank as well, so the test agrees with what
    // the user sees in the cell.
    const bool blank = v.isNull() || !v.isValid() || text.isEmpty();
    switch (filter.op) {
    case GridFilterOperator::Blank:
        return blank;
    case GridFilterOperator::NotBlank:
        return !blank;
    case GridFilterOperator::Contains:
        // An empty search text is contained in every text, so Contains without a value keeps all
        // records.
        return text.contains(filter.value, Qt::CaseInsensitive);
    default:
        break;
    }
    // The typed text read as the column's kind of value; texts without regard to case.
    int order = 0;
    // True once the typed text has been understood as a date or a number. While it is false, order
    // means nothing and the text comparison below has to supply it.
    bool ok = false;
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDate date = sys::parseDate(filter.value, &ok);
        if (ok) {
            // Compares days, not moments: a cell holding 3 May 14:30 equals a typed 3 May, and is
            // not greater than it.
            const QDate day = v.toDateTime().date();
            order = day < date ? -1 : (date < day ? 1 : 0);
        }
    } else if (!v.isNull() && v.metaType().id() != QMetaType::QString) {
        const double number = sys::parseAmount(filter.value, &ok);
        if (ok) order = compareValues(v.toDouble(), number);
    }
    // Reached for text cells, and where the typed text is no date or number. A blank cell that
    // gets here passes NotEqual alone, so a missing amount does not turn up under "mniejsze od".
    if (!ok) {
        if (blank) return filter.op == GridFilterOperator::NotEqual;
        order = sys::comparePolish(text.toUpper(), filter.value.toUpper());
    }
    // The order is that of the cell against the typed value: a cell of 12.5 filtered by "większe
    // od" 10 gives 1 and passes.
    switch (filter.op) {
    case GridFilterOperator::Equal:
        return order == 0;
    case GridFilterOperator::NotEqual:
        return order != 0;
    case GridFilterOperator::Less:
        return order < 0;
    case GridFilterOperator::LessOrEqual:
        return order <= 0;
    case GridFilterOperator::Greater:
        return order > 0;
    case GridFilterOperator::GreaterOrEqual:
        return order >= 0;
    default:
        return true;
    }
}

// Null values count for nothing.
QVariant GridView::Impl::summary(const QVector<int>& records, int column, qint64 cacheKey) const
{
    // Summarizes the given records in one column. The cache key must be unique to this pair of
    // records and column, since a hit returns before the records are looked at. With the values
    // 10, null and 20 the count is 2, the sum 30 and the average 15, not 10.
    const GridViewColumn* c = columns.value(column);
    if (!c || c->summaryKind() == GridSummaryKind::None) return QVariant();
    const auto cached = summaries.constFind(cacheKey);
    if (cached != summaries.constEnd()) return *cached;
    int count = 0;
    double sum = 0;
    QVariant best;
    for (int record : records) {
        const QVariant v = cellValue(record, column);
        if (v.isNull() || !v.isValid()) continue;
        ++count;
        switch (c->summaryKind()) {
        case GridSummaryKind::Sum:
        case GridSummaryKind::Average:
            sum += v.toDouble();
            break;
        case GridSummaryKind::Min:
            if (!best.isValid() || compareValues(v, best) < 0) best = v;
            break;
        case GridSummaryKind::Max:
            if (!best.isValid() || compareValues(v, best) > 0) best = v;
            break;
        default:
            break;
        }
    }
    // Stays invalid where there was no value to work on, so a sum, average or extreme over blanks
    // shows as an empty cell. A count is set regardless and gives 0. The invalid result is cached
    // too, which spares a second pass over the records.
    QVariant result;
    switch (c->summaryKind()) {
    case GridSummaryKind::Count:
        result = count;
        break;
    case GridSummaryKind::Sum:
        if (count > 0) result = sum;
        break;
    case GridSummaryKind::Average:
        if (count > 0) result = sum / count;
        break;
    default:
        result = best;
        break;
    }
    summaries.insert(cacheKey, result);
    return result;
}

// A summary in the form of the column's cells.
QString GridView::Impl::summaryText(int column, const QVariant& value) const
{
    const GridViewColumn* c = columns.value(column);
    if (!c || value.isNull() || !value.isValid()) return QString();
    // Count comes before all formatting by type: it is a number of records, and a currency column
    // must not show it as money.
    if (c->summaryKind() == GridSummaryKind::Count) return QString::number(value.toLongLong());
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken to mean a plain date and is left out.
        return dt.time() == QTime(0, 0) ? sys::formatDate(dt.date()) : sys::formatDateTime(dt);
    }
    if (value.metaType().id() == QMetaType::QString) return value.toString();
    const db::Field* field = source->fieldAt(column);
    const double x = value.toDouble();
    // The field's own display format wins over the rules by type that follow. The field can be
    // null, in which case the column's editor kind and the general number format decide.
    if (field && !field->displayFormat().isEmpty()) return sys::formatFloat(field->displayFormat(), x);
    if ((field && field->type() == db::FieldType::Money) || c->editorKind() == GridEditorKind::Currency)
        return sys::formatCurrency(x);
    // An average is kept out of the whole number form, as it would lose its fraction: 1 and 2
    // average 1.5 in an integer column.
    if (field && c->summaryKind() != GridSummaryKind::Average &&
        (field->type() == db::FieldType::Integer || field->type() == db::FieldType::SmallInt ||
         field->type() == db::FieldType::LargeInt))
        return QString::number(value.toLongLong());
    return sys::formatFloat(QString(), x);
}

QString GridView::Impl::groupFooterText(int groupNode, int column) const
{
    if (groupNode < 0 || groupNode >= model->nodes.size()) return QString();
    // The node id goes above the low 16 bits, the column into them: node 4 and column 2 give 5 *
    // 65536 + 2 = 327682. Adding one to the id keeps group node 0 apart from the view's footer,
    // whose keys are the bare column numbers. This holds while column numbers stay below 65536.
    const qint64 key = (qint64(groupNode) + 1) << 16 | column;
    return summaryText(column, summary(model->nodes[groupNode].records, column, key));
}

const Node* GridView::Impl::nodeAt(int row) const
{
    return row >= 0 && row < rows.size() ? &model->nodes[rows[row]] : nullptr;
}

// ---- the model -----------------------------------------------------------------------------

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Alignment is answered for every kind of node; the rest depends on the kind. Group nodes have
    // no data for the other roles, because drawGroupRow paints their text across all columns.
    const Node* n = nodeOf(index);
    const GridViewColumn* column = d->columns.value(index.column());
    if (!n || !column) return QVariant();
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column->alignment() | Qt::AlignVCenter);
    switch (n->kind) {
    case Node::Record:
        if (column->editorKind() == GridEditorKind::Check) {
            // A check column returns no display text for its records, so that the delegate draws
            // the box alone, without "true" or "1" next to it. A null value shows as unchecked.
            if (role != Qt::CheckStateRole) return QVariant();
            const QVariant v = d->cellValue(n->record, index.column());
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::DisplayRole) return d->cellText(n->record, index.column());
        return QVariant();
    case Node::Footer:
        if (role == Qt::DisplayRole) return d->groupFooterText(n->group, index.column());
        if (role == Qt::BackgroundRole) return d->tree->palette().window().color().darker(103);
        if (role == Qt::ForegroundRole) return d->tree->palette().text().color();
        return QVariant();
    case Node::Group:
        break;
    }
    return QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const GridViewColumn* column = d->columns.value(section);
    if (orientation != Qt::Horizontal || !column) return QVariant();
    if (role == Qt::DisplayRole) return column->caption();
    if (role == Qt::DecorationRole && column->sortOrder() != GridSortOrder::None)
        return sortArrow(column->sortOrder() == GridSortOrder::Ascending);
    return QVariant();
}

int GridModel::addNode(Node node, int parent)
{
    // The id is fixed before the node is stored, being the index it is about to get.
    const int id = int(nodes.size());
    node.parent = parent;
    // This reference points into the nodes vector when there is a parent. It has to be finished
    // with before push_back below, which may move the whole vector and leave it dangling.
    QVector<int>& list = parent >= 0 ? nodes[parent].children : top;
    node.position = int(list.size());
    list.push_back(id);
    nodes.push_back(std::move(node));
    return id;
}

// Adds the nodes for one run of records, one recursion per grouping level, and record nodes once
// the levels are used up. The records must already be sorted by the group columns: only neighbours
// are compared, so an unsorted list would give several groups with the same value.
void GridModel::build(int parent, const QVector<int>& records, int level, const QString& key,
                      const QList<int>& groupColumns)
{
    if (level >= groupColumns.size()) {
        for (int record : records) {
            Node node;
            node.kind = Node::Record;
            node.level = level;
            node.record = record;
            nodeOfRecord[record] = addNode(std::move(node), parent);
        }
        return;
    }
    const int column = groupColumns[level];
    for (qsizetype i = 0; i < records.size();) {
        const QVariant value = d->cellValue(records[i], column);
        // Finds the end of the run of equal values. For A, A, B the first pass has i = 0 and j = 2
        // and makes a group of two records; the next starts at 2 and makes a group of one.
        qsizetype j = i + 1;
        while (j < records.size() && compareValues(d->cellValue(records[j], column), value) == 0)
            ++j;
        Node group;
        group.kind = Node::Group;
        group.level = level;
        group.column = column;
        group.record = records[i];
        group.records = records.mid(i, j - i);
        // The key strings together column and text of each level, so the same town under two
        // different years gives two keys and each group keeps its own expansion. The control
        // character separates the levels.
        group.key =
            key + QChar(0x1F) + QString::number(column) + QLatin1Char('=') + d->cellText(records[i], column);
        // Key and records are copied out because the node is moved into the vector next, and a
        // reference into the vector would not survive the nodes added by the recursion.
        const QString groupKey = group.key;
        const QVector<int> below = group.records;
        const int id = addNode(std::move(group), parent);
        build(id, below, level + 1, groupKey, groupColumns);
        // Added after the recursion, so the footer follows the group's contents. As a child of the
        // group it disappears when the group is collapsed; as a child of the group's parent it
        // stays visible below it.
        if (d->groupFooters != GridGroupFooters::Off) {
            Node footer;
            footer.kind = Node::Footer;
            footer.level = level;
            footer.group = id;
            addNode(std::move(footer),
                    d->groupFooters == GridGroupFooters::VisibleWhenExpanded ? id : parent);
        }
        i = j;
    }
}

// Filters, sorts and groups the source's rows from scratch between the two reset signals. The
// reset makes the tree forget its expansion and current index and renumbers the nodes, so this is
// to be called through Impl::rebuild, which restores what is lost.
void GridModel::rebuild()
{
    beginResetModel();
    nodes.clear();
    top.clear();
    const int count = d->source->rowCount();
    nodeOfRecord.fill(-1, count);
    filtered.clear();
    for (int record = 0; record < count; ++record)
        if (d->passesFilter(record)) filtered.push_back(record);

    // Grouped columns first (by level), then the sorted ones (in the order they were sorted).
    QList<int> groupColumns;
    for (const GridViewColumn* c : d->q->groupedColumns())
        groupColumns << c->index();
    QList<int> keys = groupColumns;
    QList<const GridViewColumn*> sorted;
    // Grouped columns are left out here since they are already among the keys; their own sort
    // order still sets the direction of the groups.
    for (const GridViewColumn* c : d->columns)
        if (c->groupIndex() < 0 && c->sortOrder() != GridSortOrder::None) sorted << c;
    std::sort(sorted.begin(), sorted.end(), [](const GridViewColumn* a, const GridViewColumn* b) {
        return a->sortIndex() < b->sortIndex();
    });
    for (const GridViewColumn* c : sorted)
        keys << c->index();
    // Without a key the records stay in the order of the dataset.
    if (!keys.isEmpty()) {
        // The key values are read once per record before sorting. The comparison runs many more
        // times than there are records, and would otherwise go back to the source model at each
        // step.
        QHash<int, QVector<QVariant>> values; // by record: the key columns' values
        for (int record : filtered) {
            QVector<QVariant>& v = values[record];
            for (int column : keys)
                v << d->cellValue(record, column);
        }
        // A stable sort, so records equal in all keys keep their dataset order and do not change
        // places from one rebuild to the next.
        std::stable_sort(filtered.begin(), filtered.end(), [&](int a, int b) {
            // Every filtered record already has an entry, so these lookups insert nothing, and the
            // first reference stays valid through the second.
            const QVector<QVariant>& va = values[a];
            const QVector<QVariant>& vb = values[b];
            for (int k = 0; k < keys.size(); ++k) {
                const int order = compareValues(va[k], vb[k]);
                // The first key that differs decides. Two rows with the keys (Łódź, 5) and (Łódź,
                // 9) are equal in the first key and ordered by the second, in that column's own
                // direction.
                if (order != 0)
                    return d->columns[keys[k]]->sortOrder() == GridSortOrder::Descending ? order > 0
                                                                                         : order < 0;
            }
            return false;
        });
    }
    build(-1, filtered, 0, QString(), groupColumns);
    endResetModel();
}

// ---- painting rows -------------------------------------------------------------------------

void GridTree::drawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                            const Node& node) const
{
    // The row is laid out in scrolled coordinates, starting where the content starts, but it
    // reaches at least to the right edge of the viewport. With an offset of 50, a header 400 long
    // and a viewport of 500, it starts at -50 and is 550 wide, ending exactly at the edge.
    const int left = -header()->offset();
    const QRect row(left, option.rect.top(),
                    std::max(header()->length(), viewport()->width() + header()->offset()),
                    option.rect.height());
    painter->fillRect(row, palette().window().color().darker(104));
    // One indentation per level and one for the group's own expansion mark: with the indentation
    // of 16, a group at level 1 has a branch area of 32.
    const QRect branches(left, row.top(), indentation() * (node.level + 1), row.height());
    drawBranches(painter, branches, index);
    const QRect textRect(branches.right() + 4, row.top(), row.right() - branches.right() - 4, row.height());
    // Compared by node, not by index, because the current index may lie in any column while the
    // row is painted for one.
    const bool focused = currentIndex().isValid() && d->model->idOf(currentIndex()) == d->model->idOf(index);
    const QString text = d->groupText(node);
    painter->save();
    if (focused || selectionModel()->isSelected(index)) {
        // The highlight covers the text with 4 pixels at either side, not the whole row, which
        // sets a focused group apart from a selected record.
        const int width = fontMetrics().horizontalAdvance(text) + 8;
        painter->fillRect(QRect(textRect.left() - 4, row.top() + 1, width, row.height() - 2),
                          palette().highlight());
        painter->setPen(palette().highlightedText().color());
    } else {
        painter->setPen(palette().text().color());
    }
    painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter), text);
    painter->restore();
}

void GridTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Paints one row of the tree. A group row is painted entirely by drawGroupRow; records and
    // footers go through the base class, which calls the delegate for the cells. The description
    // line and grid lines come last, so that cell backgrounds do not cover them.
    const Node* n = d->model->nodeOf(index);
    if (!n) return;
    if (n->kind == Node::Group)
        drawGroupRow(painter, option, index, *n);
    else
        QTreeView::drawRow(painter, option, index);

    const QRect rect = option.rect;
    int cellsBottom = rect.bottom();
    if (n->kind == Node::Record && d->previewShown()) {
        // The description line runs under the cells, from the first column on.
        const int height = d->previewHeight();
        // The vertical lines end above the description line. For a row with its bottom at 49 and a
        // line height of 20, the band covers 30 to 49 and the cells end at 29.
        cellsBottom -= height;
        const int left = -header()->offset() + (rootIsDecorated() ? indentation() * (n->level + 1) : 0) + 4;
        const QRect band(left, rect.bottom() - height + 1, std::max(rect.right() - left - 4, 0), height);
        // With invertSelect off only single cells are selected and the band keeps its normal
        // background, so the highlighted text colour would be wrong there.
        const bool selected = selectionModel()->isSelected(index) && d->invertSelect;
        painter->save();
        painter->setPen(selected ? palette().highlightedText().color() : kPreviewColor);
        painter->drawText(band, int(Qt::AlignLeft | Qt::AlignVCenter),
                          fontMetrics().elidedText(d->previewText(n->record), Qt::ElideRight, band.width()));
        painter->restore();
    }
    painter->save();
    painter->setPen(kGridLineColor);
    if (d->lines == GridLines::Horizontal || d->lines == GridLines::Both)
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (n->kind != Node::Group && (d->lines == GridLines::Vertical || d->lines == GridLines::Both)) {
        for (int c = 0; c < header()->count(); ++c) {
            if (isColumnHidden(c)) continue;
            // The last pixel inside the section: one at 100 with a width of 80 gets its line at
            // 179.
            const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
            painter->drawLine(x, rect.top(), x, cellsBottom);
        }
    }
    painter->restore();
}

// ---- Impl: building and following ------------------------------------------------------------

void GridView::Impl::rebuild()
{
    // Brings tree, rows, summaries and bars up to date with the source. The order matters: the
    // model first, then the columns and expansions on the new nodes, then the display rows, which
    // depend on the expansions, and last the focus, which depends on the rows.
    if (updating > 0) {
        dirty = true;
        return;
    }
    dirty = false;
    // The focused group is remembered by a copy of its key, as the node itself is gone once the
    // model has been rebuilt.
    const Node* focused = model->nodeOf(tree->currentIndex());
    const QString focusedGroup = focused && focused->kind == Node::Group ? focused->key : QString();
    {
        // Hiding, resizing and expanding make the tree emit signals. With applying set, their
        // handlers take none of this for the user's doing, and the rows are laid out once below
        // and not for each expanded group.
        const QScopedValueRollback<bool> guard(applying, true);
        model->rebuild();
        applyColumns();
        restoreExpansion();
    }
    // Group keys in the cache contain node ids, which now stand for other groups.
    summaries.clear();
    relayoutRows();
    tree->setRootIsDecorated(!q->groupedColumns().isEmpty());
    footer->update();
    updateGroupBox();
    updateFilterBar();
    // The focus stays on the same group row, else goes to the dataset's record.
    if (!focusedGroup.isEmpty()) {
        // Record nodes have an empty key, and an empty key is not searched for, so a match here is
        // a group row. If the group is gone or hidden, the focus falls back to the dataset's
        // record.
        for (int row = 0; row < rows.size(); ++row)
            if (model->nodes[rows[row]].key == focusedGroup) {
                q->setFocusedRow(row);
                return;
            }
    }
    followDataset(source->currentRow());
}

void GridView::Impl::applyColumns()
{
    // The guard puts back the earlier value, not false, so it can be nested in the one that
    // rebuild already holds. A width of 0 means that none was set, and the section keeps the
    // tree's own.
    const QScopedValueRollback<bool> guard(applying, true);
    for (int c = 0; c < columns.size(); ++c) {
        tree->setColumnHidden(c, !columns[c]->isVisible());
        if (columns[c]->width() > 0) tree->setColumnWidth(c, columns[c]->width());
    }
}

void GridView::Impl::applyOptions()
{
    QPalette palette = tree->palette();
    // Default colours come from the view's palette, not the tree's, because earlier calls have
    // already written style colours into the latter. Taking a style away thus gives the default
    // back.
    const QPalette base = q->palette();
    const QColor even = evenStyle && evenStyle->color().isValid() ? evenStyle->color() : base.base().color();
    palette.setColor(QPalette::Base, even);
    // Rows alternate only when the odd style is a different object with a valid colour; with a
    // single style used for both, all rows get the even colour.
    const bool alternate = oddStyle && oddStyle != evenStyle && oddStyle->color().isValid();
    palette.setColor(QPalette::AlternateBase, alternate ? oddStyle->color() : even);
    tree->setPalette(palette);
    tree->setAlternatingRowColors(alternate);
    tree->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(invertSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    tree->setWordWrap(autoHeight);
    // Blocks collapsing by mouse and keyboard only. Calls from the program are held back in
    // setExpanded and collapseAll.
    tree->setItemsExpandable(!alwaysExpanded);
    tree->setExpandsOnDoubleClick(!alwaysExpanded);
    footer->setVisible(footerVisible);
    groupBox->setVisible(groupBoxVisible);
    // Row heights depend on the description line and the cell texts.
    tree->doItemsLayout();
    tree->viewport()->update();
}

void GridView::Impl::restoreExpansion()
{
    // A group's node is added before the nodes below it, so going up through the ids opens parents
    // before their children. The caller holds applying, which keeps the expansion handler from
    // running for each one.
    for (int id = 0; id < model->nodes.size(); ++id) {
        const Node& n = model->nodes[id];
        if (n.kind == Node::Group && (alwaysExpanded || expanded.contains(n.key)))
            tree->setExpanded(model->indexOf(id), true);
    }
}

void GridView::Impl::relayoutRows()
{
    // Recomputes display order by walking the tree depth first, entering open groups only. An open
    // group A with two records and a closed group B give four rows; the records of B keep -1 in
    // rowOfNode. Needed after each expansion change and rebuild, or row numbers would point to the
    // wrong nodes.
    rows.clear();
    rowOfNode.fill(-1, model->nodes.size());
    std::function<void(const QVector<int>&)> walk = [&](const QVector<int>& list) {
        for (int id : list) {
            const Node& n = model->nodes[id];
            if (n.kind == Node::Footer) continue;
            rowOfNode[id] = int(rows.size());
            rows.push_back(id);
            if (n.kind == Node::Group && tree->isExpanded(model->indexOf(id))) walk(n.children);
        }
    };
    walk(model->top);
}

// Moves the view's focus to the dataset's current record. This is the direction from dataset to
// view; currentChanged is the opposite one.
void GridView::Impl::followDataset(int record)
{
    if (syncing) return;
    const int id = record >= 0 && record < model->nodeOfRecord.size() ? model->nodeOfRecord[record] : -1;
    // The dataset stands on a record the view does not have, perhaps one that is filtered out. The
    // focus stays where it is, unless there are no rows at all, when nothing can be current.
    if (id < 0) {
        if (rows.isEmpty()) tree->selectionModel()->clear();
        return;
    }
    // A record inside collapsed groups opens them.
    for (int parent = model->nodes[id].parent; parent >= 0; parent = model->nodes[parent].parent)
        if (!tree->isExpanded(model->indexOf(parent))) tree->setExpanded(model->indexOf(parent), true);
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // columns, which std::clamp does not allow. The loop then steps right past hidden columns,
    // stopping at the last column whether or not it is visible.
    int column = std::clamp(focusedColumn, 0, std::max(int(columns.size()) - 1, 0));
    while (column < columns.size() - 1 && tree->isColumnHidden(column))
        ++column;
    const QModelIndex target = model->indexOf(id, column);
    if (!target.isValid()) return;
    const QScopedValueRollback<bool> guard(syncing, true);
    // Left alone when the record is already current, since ClearAndSelect would throw away a
    // multiple selection.
    if (model->idOf(tree->currentIndex()) != id)
        tree->selectionModel()->setCurrentIndex(
            target, QItemSelectionModel::ClearAndSelect |
                        (invertSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    tree->scrollTo(target);
}

void GridView::Impl::currentChanged(const QModelIndex& current)
{
    // The column is remembered even when the view itself moves the focus; only the passing on to
    // the dataset is skipped in that case.
    if (current.isValid()) focusedColumn = current.column();
    if (syncing || !current.isValid()) return;
    const Node* n = model->nodeOf(current);
    db::Dataset* ds = dataset();
    // Focusing a group row leaves the dataset on its record. The test for the same record avoids a
    // needless move, which would make the dataset act as if the user had left the row.
    if (!n || n->kind != Node::Record || !ds || n->record == ds->currentRow()) return;
    try {
        // Records count from 0 here and record numbers from 1, so record 4 becomes number 5.
        ds->setRecNo(n->record + 1);
    } catch (const std::exception& error) {
        reportDataError(error);
    }
    // Refused, or landed elsewhere: the view shows where the dataset stands.
    const Node* now = model->nodeOf(tree->currentIndex());
    // The current node is looked up again, as the move may have rebuilt the tree and taken the
    // earlier node with it.
    if (dataset() && (!now || now->kind != Node::Record || now->record != source->currentRow()))
        followDataset(source->currentRow());
}

void GridView::Impl::columnsChanged()
{
    QList<GridColumn> list;
    for (const GridViewColumn* c : columns)
        list << GridColumn{c->fieldName(), c->caption(), c->width(), c->isVisible()};
    source->setColumns(list); // resets the source, which rebuilds the rows
}

void GridView::Impl::updateGroupBox()
{
    QStringList captions;
    for (const GridViewColumn* c : q->groupedColumns())
        captions << c->caption();
    groupBox->setText(captions.isEmpty()
                          ? QStringLiteral("Brak grupowania")
                          : QStringLiteral("Grupowanie: ") + captions.join(QStringLiteral(" › ")));
}

void GridView::Impl::updateFilterBar()
{
    // Shows the active filter in words, for example: Filtr: Kwota większe od "100". The two blank
    // operators have no value to show.
    const GridViewColumn* c = columns.value(filter.column);
    filterBar->setVisible(filter.isActive() && c);
    if (!c) return;
    QString text =
        QStringLiteral("Filtr: ") + c->caption() + QLatin1Char(' ') + filterOperatorCaption(filter.op);
    if (filter.op != GridFilterOperator::Blank && filter.op != GridFilterOperator::NotBlank)
        text += QStringLiteral(" \"") + filter.value + QLatin1Char('"');
    filterLabel->setText(text);
}

void GridView::Impl::updateChooser()
{
    // The list is created when the chooser is first opened; until then there is nothing to
    // refresh.
    if (!chooserList) return;
    chooserList->clear();
    for (GridViewColumn* c : columns)
        if (!c->isVisible() && c->allowHiding()) {
            auto* item = new QListWidgetItem(c->caption(), chooserList);
            // The item carries the column's number, not a pointer; it stays right because new
            // columns are added at the end of the list.
            item->setData(Qt::UserRole, c->index());
        }
}

// ---- GridStyle and GridViewColumn ---------------------------------------------------------------

GridStyle::GridStyle(QObject* owner, const QString& name, const QColor& color) : QObject(owner), color_(color)
{
    setObjectName(name);
}

GridViewColumn::GridViewColumn(GridView* view, const QString& fieldName, const QString& caption,
                               GridEditorKind kind)
    : QObject(view), view_(view), fieldName_(fieldName), caption_(caption.isEmpty() ? fieldName : caption),
      editor_(kind)
{
}

int GridViewColumn::index() const
{
    // Searched in the view's list at each call. It gives -1 while the column is not yet in it, as
    // during its construction.
    return view_->d->columnIndex(this);
}

void GridViewColumn::setCaption(const QString& caption)
{
    caption_ = caption;
    view_->d->model->headerChanged();
    view_->d->updateGroupBox();
    view_->d->updateChooser();
}

void GridViewColumn::setEditorKind(GridEditorKind kind)
{
    editor_ = kind;
    view_->columnChanged(this, false);
}

Qt::Alignment GridViewColumn::alignment() const
{
    // An alignment set explicitly wins; zero means automatic. In automatic mode a default column
    // follows its field, so numbers move to the right once the field is known and stay left while
    // there is none.
    if (alignment_) return alignment_;
    switch (editor_) {
    case GridEditorKind::Currency:
        return Qt::AlignRight;
    case GridEditorKind::Check:
        return Qt::AlignHCenter;
    case GridEditorKind::Default: {
        const db::Field* field = view_->d->source->fieldAt(index());
        return field && db::isNumericType(field->type()) ? Qt::AlignRight : Qt::AlignLeft;
    }
    default:
        return Qt::AlignLeft;
    }
}

void GridViewColumn::setAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is kept, as the painting code adds the vertical centring itself. A
    // value with vertical flags alone becomes zero and so returns the column to automatic
    // alignment.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    view_->columnChanged(this, false);
}

void GridViewColumn::setVisible(bool visible)
{
    if (visible_ == visible) return;
    visible_ = visible;
    view_->columnChanged(this, false);
}

void GridViewColumn::setWidth(int width)
{
    // Negative widths become 0, which stands for no width of its own.
    width_ = std::max(width, 0);
    view_->columnChanged(this, false);
}

void GridViewColumn::setSortOrder(GridSortOrder order)
{
    if (order == sortOrder_) return;
    const bool wasSorted = sortOrder_ != GridSortOrder::None;
    sortOrder_ = order;
    // Sort indexes stay without gaps: when the column at 1 of 0, 1 and 2 is unsorted, the one at 2
    // becomes 1. A change between ascending and descending touches no index, so the column keeps
    // its rank.
    if (order == GridSortOrder::None) {
        // The columns sorted after this one move up.
        for (GridViewColumn* c : view_->d->columns)
            if (c->sortIndex_ > sortIndex_) --c->sortIndex_;
        sortIndex_ = -1;
    } else if (!wasSorted) {
        int last = -1;
        for (const GridViewColumn* c : view_->d->columns)
            last = std::max(last, c->sortIndex_);
        sortIndex_ = last + 1;
    }
    view_->columnChanged(this, true);
}

void GridViewColumn::setGroupIndex(int index)
{
    // Counts the other grouped columns, which is the highest index this one can take. With three
    // columns grouped, moving the last to 5 is cut to 2 and changes nothing.
    const int count = int(view_->groupedColumns().size()) - (groupIndex_ >= 0 ? 1 : 0);
    index = index < 0 ? -1 : std::min(index, count);
    if (index == groupIndex_) return;
    // The sort order set below and the final change would each rebuild the view; the bracket joins
    // them into one rebuild.
    view_->beginUpdate();
    // First the gap left by this column is closed, then room is made at the new place. With A, B
    // and C at 0, 1 and 2, moving C to 0 pushes A to 1 and B to 2. The column's own index is
    // written after both loops, because the first still compares with the old one.
    if (groupIndex_ >= 0)
        for (GridViewColumn* c : view_->d->columns)
            if (c->groupIndex_ > groupIndex_) --c->groupIndex_;
    if (index >= 0)
        for (GridViewColumn* c : view_->d->columns)
            if (c != this && c->groupIndex_ >= index) ++c->groupIndex_;
    groupIndex_ = index;
    // A grouped column gets a sort order so that its header shows the direction of its groups. The
    // order remains when the column is ungrouped later.
    if (index >= 0 && sortOrder_ == GridSortOrder::None) setSortOrder(GridSortOrder::Ascending);
    view_->columnChanged(this, true);
    view_->endUpdate();
}

void GridViewColumn::setSummaryKind(GridSummaryKind kind)
{
    summary_ = kind;
    // The cache keys do not contain the kind, so the old sums would be shown under the new one.
    // The viewport is repainted for the group footers, which lie among the rows.
    view_->d->summaries.clear();
    view_->d->footer->update();
    view_->d->tree->viewport()->update();
}

// ---- GridView ------------------------------------------------------------------------------

GridView::GridView(QWidget* parent) : QFrame(parent), d(std::make_unique<Impl>(this))
{
    setFrameShape(QFrame::StyledPanel);
    d->source = new DatasetModel(this);
    d->model = new GridModel(d.get(), this);

    d->groupBox = new QLabel(this);
    d->groupBox->setObjectName(QStringLiteral("groupByBox"));
    d->groupBox->setMargin(6);
    d->groupBox->setAutoFillBackground(true);
    QPalette boxPalette = d->groupBox->palette();
    boxPalette.setColor(QPalette::Window, palette().window().color().darker(112));
    d->groupBox->setPalette(boxPalette);
    d->groupBox->hide();

    d->tree = new GridTree(d.get(), this);
    d->tree->setObjectName(QStringLiteral("tree"));
    d->tree->setFrameShape(QFrame::NoFrame);
    d->tree->setModel(d->model);
    d->tree->setItemDelegate(new GridDelegate(d.get(), d->tree));
    // Group rows, records with a description line and records with wrapped text differ in height,
    // so the tree has to measure each row.
    d->tree->setUniformRowHeights(false);
    d->tree->setAllColumnsShowFocus(false);
    d->tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->tree->setTabKeyNavigation(false);
    d->tree->setIndentation(16);
    // Without groups there is nothing to expand; rebuild turns the decoration on once a column is
    // grouped.
    d->tree->setRootIsDecorated(false);
    d->tree->setAnimated(false);
    d->tree->header()->setSectionsMovable(false);
    d->tree->header()->setSectionsClickable(false);
    d->tree->header()->setHighlightSections(false);
    d->tree->header()->setStretchLastSection(false);
    setFocusProxy(d->tree);

    d->filterBar = new QWidget(this);
    d->filterBar->setObjectName(QStringLiteral("filterBar"));
    auto* filterRow = new QHBoxLayout(d->filterBar);
    filterRow->setContentsMargins(4, 2, 4, 2);
    auto* clearFilter = new QToolButton(d->filterBar);
    clearFilter->setObjectName(QStringLiteral("btnClearFilter"));
    clearFilter->setText(QStringLiteral("×"));
    clearFilter->setToolTip(QStringLiteral("Usuń filtr"));
    clearFilter->setAutoRaise(true);
    d->filterLabel = new QLabel(d->filterBar);
    filterRow->addWidget(clearFilter);
    filterRow->addWidget(d->filterLabel, 1);
    d->filterBar->hide();
    connect(clearFilter, &QToolButton::clicked, this, [this] { setRowFilter(GridRowFilter()); });

    d->footer = new FooterBar(d.get(), this);
    d->footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->groupBox);
    layout->addWidget(d->tree, 1);
    layout->addWidget(d->filterBar);
    layout->addWidget(d->footer);

    for (QWidget* w :
         {static_cast<QWidget*>(d->tree), d->tree->viewport(), static_cast<QWidget*>(d->tree->header()),
          static_cast<QWidget*>(d->footer), static_cast<QWidget*>(d->groupBox)})
        w->installEventFilter(this);

    QHeaderView* header = d->tree->header();
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        d->footer->update();
        // Resizes made by the view itself are not recorded, nor is a size of 0, which a section
        // reports when it is hidden and which would wipe out its stored width.
        if (d->applying || column >= d->columns.size() || size <= 0) return;
        d->columns[column]->width_ = size;
        if (d->autoHeight) d->tree->doItemsLayout();
    });
    connect(d->tree->horizontalScrollBar(), &QScrollBar::valueChanged, d->footer,
            [this] { d->footer->update(); });
    connect(header, &QHeaderView::geometriesChanged, d->footer, [this] { d->footer->update(); });
    // The user's opening or closing of a group is stored under its key and the rows are counted
    // anew. Changes made under applying are skipped; that code calls relayoutRows itself.
    auto expansion = [this](const QModelIndex& index, bool open) {
        if (d->applying) return;
        const Node* n = d->model->nodeOf(index);
        if (n && n->kind == Node::Group) {
            if (open)
                d->expanded.insert(n->key);
            else
                d->expanded.remove(n->key);
        }
        d->relayoutRows();
    };
    connect(d->tree, &QTreeView::expanded, this,
            [expansion](const QModelIndex& index) { expansion(index, true); });
    connect(d->tree, &QTreeView::collapsed, this,
            [expansion](const QModelIndex& index) { expansion(index, false); });

    // Whenever the source model is reset, by a change of columns or of the data, the whole tree is
    // built again.
    connect(d->source, &QAbstractItemModel::modelReset, this, [this] { d->rebuild(); });
    connect(d->source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                for (int record = from.row(); record <= to.row(); ++record)
                    d->model->cellsChanged(record);
                // Changed cells may change the totals, although the rows keep their places.
                d->summaries.clear();
                d->footer->update();
            });
    d->source->onCurrentRowChanged = [this](int record) { d->followDataset(record); };
    d->applyOptions();
    d->updateGroupBox();
}

GridView::~GridView()
{
    // The tree goes first: its last signals must not reach the state it paints from.
    d->source->onCurrentRowChanged = nullptr;
    // The members, Impl among them, are destroyed before the QObject base deletes the child
    // widgets. Left to that, the tree would still reach for Impl through its handlers and
    // painting, so it is deleted by hand while Impl exists.
    QObject::disconnect(d->source, nullptr, this, nullptr);
    delete d->chooser;
    delete d->tree;
}

void GridView::setDataSource(db::DataSource* source)
{
    d->source->setDataSource(source);
}

db::DataSource* GridView::dataSource() const
{
    return d->source->dataSource();
}

db::Dataset* GridView::dataset() const
{
    return d->dataset();
}

void GridView::beginUpdate()
{
    ++d->updating;
}

void GridView::endUpdate()
{
    // Rebuilds when the outermost pair closes and a rebuild was asked for in between. A call
    // without a matching beginUpdate does nothing.
    if (d->updating > 0 && --d->updating == 0 && d->dirty) d->rebuild();
}

void GridView::columnChanged(GridViewColumn* column, bool rebuild)
{
    d->model->headerChanged();
    // Changes that affect the order of rows need a full rebuild, which also applies the columns.
    // Otherwise only this section is adjusted, with applying set so that its new width is not
    // recorded as the user's.
    if (rebuild) {
        d->rebuild();
    } else {
        const int c = column->index();
        const QScopedValueRollback<bool> guard(d->applying, true);
        d->tree->setColumnHidden(c, !column->isVisible());
        if (column->isVisible() && column->width() > 0) d->tree->setColumnWidth(c, column->width());
        d->tree->viewport()->update();
        d->footer->update();
    }
    d->updateChooser();
}

// ---- columns -------------------------------------------------------------------------------

GridViewColumn* GridView::addColumn(const QString& fieldName, const QString& caption, GridEditorKind kind,
                                    const QString& name)
{
    auto* column = new GridViewColumn(this, fieldName, caption, kind);
    column->setObjectName(name.isEmpty() ? fieldName : name);
    // The column must be in the list before columnsChanged runs, since that call builds the
    // source's columns from the list and the reset it causes rebuilds the view. The view owns the
    // column.
    d->columns << column;
    d->columnsChanged();
    return column;
}

int GridView::columnCount() const
{
    return int(d->columns.size());
}

GridViewColumn* GridView::column(int index) const
{
    return d->columns.value(index);
}

GridViewColumn* GridView::columnByFieldName(const QString& fieldName) const
{
    for (GridViewColumn* c : d->columns)
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

QList<GridViewColumn*> GridView::groupedColumns() const
{
    QList<GridViewColumn*> out;
    for (GridViewColumn* c : d->columns)
        if (c->groupIndex() >= 0) out << c;
    // Sorted by grouping level, outermost first; rebuild takes the nesting of the groups from this
    // order.
    std::sort(out.begin(), out.end(), [](const GridViewColumn* a, const GridViewColumn* b) {
        return a->groupIndex() < b->groupIndex();
    });
    return out;
}

void GridView::clearSorting()
{
    beginUpdate();
    // Grouped columns keep their sort order, as it sets the direction of the groups.
    for (GridViewColumn* c : d->columns)
        if (c->groupIndex() < 0) c->setSortOrder(GridSortOrder::None);
    endUpdate();
}

void GridView::groupBy(GridViewColumn* column, bool grouped)
{
    if (!column) return;
    // Appends the column as the innermost level. One that is already grouped moves to the end:
    // with A at 0 and B at 1, grouping A again asks for 2, which setGroupIndex cuts to 1.
    column->setGroupIndex(grouped ? int(groupedColumns().size()) : -1);
}

// ---- options -------------------------------------------------------------------------------

GridLines GridView::gridLines() const
{
    return d->lines;
}

void GridView::setGridLines(GridLines lines)
{
    d->lines = lines;
    d->tree->viewport()->update();
}

GridStyle* GridView::contentEvenStyle() const
{
    return d->evenStyle;
}

void GridView::setContentEvenStyle(GridStyle* style)
{
    d->evenStyle = style;
    d->applyOptions();
}

GridStyle* GridView::contentOddStyle() const
{
    return d->oddStyle;
}

void GridView::setContentOddStyle(GridStyle* style)
{
    d->oddStyle = style;
    d->applyOptions();
}

GridViewColumn* GridView::previewColumn() const
{
    return d->preview;
}

void GridView::setPreviewColumn(GridViewColumn* column)
{
    d->preview = column;
    d->applyOptions();
}

bool GridView::previewVisible() const
{
    return d->previewVisible;
}

void GridView::setPreviewVisible(bool visible)
{
    d->previewVisible = visible;
    d->applyOptions();
}

bool GridView::multiSelect() const
{
    return d->multiSelect;
}

void GridView::setMultiSelect(bool on)
{
    d->multiSelect = on;
    d->applyOptions();
}

bool GridView::invertSelect() const
{
    return d->invertSelect;
}

void GridView::setInvertSelect(bool on)
{
    d->invertSelect = on;
    d->applyOptions();
}

bool GridView::cellAutoHeight() const
{
    return d->autoHeight;
}

void GridView::setCellAutoHeight(bool on)
{
    d->autoHeight = on;
    d->applyOptions();
}

bool GridView::footerVisible() const
{
    return d->footerVisible;
}

void GridView::setFooterVisible(bool visible)
{
    d->footerVisible = visible;
    d->applyOptions();
}

GridGroupFooters GridView::groupFooters() const
{
    return d->groupFooters;
}

void GridView::setGroupFooters(GridGroupFooters mode)
{
    if (mode == d->groupFooters) return;
    // Footers are nodes of the tree, so a new mode needs a rebuild where a repaint would not do.
    d->groupFooters = mode;
    d->rebuild();
}

bool GridView::groupsAlwaysExpanded() const
{
    return d->alwaysExpanded;
}

void GridView::setGroupsAlwaysExpanded(bool on)
{
    d->alwaysExpanded = on;
    d->applyOptions();
    // expandAll also records every group as open, so the groups stay open when the option is
    // switched off again.
    if (on) expandAll();
}

bool GridView::groupByBoxVisible() const
{
    return d->groupBoxVisible;
}

void GridView::setGroupByBoxVisible(bool visible)
{
    d->groupBoxVisible = visible;
    d->applyOptions();
}

bool GridView::allowSorting() const
{
    return d->allowSorting;
}

void GridView::setAllowSorting(bool on)
{
    // The switch is only kept here; setSortOrder does not look at it, so sorting by the program
    // works either way.
    d->allowSorting = on;
}

bool GridView::allowGrouping() const
{
    return d->allowGrouping;
}

void GridView::setAllowGrouping(bool on)
{
    d->allowGrouping = on;
}

bool GridView::allowFiltering() const
{
    return d->allowFiltering;
}

void GridView::setAllowFiltering(bool on)
{
    d->allowFiltering = on;
}

// ---- rows ----------------------------------------------------------------------------------

int GridView::rowCount() const
{
    // Counts the rows on display, group rows included, but neither group footers nor anything
    // inside a collapsed group. recordCount gives the records that pass the filter, shown or not.
    return int(d->rows.size());
}

bool GridView::isGroupRow(int row) const
{
    const Node* n = d->nodeAt(row);
    return n && n->kind == Node::Group;
}

int GridView::rowLevel(int row) const
{
    const Node* n = d->nodeAt(row);
    return n ? n->level : -1;
}

int GridView::recordIndex(int row) const
{
    const Node* n = d->nodeAt(row);
    return n && n->kind == Node::Record ? n->record : -1;
}

int GridView::rowOfRecord(int record) const
{
    const int id =
        record >= 0 && record < d->model->nodeOfRecord.size() ? d->model->nodeOfRecord[record] : -1;
    // Gives -1 for a record that is filtered out and for one inside a collapsed group;
    // makeRecordVisible opens the groups first.
    return id >= 0 ? d->rowOfNode.value(id, -1) : -1;
}

bool GridView::isExpanded(int row) const
{
    return isGroupRow(row) && d->tree->isExpanded(d->model->indexOf(d->rows[row]));
}

void GridView::setExpanded(int row, bool expanded)
{
    if (!isGroupRow(row) || (!expanded && d->alwaysExpanded)) return;
    // The tree's signal then runs the expansion handler, which stores the key and renumbers the
    // rows, so row numbers taken before this call may no longer fit.
    d->tree->setExpanded(d->model->indexOf(d->rows[row]), expanded);
}

void GridView::expandAll()
{
    {
        // With applying set the handler neither stores keys nor lays out rows; both are done once
        // below for all groups.
        const QScopedValueRollback<bool> guard(d->applying, true);
        d->tree->expandAll();
    }
    for (const Node& n : d->model->nodes)
        if (n.kind == Node::Group) d->expanded.insert(n.key);
    d->relayoutRows();
}

void GridView::collapseAll()
{
    if (d->alwaysExpanded) return;
    {
        const QScopedValueRollback<bool> guard(d->applying, true);
        d->tree->collapseAll();
    }
    // Forgets all keys, including those of groups that the filter hides at the moment.
    d->expanded.clear();
    d->relayoutRows();
}

int GridView::focusedRow() const
{
    const int id = d->model->idOf(d->tree->currentIndex());
    return id >= 0 ? d->rowOfNode.value(id, -1) : -1;
}

void GridView::setFocusedRow(int row)
{
    if (row < 0 || row >= d->rows.size()) return;
    int column = std::clamp(d->focusedColumn, 0, std::max(columnCount() - 1, 0));
    const QModelIndex target = d->model->indexOf(d->rows[row], column);
    // Unlike followDataset this does not set syncing, so focusing a record row also moves the
    // dataset to that record.
    d->tree->selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect |
                    (d->invertSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    d->tree->scrollTo(target);
}

GridViewColumn* GridView::focusedColumn() const
{
    const QModelIndex current = d->tree->currentIndex();
    return column(current.isValid() ? current.column() : d->focusedColumn);
}

void GridView::setFocusedColumn(GridViewColumn* column)
{
    const int c = d->columnIndex(column);
    if (c < 0) return;
    d->focusedColumn = c;
    const QModelIndex current = d->tree->currentIndex();
    if (current.isValid()) {
        // Only the column changes, so the dataset need not hear of it, and NoUpdate leaves the
        // selection as it is. With no current row the column is just remembered for the next
        // focus.
        const QScopedValueRollback<bool> guard(d->syncing, true);
        d->tree->selectionModel()->setCurrentIndex(current.siblingAtColumn(c), QItemSelectionModel::NoUpdate);
    }
}

QString GridView::displayText(int row, int column) const
{
    const Node* n = d->nodeAt(row);
    if (!n || column < 0 || column >= columnCount()) return QString();
    // A group row has a value in the column it groups by and is empty in the others, although its
    // first record could supply them.
    if (n->kind == Node::Group && n->column != column) return QString();
    return d->cellText(n->record, column);
}

QVariant GridView::value(int row, int column) const
{
    const Node* n = d->nodeAt(row);
    if (!n || column < 0 || column >= columnCount()) return QVariant();
    if (n->kind == Node::Group && n->column != column) return QVariant();
    return d->cellValue(n->record, column);
}

int GridView::recordCount() const
{
    return int(d->model->filtered.size());
}

QList<int> GridView::selectedRows() const
{
    // With whole rows selected the tree reports one index per column, so a set brings them down to
    // one entry per row. Nodes without a display row are dropped.
    QSet<int> rows;
    for (const QModelIndex& index : d->tree->selectionModel()->selectedIndexes()) {
        const int id = d->model->idOf(index);
        const int row = id >= 0 ? d->rowOfNode.value(id, -1) : -1;
        if (row >= 0) rows.insert(row);
    }
    QList<int> out(rows.begin(), rows.end());
    std::sort(out.begin(), out.end());
    return out;
}

void GridView::selectRow(int row, bool addToSelection)
{
    if (row < 0 || row >= d->rows.size()) return;
    const QModelIndex index = d->model->indexOf(d->rows[row]);
    // Selects without moving the current index, so the dataset stays on its record.
    d->tree->selectionModel()->select(
        index, (addToSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                   QItemSelectionModel::Rows);
}

void GridView::selectAllRows()
{
    if (d->rows.isEmpty()) return;
    // A selection range must lie under a single parent, and the rows have many, so each row gets a
    // range of its own; the Rows flag widens it to all columns. Group rows are selected too.
    QItemSelection all;
    for (int id : std::as_const(d->rows)) {
        const QModelIndex index = d->model->indexOf(id);
        all.select(index, index);
    }
    d->tree->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridView::clearSelection()
{
    d->tree->selectionModel()->clearSelection();
}

int GridView::topRow() const
{
    if (d->rows.isEmpty()) return -1;
    const int id = d->model->idOf(d->tree->indexAt(QPoint(1, 1)));
    // A group footer at the top has no row number, and the result is then 0.
    const int row = id >= 0 ? d->rowOfNode.value(id, -1) : -1;
    return row >= 0 ? row : 0;
}

void GridView::setTopRow(int row)
{
    if (row < 0 || row >= d->rows.size()) return;
    d->tree->scrollTo(d->model->indexOf(d->rows[row]), QAbstractItemView::PositionAtTop);
}

int GridView::findRecord(int column, const QVariant& value) const
{
    // Looks for an exact value, not a display text, and returns a dataset row, not a row of the
    // view. Records in collapsed groups are found as well; the first in the view's order wins. A
    // null is not searched for.
    if (column < 0 || column >= columnCount() || !value.isValid() || value.isNull()) return -1;
    for (int record : std::as_const(d->model->filtered))
        if (d->cellValue(record, column) == value) return record;
    return -1;
}

int GridView::makeRecordVisible(int record)
{
    const int id =
        record >= 0 && record < d->model->nodeOfRecord.size() ? d->model->nodeOfRecord[record] : -1;
    if (id < 0) return -1;
    // Opening each parent runs the expansion handler, which refills rowOfNode; the row read below
    // is therefore the one after opening. Focus and dataset are left alone.
    for (int parent = d->model->nodes[id].parent; parent >= 0; parent = d->model->nodes[parent].parent)
        if (!d->tree->isExpanded(d->model->indexOf(parent)))
            d->tree->setExpanded(d->model->indexOf(parent), true);
    return d->rowOfNode.value(id, -1);
}

// ---- summaries -----------------------------------------------------------------------------

bool GridView::canSummarize(int column, GridSummaryKind kind) const
{
    const GridViewColumn* c = this->column(column);
    if (!c) return false;
    const db::Field* field = d->source->fieldAt(column);
    // A check column over a numeric field does not count as a number, so it offers neither a sum
    // nor an average. Counting is allowed for every column.
    const bool number =
        c->editorKind() == GridEditorKind::Currency ||
        (field && db::isNumericType(field->type()) && c->editorKind() != GridEditorKind::Check);
    const bool date = c->editorKind() == GridEditorKind::Date || (field && db::isDateType(field->type()));
    switch (kind) {
    case GridSummaryKind::Sum:
    case GridSummaryKind::Average:
        return number;
    case GridSummaryKind::Min:
    case GridSummaryKind::Max:
        return number || date;
    default:
        return true;
    }
}

QVariant GridView::footerValue(int column) const
{
    // Covers all records that pass the filter, also those in collapsed groups. The bare column
    // number is the cache key.
    return d->summary(d->model->filtered, column, column);
}

QString GridView::footerText(int column) const
{
    return d->summaryText(column, footerValue(column));
}

QString GridView::groupFooterText(int groupRow, int column) const
{
    return isGroupRow(groupRow) ? d->groupFooterText(d->rows[groupRow], column) : QString();
}

// ---- tools ---------------------------------------------------------------------------------

QWidget* GridView::columnChooser() const
{
    return d->chooser;
}

bool GridView::columnChooserVisible() const
{
    return d->chooser && d->chooser->isVisible();
}

void GridView::setColumnChooserVisible(bool visible)
{
    if (!visible) {
        if (d->chooser) d->chooser->hide();
        return;
    }
    // The chooser is made once and later only hidden and shown, so it is placed on the first
    // opening alone and afterwards stays where the user put it.
    if (!d->chooser) {
        // A small tool window over the view's window: the hidden columns; a double
        // click or "Pokaż" shows one again.
        auto* chooser = new QWidget(this, Qt::Tool);
        chooser->setObjectName(QStringLiteral("ColumnChooser"));
        chooser->setWindowTitle(QStringLiteral("Wybór kolumn"));
        chooser->resize(180, 220);
        auto* layout = new QVBoxLayout(chooser);
        layout->setContentsMargins(4, 4, 4, 4);
        d->chooserList = new QListWidget(chooser);
        d->chooserList->setObjectName(QStringLiteral("lbxKolumny"));
        auto* show = new QPushButton(QStringLiteral("Pokaż"), chooser);
        show->setObjectName(QStringLiteral("btnPokaz"));
        layout->addWidget(d->chooserList, 1);
        layout->addWidget(show);
        auto showColumn = [this](QListWidgetItem* item) {
            // There may be no current item, hence the null test. Showing the column refills the
            // list and deletes the item, so the item must not be used after that call.
            if (GridViewColumn* c = item ? column(item->data(Qt::UserRole).toInt()) : nullptr)
                c->setVisible(true);
        };
        connect(d->chooserList, &QListWidget::itemDoubleClicked, this, showColumn);
        connect(show, &QPushButton::clicked, this,
                [this, showColumn] { showColumn(d->chooserList->currentItem()); });
        d->chooser = chooser;
        d->updateChooser();
        // Near the top right corner of the view: a view 400 wide and a chooser 180 wide give x =
        // 400 - 180 - 8 = 212.
        d->chooser->move(mapToGlobal(QPoint(width() - chooser->width() - 8, 24)));
    }
    d->chooser->show();
    d->chooser->raise();
}

void GridView::bestFit(GridViewColumn* column)
{
    const int c = d->columnIndex(column);
    // The index is tested first because it is -1 for a null column, which the visibility test
    // would dereference.
    if (c < 0 || !column->isVisible()) return;
    d->tree->resizeColumnToContents(c); // the user's width: recorded by the section's signal
}

void GridView::bestFitAll()
{
    for (GridViewColumn* c : d->columns)
        bestFit(c);
}

const GridRowFilter& GridView::rowFilter() const
{
    return d->filter;
}

void GridView::setRowFilter(const GridRowFilter& filter)
{
    d->filter = filter;
    // A filter naming a column the view does not have is replaced by a default one, the same value
    // that the clear button passes.
    if (filter.column >= columnCount()) d->filter = GridRowFilter();
    d->rebuild();
}

bool GridView::showFilterBuilder()
{
    // The dialog lives on the stack. It sets no onClose, so its close action stays caHide;
    // choosing caFree would make showModal call deleteLater on a stack object.
    Form dialog(this);
    dialog.setObjectName(QStringLiteral("FilterBuilder"));
    dialog.setWindowTitle(QStringLiteral("Kreator filtru"));
    dialog.setMinimumWidth(340);
    auto* columnBox = new QComboBox(&dialog);
    columnBox->setObjectName(QStringLiteral("cbxKolumna"));
    for (const GridViewColumn* c : d->columns)
        columnBox->addItem(c->caption(), c->index());
    auto* opBox = new QComboBox(&dialog);
    opBox->setObjectName(QStringLiteral("cbxWarunek"));
    // Relies on the operators being numbered without gaps from Equal to NotBlank.
    for (int op = int(GridFilterOperator::Equal); op <= int(GridFilterOperator::NotBlank); ++op)
        opBox->addItem(filterOperatorCaption(GridFilterOperator(op)), op);
    auto* valueEdit = new QLineEdit(&dialog);
    valueEdit->setObjectName(QStringLiteral("edtWartosc"));
    if (d->filter.isActive()) {
        columnBox->setCurrentIndex(columnBox->findData(d->filter.column));
        opBox->setCurrentIndex(opBox->findData(int(d->filter.op)));
        valueEdit->setText(d->filter.value);
    } else if (const GridViewColumn* focused = focusedColumn()) {
        columnBox->setCurrentIndex(columnBox->findData(focused->index()));
    }
    auto* ok = dialog.addButton(QStringLiteral("OK"), QStringLiteral("btnOK"));
    auto* clear = dialog.addButton(QStringLiteral("Wyczyść"), QStringLiteral("btnWyczysc"));
    auto* cancel = dialog.addButton(QStringLiteral("Anuluj"), QStringLiteral("btnAnuluj"));
    dialog.setButtonModalResult(ok, mrOk);
    // The clear button ends the dialog with mrNo, which tells it apart from both OK and cancel
    // below.
    dialog.setButtonModalResult(clear, mrNo);
    dialog.setButtonModalResult(cancel, mrCancel);
    dialog.setDefaultButton(ok);
    dialog.setCancelButton(cancel);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Kolumna:"), &dialog), 0, 0);
    grid->addWidget(columnBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Warunek:"), &dialog), 1, 0);
    grid->addWidget(opBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wartość:"), &dialog), 2, 0);
    grid->addWidget(valueEdit, 2, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addLayout(Form::buttonRow({ok, clear, cancel}));
    auto blankOnly = [opBox, valueEdit] {
        const auto op = GridFilterOperator(opBox->currentData().toInt());
        valueEdit->setEnabled(op != GridFilterOperator::Blank && op != GridFilterOperator::NotBlank);
    };
    connect(opBox, &QComboBox::currentIndexChanged, &dialog, blankOnly);
    // Called once by hand, as the operator was preset before the signal was connected.
    blankOnly();

    const int result = dialog.showModal();
    if (result == mrNo) {
        setRowFilter(GridRowFilter());
        return true;
    }
    // Cancelled, or there was no column to choose; the present filter stays. Clearing counts as a
    // change and returns true above.
    if (result != mrOk || columnBox->currentIndex() < 0) return false;
    GridRowFilter filter;
    filter.column = columnBox->currentData().toInt();
    filter.op = GridFilterOperator(opBox->currentData().toInt());
    filter.value = valueEdit->text();
    setRowFilter(filter);
    return true;
}

TZxcxViewSearchParams& GridView::searchParams()
{
    return d->search;
}

// ---- places --------------------------------------------------------------------------------

GridHit GridView::hitTest(const QPoint& pos) const
{
    // Tells what lies under a point given in the view's coordinates. The bars and the header are
    // tried first, then the rows. A widget that is hidden does not match, so the place it would
    // take is not reported.
    GridHit hit;
    if (!rect().contains(pos)) return hit;
    auto inside = [&](const QWidget* w) {
        return w->isVisible() && QRect(w->mapTo(this, QPoint(0, 0)), w->size()).contains(pos);
    };
    if (inside(d->groupBox)) {
        hit.type = GridHitType::GroupByBox;
        return hit;
    }
    if (inside(d->footer)) {
        hit.type = GridHitType::Footer;
        hit.column = d->footer->columnAt(d->footer->mapFrom(this, pos).x());
        return hit;
    }
    const QHeaderView* header = d->tree->header();
    if (inside(header)) {
        hit.type = GridHitType::Header;
        hit.column = header->logicalIndexAt(header->mapFrom(this, pos).x());
        return hit;
    }
    hit.type = GridHitType::EmptyArea;
    if (!inside(d->tree->viewport())) return hit;
    const QPoint p = d->tree->viewport()->mapFrom(this, pos);
    const QModelIndex index = d->tree->indexAt(p);
    const Node* n = d->model->nodeOf(index);
    if (!n) return hit;
    const int id = d->model->idOf(index);
    switch (n->kind) {
    case Node::Group:
        // A group row is reported as Record without a column; isGroupRow on the row number tells
        // the two apart.
        hit.type = GridHitType::Record;
        hit.row = d->rowOfNode.value(id, -1);
        break;
    case Node::Footer:
        hit.type = GridHitType::Footer;
        // A group footer has no row of its own, so the row of the group it sums is given, which is
        // what groupFooterText expects.
        hit.row = d->rowOfNode.value(n->group, -1);
        hit.column = index.column();
        break;
    case Node::Record: {
        hit.row = d->rowOfNode.value(id, -1);
        const QRect cell = d->tree->visualRect(index);
        // Uses the same split as the painting: with a cell bottom of 49 and a line height of 20, y
        // from 30 on belongs to the description line, which has no column.
        const bool inPreview = d->previewShown() && p.y() > cell.bottom() - d->previewHeight();
        hit.type = inPreview ? GridHitType::Record : GridHitType::Cell;
        if (!inPreview) hit.column = index.column();
        break;
    }
    }
    return hit;
}

QRect GridView::cellRect(int row, int column) const
{
    if (row < 0 || row >= d->rows.size()) return QRect();
    QRect r = d->tree->visualRect(d->model->indexOf(d->rows[row], std::max(column, 0)));
    // A negative column asks for the whole row, across the full width of the viewport. The result
    // is then moved from the viewport's coordinates to the view's, the ones hitTest takes.
    if (column < 0) r = QRect(0, r.top(), d->tree->viewport()->width(), r.height());
    return r.translated(d->tree->viewport()->mapTo(this, QPoint(0, 0)));
}

QTreeView* GridView::treeView() const
{
    return d->tree;
}

QWidget* GridView::footerBar() const
{
    return d->footer;
}

QWidget* GridView::groupByBox() const
{
    return d->groupBox;
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    // Serves the context menu of the watched child widgets. The position is mapped to the view, so
    // the handler can pass it to hitTest, and returning true stops the child from handling the
    // event itself. Without a handler the event goes its usual way.
    if (event->type() == QEvent::ContextMenu && onContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const bool byKeyboard = menuEvent->reason() == QContextMenuEvent::Keyboard;
        onContextMenu(widget->mapTo(this, menuEvent->pos()), byKeyboard);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace widgets
