// Whole results.
#include "platform/db/WholeRows.h"

#include "platform/db/SqlDataset.h"

namespace db {

namespace {

// fetchCell() returns a reference, so a miss needs a null value that outlives the call.
const QVariant kNull;

} // namespace

WholeRows::WholeRows(SqlDataset& ds, QVector<RowValues> rows, RowId base)
    : ds_(ds), rows_(std::move(rows)), base_(base)
{
}

void WholeRows::buildList(QVector<RowId>& out)
{
    out.clear();
    for (int i = 0; i < rows_.size(); ++i) {
        // Ids follow the place in rows_, not in the filtered list: with base 100 and the second of
        // three rows rejected, out holds 100 and 102.
        if (ds_.acceptRow(rows_[i])) out.append(base_ + i);
    }
}

RowValues WholeRows::fetchRow(int pos)
{
    return rows_.value(ds_.visible_.value(pos) - base_, RowValues(ds_.dataFields().size()));
}

const QVariant& WholeRows::fetchCell(int pos, int slot)
{
    const qint64 i = ds_.visible_.value(pos) - base_;
    // as_const keeps the read from detaching rows_, which would copy the rows if they are shared.
    if (i < 0 || i >= rows_.size() || slot < 0 || slot >= std::as_const(rows_)[i].size()) return kNull;
    return std::as_const(rows_)[i].at(slot);
}

void WholeRows::reload()
{
    // Without a new result the old rows stay.
    if (std::optional<QVector<RowValues>> again = ds_.reloadWhole()) rows_ = std::move(*again);
}

} // namespace db
