// The data grid. The view's current index and the dataset's cursor are kept equal:
// the model tells the grid where the cursor is after every move and reset, and a
// move in the view moves the dataset, which may refuse (a pending edit that does
// not post): the error is shown and the grid goes back to the dataset's row.
#include "platform/widgets/DBGrid.h"

#include "platform/db/Dataset.h"
#include "platform/widgets/FieldDataLink.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace widgets {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this))
{
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { titleClick(column); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (applying_) return;
        const QString name = model_->fieldNameAt(column).toUpper();
        if (!name.isEmpty() && size > 0) widths_[name] = size;
    });
    // The view has reset its sections by the time this runs (it connected first).
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyLayout(); });
    model_->onCurrentRowChanged = [this](int row) { followDataset(row); };
}

DBGrid::~DBGrid()
{
    model_->onCurrentRowChanged = nullptr;
}

void DBGrid::setDataSource(db::DataSource* source)
{
    model_->setDataSource(source);
}

void DBGrid::setColumns(const QList<GridColumn>& columns)
{
    widths_.clear();
    for (const GridColumn& c : columns)
        if (c.width > 0) widths_[c.fieldName.toUpper()] = c.width;
    model_->setColumns(columns);
}

QList<GridColumn> DBGrid::columns() const
{
    QList<GridColumn> out;
    const QList<GridColumn>& set = model_->columns();
    for (int c = 0; c < model_->columnCount(); ++c) {
        GridColumn column;
        if (c < set.size())
            column = set[c];
        else
            column.fieldName = model_->fieldNameAt(c);
        column.visible = !isColumnHidden(c);
        column.width =
            column.visible ? columnWidth(c) : widths_.value(column.fieldName.toUpper(), column.width);
        out << column;
    }
    return out;
}

int DBGrid::selectedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DBGrid::setTitlesVisible(bool on)
{
    horizontalHeader()->setVisible(on);
}

void DBGrid::setIndicator(bool on)
{
    verticalHeader()->setVisible(on);
}

void DBGrid::titleClick(int column)
{
    if (onTitleClick) onTitleClick(column);
}

void DBGrid::dblClick()
{
    if (onDblClick) onDblClick();
}

void DBGrid::applyLayout()
{
    applying_ = true;
    const QList<GridColumn>& set = model_->columns();
    // A column is never narrower than its title: a clipped "SYMBOL" reads as another word.
    const bool titled = !horizontalHeader()->isHidden();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int width = widths_.value(model_->fieldNameAt(c).toUpper(), 0);
        if (titled)
            width = std::max(width > 0 ? width : columnWidth(c), horizontalHeader()->sectionSizeHint(c));
        if (width > 0) setColumnWidth(c, width);
        setColumnHidden(c, c < set.size() && !set[c].visible);
    }
    applying_ = false;
}

void DBGrid::followDataset(int row)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection) return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) {
        selection->clear();
    } else {
        int column = column_ < model_->columnCount() ? column_ : 0;
        while (column < model_->columnCount() - 1 && isColumnHidden(column))
            ++column;
        const QModelIndex target = model_->index(row, column);
        if (target != currentIndex()) selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) column_ = current.column();
    if (syncing_ || !current.isValid()) return;
    db::Dataset* ds = dataset();
    if (!ds || current.row() == ds->currentRow()) return;
    try {
        ds->setRecNo(current.row() + 1);
    } catch (const std::exception& error) {
        reportDataError(error);
    }
    // Refused, or landed elsewhere: the grid shows where the dataset stands.
    if (dataset() && currentIndex().row() != model_->currentRow()) followDataset(model_->currentRow());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    dblClick();
}

} // namespace widgets
