// A forward-only scan: one statement stepped while the caller loops, its fields
// read straight from the statement's row when no filter needs the row first.
// The statement goes as soon as the scan ends or the dataset closes.
#pragma once

#include "platform/db/RowSource.h"

#include <memory>

namespace db {

class SqlDataset;
class Statement;

class ForwardRows : public RowSource
{
public:
    // With `pending` the statement already stands on its first row.
    ForwardRows(SqlDataset& ds, std::unique_ptr<Statement> statement, QVector<int> columnOfSlot,
                bool pending);
    ~ForwardRows() override;

    void buildList(QVector<RowId>& out) override { out.clear(); }
    RowValues fetchRow(int pos) override;
    const QVariant& fetchCell(int pos, int slot) override;
    bool next() override;

private:
    RowValues readRow();

    SqlDataset& ds_;
    std::unique_ptr<Statement> statement_;
    QVector<int> columns_;
    int columnCount_ = 0;
    bool pending_ = false;
    bool live_ = false; // the current row is read from the statement itself
    RowValues row_;     // the current row when it had to be read for the filter
    QVariant cell_;
};

} // namespace db
