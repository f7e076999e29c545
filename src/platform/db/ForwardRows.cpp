// Forward-only scans.
#include "platform/db/ForwardRows.h"
#include "platform/sys/Assert.h"

#include "platform/db/SqlDataset.h"
#include "platform/db/Sqlite.h"

namespace db {

// columnOfSlot gives, for each dataset slot, the result column that holds its value, or a negative
// number for a slot the statement does not deliver.
ForwardRows::ForwardRows(SqlDataset& ds, std::unique_ptr<Statement> statement, QVector<int> columnOfSlot,
                         bool pending)
    : ds_(ds), statement_(std::move(statement)), columns_(std::move(columnOfSlot)), pending_(pending)
{
    // Without a statement the count is 0 and next() returns false at once.
    columnCount_ = statement_ ? statement_->columnCount() : 0;
}

ForwardRows::~ForwardRows() = default;

RowValues ForwardRows::readRow()
{
    const int nslots = int(ds_.dataFields().size());
    RowValues v(nslots);
    for (int s = 0; s < nslots; ++s) {
        const int c = columns_.value(s, -1);
        if (c >= 0 && c < columnCount_) v[s] = statement_->value(c);
    }
    return v;
}

RowValues ForwardRows::fetchRow(int)
{
    // The position is ignored, since the scan stands on one row only. A live row is still in the
    // statement, while a filtered one was already copied to row_.
    return live_ ? readRow() : row_;
}

const QVariant& ForwardRows::fetchCell(int, int slot)
{
    static const QVariant null;
    if (!live_) return slot >= 0 && slot < row_.size() ? row_.at(slot) : null;
    ZO_ASSERT(statement_);
    const int c = slot >= 0 && slot < columns_.size() ? columns_.at(slot) : -1;
    // cell_ is overwritten by each live read, so a caller that needs two fields at once must copy
    // the first.
    if (c >= 0 && c < columnCount_)
        cell_ = columnValue(statement_->handle(), c);
    else
        cell_.clear();
    return cell_;
}

bool ForwardRows::next()
{
    if (!statement_) return false;
    live_ = false;
    try {
        for (;;) {
            // A pending statement already stands on its first row; stepping here would lose that
            // row.
            if (pending_) {
                pending_ = false;
            } else if (!statement_->step()) {
                statement_.reset(); // the statement goes as soon as the scan ends
                return false;
            }
            if (!ds_.needsRowFilter(false)) {
                live_ = true; // fields read straight from the statement
                return true;
            }
            RowValues v = readRow();
            if (ds_.acceptRow(v)) {
                row_ = std::move(v);
                return true;
            }
        }
    } catch (...) {
        // Dropping the statement makes a later next() return false instead of stepping on after
        // the error.
        statement_.reset();
        throw;
    }
}

} // namespace db
