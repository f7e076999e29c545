// The rows of a dataset as a Qt table model, for the grids of the list windows.
// The model follows the dataset through a data source: it reads only the cells a
// view asks for (display texts through the fields' display formats and onGetText,
// never moving the cursor), knows the current row, and hears nothing while the
// dataset's controls are disabled; the last enableControls() resets it once.
//
// The model keeps the row count it last reported, so that it stays consistent for
// the view even when the dataset changed meanwhile; every change of the rows is
// reported as one reset, the cursor's moves and edits of the current record as
// small changes.
#pragma once

#include "platform/db/DataSource.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

namespace widgets {

// A column of a grid: the field it shows, its title and width.
struct GridColumn
{
    QString fieldName;
    QString title; // empty: the field's name
    int width = 0; // pixels; 0: the grid's default
    bool visible = true;
    bool operator==(const GridColumn&) const = default;
};

class DatasetModel : public QAbstractTableModel, private db::DataLink
{
public:
    // The stored value of a cell (Field::value()), next to its display text.
    static constexpr int ValueRole = Qt::UserRole;

    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    // The source's dataset while it is open; nullptr otherwise.
    db::Dataset* dataset() const;

    // Columns as given; none: one column per field of the dataset, in field order.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    // The field a column shows (nullptr while the dataset is closed or lacks it).
    db::Field* fieldAt(int column) const;
    QString fieldNameAt(int column) const;
    QString titleAt(int column) const;
    int columnOfField(const QString& fieldName) const; // -1 when not shown

    // The dataset's current row as the model last heard it; -1 when none.
    int currentRow() const { return current_; }
    // Told after every reset and every move of the cursor.
    std::function<void(int row)> onCurrentRowChanged;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void dataSetChanged(db::DataSource&) override;
    void recordChanged(db::DataSource&, db::Field*) override;
    void scrolled(db::DataSource&) override;
    void stateChanged(db::DataSource&) override;
    void dataSourceDestroyed(db::DataSource&) override;

    void resetAll();
    bool rowsChanged() const;
    void moveCurrent();

    db::DataSource* source_ = nullptr;
    QList<GridColumn> columns_;
    QStringList shown_; // field names of the model's columns
    int rows_ = 0;
    int current_ = -1;
};

} // namespace widgets
