// The data grid of the list windows: a table view over a data source whose current
// row is the dataset's cursor, both ways. Moving in the grid moves the dataset
// (posting or cancelling a pending edit as any move does); moving the dataset
// elsewhere moves the grid. Cells are read-only; columns are set by field name
// with a title and width, or shown one per field. Title clicks, double clicks
// and keys reach virtual handlers that the selectable grid builds on.
#pragma once

#include "platform/widgets/DatasetModel.h"

#include <QHash>
#include <QPointer>
#include <QTableView>
#include <functional>

namespace widgets {

class DBGrid : public QTableView
{
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return model_->dataSource(); }
    // The source's dataset while it is open; nullptr otherwise.
    db::Dataset* dataset() const { return model_->dataset(); }
    DatasetModel* datasetModel() const { return model_; }

    // Columns; none: one per field. Widths and visibility are applied at once.
    void setColumns(const QList<GridColumn>& columns);
    // The columns as set, with the widths the user has given them since.
    QList<GridColumn> columns() const;
    QString columnFieldName(int column) const { return model_->fieldNameAt(column); }
    // The column of the current cell (-1 when none).
    int selectedColumn() const;

    void setTitlesVisible(bool on);
    // The indicator column at the left: the current row and its editing state.
    void setIndicator(bool on);

    // After the grid's own handling, as the windows hang their handlers on it.
    std::function<void(int column)> onTitleClick;
    std::function<void()> onDblClick;

protected:
    // A click on the title of a column: runs onTitleClick.
    virtual void titleClick(int column);
    // A double click on a cell: runs onDblClick.
    virtual void dblClick();

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void followDataset(int row);
    void applyLayout();

    DatasetModel* model_;
    QHash<QString, int> widths_; // by upper-cased field name, kept across resets
    int column_ = 0;             // the column of the current cell, kept across resets
    bool syncing_ = false;
    bool applying_ = false;
};

// Takes a grid off its data source for a scope, and puts it back at the end (also
// when an exception leaves the scope). A window that works its dataset over under
// the grid (refilters it to the marked rows for a printout) holds one, so that the
// grid shows and reads no row meanwhile, not even while a preview paints around it.
class GridDetached
{
public:
    explicit GridDetached(DBGrid* grid) : grid_(grid), source_(grid ? grid->dataSource() : nullptr)
    {
        if (grid_) grid_->setDataSource(nullptr);
    }
    ~GridDetached()
    {
        if (grid_) grid_->setDataSource(source_);
    }
    GridDetached(const GridDetached&) = delete;
    GridDetached& operator=(const GridDetached&) = delete;

private:
    QPointer<DBGrid> grid_;
    db::DataSource* source_;
};

} // namespace widgets
