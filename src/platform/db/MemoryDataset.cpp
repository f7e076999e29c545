// Records of the in-memory datasets.
#include "platform/db/MemoryDataset.h"

namespace db {

// Holds rows by id and their sequence in a separate list; inserting, deleting and clearing must
// change both together. buildList filters that sequence into the visible ids, through which
// positions are resolved to rows.
void MemoryDataset::buildList(QVector<RowId>& out)
{
    out.clear();
    out.reserve(order_.size());
    for (RowId id : order_) {
        if (acceptRow(rows_[id])) out.append(id);
    }
}

RowValues MemoryDataset::fetchRow(int pos)
{
    return rows_.value(visible_.value(pos), RowValues(dataFields().size()));
}

RowId MemoryDataset::doInsert(RowValues& values, int pos)
{
    const RowId id = nextId_++;
    rows_.insert(id, values);
    // Before the record that follows the new one in the list, else at the end.
    qsizetype at = order_.size();
    // With order 1, 2, 3 and 2 filtered out, the list is 1, new, 3: the new record goes before 3,
    // giving 1, 2, new, 3.
    if (pos + 1 < visible_.size()) {
        const qsizetype i = order_.indexOf(visible_[pos + 1]);
        if (i >= 0) at = i;
    }
    order_.insert(at, id);
    return id;
}

void MemoryDataset::doUpdate(RowId id, const RowValues&, RowValues& values)
{
    rows_[id] = values;
}

void MemoryDataset::doDelete(RowId id, const RowValues&)
{
    rows_.remove(id);
    order_.removeOne(id);
}

RowId MemoryDataset::addRow(const RowValues& values)
{
    const RowId id = nextId_++;
    rows_.insert(id, values);
    order_.append(id);
    return id;
}

void MemoryDataset::clearRows()
{
    rows_.clear();
    order_.clear();
}

} // namespace db
