// Keyed reading. The list holds rowids in order; values are read kChunk rows at
// a time (a rowid range scan when the chunk's rowids lie close together, else
// an IN list) into a bounded cache.
#include "platform/db/KeyedRows.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDataset.h"
#include "platform/db/SqlResult.h"

#include <QSet>

#include <algorithm>

namespace db {

namespace {

// Holds one read transaction over several short statements of one call (the
// probes of a binary search), so that the file is locked and checked once, not
// per statement. Inside a transaction of the caller's it does nothing.
class ReadTransaction
{
public:
    explicit ReadTransaction(Connection& conn) : conn_(conn)
    {
        if (!conn_.inTransaction()) {
            conn_.exec(QStringLiteral("BEGIN"));
            began_ = true;
        }
    }
    ~ReadTransaction()
    {
        // The transaction is asked for again because SQLite may have rolled it back by itself
        // after an error, and a COMMIT would then fail. A transaction found open by the
        // constructor leaves began_ false and stays with its owner.
        if (began_ && conn_.inTransaction()) {
            try {
                conn_.exec(QStringLiteral("COMMIT"));
            } catch (const Error&) {
                // A read-only transaction has nothing to lose; the lock goes with the rollback.
                sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& conn_;
    bool began_ = false;
};

// fetchCell() returns a reference, so an out-of-range slot needs a null that outlives the call.
const QVariant kNull;

} // namespace

KeyedRows::KeyedRows(SqlDataset& ds) : ds_(ds)
{
    const SqlDataset::KeyedSource& src = ds_.src_;
    // A table reads only the fields asked for; other results read whole rows.
    width_ = int(ds_.dataFields().size());
    // With no per-column SQL every slot counts as wanted from the start, so each chunk is
    // complete. Otherwise all slots start as false and loadChunk() switches them on as fields are
    // asked for.
    want_ = QVector<bool>(width_, src.columnSql.isEmpty());
    // The rowid comes first in the result, which is why the readers of this statement shift every
    // data column by one. Its value is bound as parameter 1; readCondition() may add named
    // parameters behind it.
    pointSql_ = QStringLiteral("SELECT ") + src.rowid + QStringLiteral(", ") + src.selectList +
                QStringLiteral(" FROM ") + src.from + QStringLiteral(" WHERE ") + src.rowid +
                QStringLiteral(" = ?") + readCondition();
    orderChanged();
}

void KeyedRows::orderChanged()
{
    const SqlDataset::KeyedSource& src = ds_.src_;
    // The kept keys hold only the slots of the former order, and other slots in them are blank.
    // Left in place, they would be compared as if the blanks were real values.
    keys_.clear();
    orderPointSql_.clear();
    // When either part is lacking, the text stays empty and orderRow() falls back on reading the
    // whole row.
    if (!src.columnSql.isEmpty() && !src.orderParts.isEmpty()) {
        QStringList cols;
        for (const SqlDataset::KeyedSource::Part& p : src.orderParts)
            cols << src.columnSql.value(p.slot);
        orderPointSql_ = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM ") + src.from + QStringLiteral(" WHERE ") + src.rowid +
                         QStringLiteral(" = ?");
    }
}

QString KeyedRows::readCondition() const
{
    const SqlDataset::KeyedSource& src = ds_.src_;
    if (!src.whereInReads || src.where.trimmed().isEmpty()) return QString();
    return QStringLiteral(" AND (") + src.where + QLatin1Char(')');
}

void KeyedRows::bindNamed(Statement& st)
{
    const int n = st.parameterCount();
    for (int i = 1; i <= n; ++i) {
        // A plain '?' has no name and is skipped here, because the caller binds those by position.
        // That lets both kinds stand in one statement.
        if (sqlite3_bind_parameter_name(st.handle(), i)) st.bind(i, ds_.namedParameter(st.parameterName(i)));
    }
}

Connection& KeyedRows::conn()
{
    return ds_.conn();
}

void KeyedRows::reload()
{
    // Cached rows and order keys may both be older than what the reload finds, so both go with it.
    ds_.reloadKeyed();
    cache_.clear();
    keys_.clear();
}

const RowValues* KeyedRows::changed(RowId id) const
{
    if (ds_.changes_.isEmpty()) return nullptr;
    auto ch = ds_.changes_.constFind(id);
    return ch != ds_.changes_.constEnd() ? &ch->values : nullptr;
}

// ---- the list ----------------------------------------------------------------------

void KeyedRows::buildList(QVector<RowId>& out)
{
    // Works in two passes. The scan lists stored rows in SQL order and settles those with a cached
    // change by that change; the second pass adds what the scan could not place, namely cached
    // inserts and, in an ordered list, updated rows under their new keys.
    out.clear();
    const SqlDataset::KeyedSource& src = ds_.src_;
    QVariantList binds;
    bool expressionDone = false;
    const QString where = ds_.whereClause(binds, expressionDone, true);
    const bool needRows = ds_.needsRowFilter(expressionDone);
    // The rowid at the end settles ties, so the sequence is fully determined and agrees with
    // compareOrder(), which placeOrdered() relies on when it searches this list.
    const QString order = src.order.isEmpty() ? src.rowid : src.order + QStringLiteral(", ") + src.rowid;
    const QString sql = QStringLiteral("SELECT ") + src.rowid +
                        (needRows ? QStringLiteral(", ") + src.selectList : QString()) +
                        QStringLiteral(" FROM ") + src.from + where + QStringLiteral(" ORDER BY ") + order;
    // Without order parts there are no key values to place a row by, so an updated row keeps the
    // place where the scan meets it and inserts go to the end.
    const bool positional = src.orderParts.isEmpty();
    const auto& changes = ds_.changes_;
    {
        // The block closes the scan's statement before the second pass, which may run point reads
        // of its own through placeOrdered().
        Statement st(conn(), sql);
        bindParameters(st, binds, [this](const QString& n) { return ds_.namedParameter(n); });
        const int ncols = st.columnCount() - 1;
        const int nslots = width_;
        // Rowids are written straight into the list's buffer, grown by doubling:
        // a million appends one by one cost more than reading them.
        qsizetype n = 0;
        // The former list's length is the first guess, with some room to grow. A list of 10000
        // starts at 10016 and, if that fills up, goes to 20032.
        qsizetype capacity = std::max<qsizetype>(ds_.visible_.size() + 16, 4096);
        out.resize(capacity);
        RowId* buffer = out.data();
        auto push = [&](RowId id) {
            if (n == capacity) {
                capacity *= 2;
                out.resize(capacity);
                // The resize may move the storage, so the raw pointer has to be fetched anew
                // before the next write.
                buffer = out.data();
            }
            buffer[n++] = id;
        };
        sqlite3_stmt* h = st.handle();
        QVector<bool> held(nslots, false);
        QVector<int> heldSlots, missing;
        auto cell = [&](int slot) {
            const int c = src.columnOfSlot.value(slot, -1);
            // Result column 0 is the rowid, hence the shift by one. A slot without a column reads
            // as null.
            return c >= 0 && c < ncols ? st.value(c + 1) : QVariant();
        };
        // One row buffer for the whole pass: only held slots are ever written,
        // and each row overwrites them all before the filter reads.
        RowValues v(needRows ? nslots : 0);
        while (st.step()) {
            const RowId id = sqlite3_column_int64(h, 0);
            if (!changes.isEmpty()) {
                auto ch = changes.constFind(id);
                if (ch != changes.constEnd()) {
                    // The filter is put to the changed values, since the database still holds the
                    // old ones. In an ordered list an updated row is left out here, because its
                    // key may have changed, and the second pass inserts it.
                    if (ch->kind != Dataset::UpdateKind::Delete && positional && ds_.acceptRow(ch->values))
                        push(id);
                    continue;
                }
            }
            if (needRows) {
                // Only the columns the filter has read so far are converted; a
                // row that asks for another gets it and is tested again.
                for (int s : std::as_const(heldSlots))
                    v[s] = cell(s);
                bool accept = ds_.acceptHeldRow(v, held, missing, expressionDone);
                // While something is missing the verdict does not count. If the first row turns
                // out to need slot 2, that slot is read, marked as held and the row tested again;
                // from the next row on slot 2 is filled before the first test, so the repeats soon
                // stop.
                while (!missing.isEmpty()) {
                    for (int s : std::as_const(missing)) {
                        held[s] = true;
                        heldSlots.append(s);
                        v[s] = cell(s);
                    }
                    missing.clear();
                    accept = ds_.acceptHeldRow(v, held, missing, expressionDone);
                }
                if (!accept) continue;
            }
            push(id);
        }
        // Cuts off the unused tail; without this the list would end in meaningless ids.
        out.resize(n);
    }
    for (RowId id : ds_.changeOrder_) {
        const SqlDataset::Change& c = changes[id];
        if (c.kind == Dataset::UpdateKind::Delete) continue;
        if (positional) {
            // Updates were already taken in the scan, so adding them here would list them twice.
            if (c.kind == Dataset::UpdateKind::Insert && ds_.acceptRow(c.values)) out.append(id);
            continue;
        }
        // The SQL condition saw only the stored values, so the changed ones must be tested for
        // scope as well as for the filter.
        if (!ds_.inScope(c.values) || !ds_.acceptRow(c.values)) continue;
        // The list is in order before each insertion and stays so after it, which the binary
        // search for the next changed row needs.
        out.insert(placeOrdered(out, c.values, id), id);
    }
}

// ---- values ------------------------------------------------------------------------

RowValues KeyedRows::fetchRow(int pos)
{
    // Sources are tried from the most current to the most costly: the cached change, the pinned
    // row, the loaded chunk, then a read by rowid. A position outside the list yields id 0.
    const RowId id = ds_.visible_.value(pos);
    if (const RowValues* c = changed(id)) return *c;
    if (const RowValues* r = cache_.pinned(id)) return *r;
    const int index = pos / kChunk;
    if (RowCache::Chunk* c = cache_.chunk(index)) {
        const int i = pos - index * kChunk;
        // A partial chunk lacks some fields and cannot give a whole row. The id is compared
        // because the list may have shifted since the chunk was loaded.
        if (c->complete && c->ids.value(i) == id) return RowValues(c->row(i), c->row(i) + c->width);
    }
    return rowById(id);
}

const QVariant& KeyedRows::fetchCell(int pos, int slot)
{
    // The same row as last time (the fields of the current record are read one by one).
    const int width = width_;
    if (slot < 0 || slot >= width) return kNull;
    const QVector<RowId>& visible = ds_.visible_;
    // memoRow_ points into storage owned by the cache or by the change list. Both generation
    // numbers must be unchanged before it is followed, and the id must still stand at this
    // position; anything that replaces such storage has to move its generation on.
    if (pos == memoPos_ && memoRow_ && memoCacheGen_ == cache_.generation() &&
        memoChangesGen_ == ds_.changesGen_ && visible.value(pos) == memoId_) {
        // No cell map means the row is laid out slot by slot. With a map, a negative entry says
        // the field was not loaded, and the call goes on to load it.
        if (!memoCellOf_) return memoRow_[slot];
        const int c = memoCellOf_->at(slot);
        if (c >= 0) return memoRow_[c];
    }
    const RowId id = visible.value(pos);
    const QVariant* row = nullptr;
    const QVector<int>* cellOf = nullptr;
    if (const RowValues* c = changed(id); c && c->size() == width) row = c->constData();
    if (!row) {
        if (const RowValues* p = cache_.pinned(id); p && p->size() == width) row = p->constData();
    }
    if (!row) {
        const int index = pos / kChunk;
        const int i = pos - index * kChunk;
        RowCache::Chunk* c = cache_.chunk(index);
        // The chunk is read again when it is absent, when another row now stands at this position,
        // or when it was loaded before this field was wanted. After loadChunk() the slot is sure
        // to have a cell.
        if (!c || c->ids.value(i) != id || c->cellOf.at(slot) < 0) c = &loadChunk(index, slot);
        row = c->row(i);
        cellOf = c->complete ? nullptr : &c->cellOf;
    }
    memoPos_ = pos;
    memoId_ = id;
    memoRow_ = row;
    memoCellOf_ = cellOf;
    memoCacheGen_ = cache_.generation();
    memoChangesGen_ = ds_.changesGen_;
    return row[cellOf ? cellOf->at(slot) : slot];
}

RowCache::Chunk& KeyedRows::loadChunk(int index, int slot)
{
    const SqlDataset::KeyedSource& src = ds_.src_;
    const QVector<RowId>& visible = ds_.visible_;
    const int nslots = width_;
    // Wanted fields are only ever added here, so chunks loaded later bring this field along
    // without a second read.
    if (slot >= 0 && slot < want_.size()) want_[slot] = true;
    RowCache::Chunk chunk;
    chunk.complete = !want_.contains(false);
    chunk.cellOf = QVector<int>(nslots, -1);
    for (int sl = 0; sl < nslots; ++sl) {
        // Cells are numbered without gaps. If only slots 1 and 4 are wanted they become cells 0
        // and 1, the width is 2, and row i begins at cell 2*i.
        if (want_[sl]) chunk.cellOf[sl] = chunk.width++;
    }
    const int start = index * kChunk;
    const int end = std::min(start + kChunk, int(visible.size()));
    chunk.ids = visible.mid(start, end - start);
    chunk.cells.resize(qsizetype(chunk.ids.size()) * chunk.width);

    QVector<RowId> sorted;
    sorted.reserve(chunk.ids.size());
    for (RowId id : chunk.ids) {
        // Negative ids are cached inserts with no stored row to read. They keep their place in the
        // chunk with null cells, and a chunk made up of them alone needs no statement.
        if (id >= 0) sorted.append(id);
    }
    if (sorted.isEmpty()) return cache_.putChunk(index, std::move(chunk));
    std::sort(sorted.begin(), sorted.end());
    // Where each rowid goes: by offset when the chunk's rowids run on without gaps.
    const bool dense =
        sorted.last() - sorted.first() + 1 == chunk.ids.size() && sorted.size() == chunk.ids.size();
    QHash<RowId, int> place;
    if (!dense) {
        for (int i = 0; i < chunk.ids.size(); ++i)
            place.insert(chunk.ids[i], i);
    }

    // The columns: the fields wanted (a table), or the whole select list.
    QVector<int> columnOf(nslots, -1);
    QString select;
    if (src.columnSql.isEmpty()) {
        select = src.selectList;
        columnOf = src.columnOfSlot;
    } else {
        QStringList cols;
        for (int sl = 0; sl < nslots; ++sl) {
            if (want_[sl]) {
                columnOf[sl] = int(cols.size());
                cols << src.columnSql[sl];
            }
        }
        select = cols.isEmpty() ? QStringLiteral("NULL") : cols.join(QStringLiteral(", "));
    }
    const qint64 span = sorted.last() - sorted.first() + 1;
    // A range may also read rows foreign to the chunk, so it is used only while they stay few. For
    // 100 rowids a span of up to 216 is read as a range, and 217 goes to the IN list.
    const bool range = span <= 2 * qint64(sorted.size()) + 16;
    QString sql = QStringLiteral("SELECT ") + src.rowid + QStringLiteral(", ") + select +
                  QStringLiteral(" FROM ") + src.from + QStringLiteral(" WHERE ") + src.rowid;
    if (range) {
        sql += QStringLiteral(" BETWEEN ? AND ?");
    } else {
        // The list has kChunk marks however few ids there are, so the SQL text stays the same for
        // a given set of columns and statements_ can find it again.
        QString marks = QStringLiteral("?");
        for (int i = 1; i < kChunk; ++i)
            marks += QStringLiteral(",?");
        sql += QStringLiteral(" IN (") + marks + QLatin1Char(')');
    }
    sql += readCondition();
    Statement& st = statements_.get(conn(), sql);
    ResetGuard reset(st);
    if (range) {
        st.bind(1, sorted.first());
        st.bind(2, sorted.last());
    } else {
        // Spare marks repeat the first id; a value named twice in an IN list does not return its
        // row twice.
        for (int i = 0; i < kChunk; ++i)
            st.bind(i + 1, i < sorted.size() ? sorted[i] : sorted[0]);
    }
    if (ds_.src_.whereInReads) bindNamed(st);
    const int ncols = st.columnCount() - 1;
    // Which result column fills which cell, worked out once for the chunk.
    QVector<QPair<int, int>> fill; // (cell, column)
    for (int sl = 0; sl < nslots; ++sl) {
        const int c = columnOf.value(sl, -1);
        if (chunk.cellOf[sl] >= 0 && c >= 0 && c < ncols) fill.append({chunk.cellOf[sl], c + 1});
    }
    const qint64 first = sorted.first();
    const qsizetype count = chunk.ids.size();
    const qint64* ids = chunk.ids.constData();
    QVariant* cells = chunk.cells.data();
    sqlite3_stmt* h = st.handle();
    while (st.step()) {
        const RowId id = sqlite3_column_int64(h, 0);
        qsizetype i = -1;
        if (dense) {
            i = id - first;
            if (i < 0 || i >= count) continue;
            // For list ids 12, 10, 11 the rowid 10 has offset 0, where 12 stands, so it is looked
            // up and goes to index 1. When the list runs in rowid order the offset is right at
            // once.
            if (ids[i] != id) // dense in value but not in list order
                i = chunk.ids.indexOf(id);
        } else {
            i = place.value(id, -1);
        }
        // The range brought in a rowid that is not in this chunk.
        if (i < 0) continue;
        QVariant* row = cells + i * chunk.width;
        for (const auto& [cell, column] : std::as_const(fill))
            row[cell] = columnValue(h, column);
    }
    // A listed row that the statement did not return keeps null cells, so it shows as blank.
    return cache_.putChunk(index, std::move(chunk));
}

bool KeyedRows::readRow(RowId id, RowValues& out)
{
    Statement& st = statements_.get(conn(), pointSql_);
    ResetGuard reset(st);
    st.bind(1, id);
    if (ds_.src_.whereInReads) bindNamed(st);
    // No row comes back when the rowid is gone or no longer meets the read condition; out is then
    // left untouched and the caller decides what to show.
    if (!st.step()) return false;
    const int ncols = st.columnCount() - 1;
    out = RowValues(width_);
    for (int s = 0; s < width_; ++s) {
        const int c = ds_.src_.columnOfSlot.value(s, -1);
        if (c >= 0 && c < ncols) out[s] = st.value(c + 1);
    }
    return true;
}

RowValues KeyedRows::rowById(RowId id)
{
    if (const RowValues* c = changed(id)) return *c;
    if (const RowValues* r = cache_.pinned(id)) return *r;
    RowValues v;
    if (!readRow(id, v)) v = RowValues(width_); // deleted at another workstation: blank until refresh
    // The blank row is pinned too, so repeated reads of a vanished row do not go back to the
    // database.
    cache_.pin(id, v);
    return v;
}

void KeyedRows::forget(RowId id)
{
    // All three stores are keyed by or contain this rowid, and a copy left in one of them would
    // still be served after the others were cleared.
    cache_.unpin(id);
    cache_.dropChunksWith(id);
    keys_.remove(id);
}

void KeyedRows::remember(RowId id, const RowValues& values)
{
    // Chunks holding the old values go, and the new ones are pinned. The order key is dropped as
    // well, or a search could later place the row by its former key.
    cache_.dropChunksWith(id);
    cache_.pin(id, values);
    keys_.remove(id);
}

// ---- order and searching -------------------------------------------------------------

RowValues KeyedRows::probeRow(int pos)
{
    // During an edit or insert the dataset itself says which row stands at a position, so the
    // search goes through rowAt() and not straight to the list.
    if (ds_.state() == Dataset::State::Edit || ds_.state() == Dataset::State::Insert) return ds_.rowAt(pos);
    return orderRow(ds_.visible_.value(pos));
}

RowValues KeyedRows::orderRow(RowId id)
{
    if (const RowValues* c = changed(id)) return *c;
    if (const RowValues* r = cache_.pinned(id)) return *r;
    auto k = keys_.constFind(id);
    if (k != keys_.constEnd()) return *k;
    // Beyond this point only the order fields are read. The row returned may therefore have every
    // other slot blank and is fit for comparing keys, not for showing.
    if (orderPointSql_.isEmpty()) return rowById(id);
    const auto& parts = ds_.src_.orderParts;
    RowValues v(width_);
    {
        Statement& st = statements_.get(conn(), orderPointSql_);
        ResetGuard reset(st);
        st.bind(1, id);
        // If the row is gone the key stays blank, and it is kept in that form like any other.
        if (st.step()) {
            for (int i = 0; i < parts.size(); ++i)
                v[parts[i].slot] = columnValue(st.handle(), i);
        }
    }
    if (keys_.size() >= 8192) // the upper levels of the searches come back at once
        keys_.clear();
    keys_.insert(id, v);
    return v;
}

// Gives a full order: 0 comes back only for equal keys with the same id. Stored rows of one key
// run by rising rowid, while cached inserts run by falling id, so -1 stands before -2.
int KeyedRows::compareOrder(const RowValues& a, RowId ida, const RowValues& b, RowId idb) const
{
    for (const SqlDataset::KeyedSource::Part& p : ds_.src_.orderParts) {
        const int c = Dataset::compareStored(a.value(p.slot), b.value(p.slot), p.polish);
        if (c != 0) return c;
    }
    if (ida == idb) return 0;
    const bool ta = ida < 0;
    const bool tb = idb < 0;
    if (ta != tb) return ta ? 1 : -1; // cached inserts after stored rows of the same key
    if (ta) return ida > idb ? -1 : 1;
    return ida < idb ? -1 : 1;
}

// Finds where the row belongs in a list already sorted by compareOrder(). With keys 10, 20, 30,
// 40, 50 and a new 35, the last row is greater, the middle one (30) moves lo to 3, then 40 sets hi
// to 3, and the row goes in at 3, before 40.
int KeyedRows::placeOrdered(const QVector<RowId>& list, const RowValues& values, RowId id)
{
    const int n = int(list.size());
    if (n == 0) return 0;
    // Appending in key order is the common case: one comparison.
    if (compareOrder(values, id, orderRow(list.last()), list.last()) > 0) return n;
    ReadTransaction read(conn());
    int lo = 0;
    // The comparison with the last row has shown that the place is not behind it, so n itself need
    // not be searched.
    int hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareOrder(values, id, orderRow(list[mid]), list[mid]) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Compares only the first count order fields. The row is read by slot but the keys by their
// position in the order, so keys must be given in that sequence.
int KeyedRows::compareKeys(const RowValues& row, const RowValues& keys, int count) const
{
    const auto& parts = ds_.src_.orderParts;
    for (int i = 0; i < count && i < parts.size(); ++i) {
        const int c = Dataset::compareStored(row.value(parts[i].slot), keys.value(i), parts[i].polish);
        if (c != 0) return c;
    }
    return 0;
}

// Returns the first position whose key is not less than the one sought, or the list's length when
// all are less. For keys 3, 5, 5, 8 and a search for 5, hi goes to 2 and then 1, lo moves to 1,
// and the first 5 is returned. The list must be sorted by the order fields.
int KeyedRows::lowerBound(const RowValues& keys, int count)
{
    ReadTransaction read(conn());
    int lo = 0;
    int hi = int(ds_.visible_.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareKeys(probeRow(mid), keys, count) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool KeyedRows::matchesOverlay(const RowValues& values, const QList<Field*>& fields, const RowValues& keys,
                               LocateOptions options) const
{
    // Fields and keys run side by side, and one mismatch rejects the row.
    for (int i = 0; i < fields.size(); ++i) {
        if (!Dataset::matchesKey(values.value(SqlDataset::slotOf(*fields[i])), keys[i], fields[i]->type(),
                                 options))
            return false;
    }
    return true;
}

std::optional<int> KeyedRows::findRecord(const QList<Field*>& fields, const RowValues& keys,
                                         LocateOptions options)
{
    // The result has three meanings: a position, -1 when no row matches, and no value when neither
    // search here applies and the caller has to find the row in another way.
    const SqlDataset::KeyedSource& src = ds_.src_;
    const QVector<RowId>& visible = ds_.visible_;
    const int k = int(fields.size());
    bool allColumns = true;
    for (const Field* f : fields)
        allColumns = allColumns && f->kind() == Field::Kind::Data &&
                     !src.writeColumn.value(SqlDataset::slotOf(*f)).isEmpty();

    // Keys that are the first fields of the order: a binary search.
    bool prefix = k <= src.orderParts.size() && !options.caseInsensitive;
    for (int i = 0; prefix && i < k; ++i) {
        const Field* f = fields[i];
        prefix = f->kind() == Field::Kind::Data && SqlDataset::slotOf(*f) == src.orderParts[i].slot;
        if (prefix && isStringType(f->type())) {
            const bool blank = keys[i].isNull() || keys[i].toString().isEmpty();
            // A partial key works only on the last field. An earlier one would match several key
            // values, and the fields after it are not sorted across them. The polish order is left
            // out as well, since matches of a prefix need not lie together from the lower bound
            // on.
            const bool partialHere = options.partialKey && (i != k - 1 || src.orderParts[i].polish);
            prefix = !blank && !partialHere;
        }
    }
    if (prefix) {
        const int p = lowerBound(keys, k);
        // The lower bound may be a greater key: with 10 and 20 in the list a search for 15 lands
        // on 20. The row must therefore still be tested.
        if (p < visible.size() && matchesOverlay(probeRow(p), fields, keys, options)) return p;
        return -1;
    }
    if (!allColumns || visible.size() < 512) return std::nullopt;

    // A large list: the database finds the candidates, the list gives the first of them.
    QStringList conds;
    QVariantList binds;
    for (int i = 0; i < k; ++i) {
        const Field* f = fields[i];
        const QString col = src.columnPrefix + src.writeColumn.value(SqlDataset::slotOf(*f));
        const QVariant& key = keys[i];
        if (key.isNull()) {
            // In SQL a comparison with a bound null holds for no row, so null needs a condition of
            // its own.
            conds << col + QStringLiteral(" IS NULL");
        } else if (isStringType(f->type())) {
            const bool blank = key.toString().isEmpty();
            if (blank) {
                // Every text begins with the empty one, so a blank partial key sets no condition.
                // An exact blank key accepts both stored forms, null and ''.
                if (!options.partialKey) conds << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
                continue;
            }
            const QString c = options.caseInsensitive ? QStringLiteral("upper(%1)").arg(col) : col;
            const QString v = options.caseInsensitive ? key.toString().toUpper() : key.toString();
            if (options.partialKey) {
                // The key is bound twice, once for its length and once for the comparison. With
                // 'AB' the first two characters of 'ABC' match. Characters such as '%' and '_'
                // have no special meaning here, as they would with LIKE.
                conds << QStringLiteral("substr(%1, 1, length(?)) = ?").arg(c);
                binds << v << v;
            } else {
                conds << c + QStringLiteral(" = ?");
                binds << v;
            }
        } else {
            conds << col + QStringLiteral(" = ?");
            binds << key;
        }
    }
    // The query has neither the dataset's filter nor its order, so it may return rows that are not
    // in the list. Walking the list afterwards supplies both.
    QSet<RowId> candidates;
    {
        Statement st(conn(),
                     QStringLiteral("SELECT ") + src.rowid + QStringLiteral(" FROM ") + src.from +
                         (conds.isEmpty() ? QString()
                                          : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "))));
        bindParameters(st, binds, {});
        while (st.step())
            candidates.insert(st.int64(0));
    }
    for (int pos = 0; pos < visible.size(); ++pos) {
        const RowId id = visible[pos];
        // The database answered from the stored values, which a cached change has replaced. Such a
        // row is judged by its new values alone, even when its id is among the candidates.
        if (const RowValues* c = changed(id)) {
            if (matchesOverlay(*c, fields, keys, options)) return pos;
            continue;
        }
        if (candidates.contains(id)) return pos;
    }
    return -1;
}

} // namespace db
