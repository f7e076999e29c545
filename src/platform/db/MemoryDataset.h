// The common base of the in-memory datasets (memory tables and change logs):
// records kept in a list in their own order, edited in place.
#pragma once

#include "platform/db/Dataset.h"

#include <QHash>

namespace db {

class MemoryDataset : public Dataset
{
protected:
    MemoryDataset() = default;

    void buildList(QVector<RowId>& out) override;
    RowValues fetchRow(int pos) override;
    RowId doInsert(RowValues& values, int pos) override;
    void doUpdate(RowId id, const RowValues& before, RowValues& values) override;
    void doDelete(RowId id, const RowValues& values) override;

    // Rows put in without editing events (loading); the list is rebuilt by the caller.
    RowId addRow(const RowValues& values);
    void clearRows();

    QVector<RowId> order_; // every record in its order
    QHash<RowId, RowValues> rows_;
    RowId nextId_ = 1;
};

} // namespace db
