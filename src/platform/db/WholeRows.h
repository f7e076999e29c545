// Rows of a result without a table key (joins, grouping, unions): read whole
// when the dataset opens, the statement finalized at once, so nothing stays open.
#pragma once

#include "platform/db/RowSource.h"

namespace db {

class SqlDataset;

class WholeRows : public RowSource
{
public:
    // Row i has id base + i. refresh() reads the rows again where the dataset
    // can (SqlDataset::reloadWhole) and keeps the ids, so the current record keeps its place.
    WholeRows(SqlDataset& ds, QVector<RowValues> rows, RowId base);

    void buildList(QVector<RowId>& out) override;
    RowValues fetchRow(int pos) override;
    const QVariant& fetchCell(int pos, int slot) override;
    void reload() override;

private:
    SqlDataset& ds_;
    QVector<RowValues> rows_;
    RowId base_;
};

} // namespace db
