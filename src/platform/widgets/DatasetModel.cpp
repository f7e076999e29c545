// The dataset model. Cells are read through Dataset::displayTextAt, which leaves
// the cursor alone and reads rows in the dataset's own chunks, so the model keeps
// no copy of its own.
#include "platform/widgets/DatasetModel.h"

#include "platform/db/Field.h"

namespace widgets {

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

DatasetModel::~DatasetModel()
{
    if (source_) source_->removeLink(this);
}

void DatasetModel::setDataSource(db::DataSource* source)
{
    if (source == source_) return;
    if (source_) source_->removeLink(this);
    source_ = source;
    if (source_) source_->addLink(this);
    resetAll();
}

db::Dataset* DatasetModel::dataset() const
{
    db::Dataset* ds = source_ ? source_->dataSet() : nullptr;
    return ds && ds->isActive() ? ds : nullptr;
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    columns_ = columns;
    resetAll();
}

db::Field* DatasetModel::fieldAt(int column) const
{
    db::Dataset* ds = dataset();
    if (!ds || column < 0 || column >= shown_.size()) return nullptr;
    return ds->findField(shown_[column]);
}

QString DatasetModel::fieldNameAt(int column) const
{
    return column >= 0 && column < shown_.size() ? shown_[column] : QString();
}

QString DatasetModel::titleAt(int column) const
{
    if (column < 0 || column >= shown_.size()) return QString();
    if (column < columns_.size() && !columns_[column].title.isEmpty()) return columns_[column].title;
    return shown_[column];
}

int DatasetModel::columnOfField(const QString& fieldName) const
{
    for (int c = 0; c < shown_.size(); ++c)
        if (shown_[c].compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_) return QVariant();
    db::Dataset* ds = dataset();
    // While the controls are disabled the dataset may have fewer rows than we told.
    if (!ds || index.row() >= ds->visibleRowCount()) return QVariant();
    db::Field* field = fieldAt(index.column());
    if (!field) return QVariant();
    try {
        switch (role) {
        case Qt::DisplayRole:
            return ds->displayTextAt(index.row(), field->index());
        case ValueRole:
            return ds->valueAt(index.row(), field->index());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (db::isNumericType(field->type()) ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return QVariant();
        }
    } catch (const std::exception&) {
        // A row that vanished from the store since the list was read, or a text
        // handler that failed: shown blank until the next refresh brings the list
        // up to date. A view's paint must never see the exception.
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return titleAt(section);
    // The indicator column: the current row and the dataset's editing state.
    if (section != current_ || section < 0 || section >= rows_) return QString();
    switch (source_ ? source_->state() : db::Dataset::State::Inactive) {
    case db::Dataset::State::Edit:
        return QStringLiteral("I");
    case db::Dataset::State::Insert:
        return QStringLiteral("*");
    default:
        return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---- following the dataset ----------------------------------------------------------

void DatasetModel::resetAll()
{
    beginResetModel();
    db::Dataset* ds = dataset();
    shown_.clear();
    if (!columns_.isEmpty()) {
        for (const GridColumn& c : columns_)
            shown_ << c.fieldName;
    } else if (ds) {
        for (const db::Field* f : ds->fields())
            shown_ << f->name();
    }
    rows_ = ds ? ds->visibleRowCount() : 0;
    current_ = ds ? ds->currentRow() : -1;
    endResetModel();
    if (onCurrentRowChanged) onCurrentRowChanged(current_);
}

bool DatasetModel::rowsChanged() const
{
    db::Dataset* ds = dataset();
    return (ds ? ds->visibleRowCount() : 0) != rows_;
}

void DatasetModel::moveCurrent()
{
    db::Dataset* ds = dataset();
    const int old = current_;
    current_ = ds ? ds->currentRow() : -1;
    if (old != current_) {
        if (old >= 0 && old < rows_) Q_EMIT headerDataChanged(Qt::Vertical, old, old);
        if (current_ >= 0 && current_ < rows_) Q_EMIT headerDataChanged(Qt::Vertical, current_, current_);
    }
    if (onCurrentRowChanged) onCurrentRowChanged(current_);
}

void DatasetModel::dataSetChanged(db::DataSource&)
{
    resetAll();
}

void DatasetModel::recordChanged(db::DataSource&, db::Field*)
{
    if (rowsChanged()) {
        resetAll();
        return;
    }
    // A calculated field may follow any other, so the whole row is told.
    if (current_ >= 0 && current_ < rows_ && !shown_.isEmpty())
        Q_EMIT dataChanged(index(current_, 0), index(current_, int(shown_.size()) - 1));
}

void DatasetModel::scrolled(db::DataSource&)
{
    if (rowsChanged())
        resetAll();
    else
        moveCurrent();
}

void DatasetModel::stateChanged(db::DataSource&)
{
    if (rowsChanged()) {
        resetAll();
        return;
    }
    moveCurrent();
    if (current_ >= 0 && current_ < rows_) Q_EMIT headerDataChanged(Qt::Vertical, current_, current_);
}

void DatasetModel::dataSourceDestroyed(db::DataSource&)
{
    source_ = nullptr;
    resetAll();
}

} // namespace widgets
