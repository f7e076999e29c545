// Reading, writing back and caching changes of the SQL-backed datasets. The
// list of a keyed dataset holds rowids in order; values are read 256 rows at a
// time (a rowid range scan when the chunk's rowids lie close together, else an
// IN list) into a bounded cache. Cached changes overlay the stored rows: they
// take the place the order gives them, and reads see them before they are applied.
#include "platform/db/SqlDataset.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"
#include "platform/db/SqlResult.h"
#include "platform/db/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace db {

namespace {

constexpr int kChunk = 512;
// Joins the parts of a key in a lock; a control character never found in data.
constexpr QChar kKeySeparator(0x1F);

// Resets a reused statement whatever happens, so that it holds no read lock.
struct ResetOnExit
{
    Statement& st;
    ~ResetOnExit() { st.reset(); }
};

// A column of the current row in the stored form (what Statement::value gives),
// read here without a call per value: chunks read thousands of them.
inline QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QByteArray(p, sqlite3_column_bytes(st, i));
    }
    default:
        return QVariant();
    }
}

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

// Binds a stored value; the common types without the general conversion.
void bindStored(Statement& st, int i, const QVariant& v)
{
    sqlite3_stmt* h = st.handle();
    int rc = SQLITE_OK;
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(h, i);
        break;
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(h, i, *static_cast<const qint64*>(v.constData()));
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(h, i, *static_cast<const double*>(v.constData()));
        break;
    case QMetaType::QString: {
        const QByteArray u = static_cast<const QString*>(v.constData())->toUtf8();
        rc = sqlite3_bind_text(h, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        st.bind(i, v);
        return;
    }
    if (rc != SQLITE_OK) throwEngineError(sqlite3_db_handle(h), rc, QStringLiteral("bind"));
}

} // namespace

SqlDataset::SqlDataset() = default;

SqlDataset::~SqlDataset()
{
    try {
        close();
    } catch (...) {
    }
    if (!joinedSession_.isEmpty()) {
        if (Session* s = Session::find(joinedSession_)) s->removeDataset(this);
    }
}

void SqlDataset::setDatabaseName(const QString& name)
{
    checkInactive("zmienić bazy danych");
    databaseName_ = name;
}

void SqlDataset::setSessionName(const QString& name)
{
    checkInactive("zmienić sesji");
    sessionName_ = name;
}

QString SqlDataset::sessionName() const
{
    if (!sessionName_.isEmpty()) return sessionName_;
    if (db_) return db_->sessionName();
    if (Database* d = lookupDatabase()) return d->sessionName();
    return QString();
}

void SqlDataset::setUnidirectional(bool on)
{
    checkInactive("zmienić trybu czytania");
    unidirectional_ = on;
}

bool SqlDataset::canModify() const
{
    return isActive() && mode_ == Mode::Keyed && !src_.table.isEmpty();
}

Connection& SqlDataset::conn()
{
    if (!db_) fail(QStringLiteral("Zbiór danych %1 nie jest otwarty").arg(displayName()));
    return db_->connection();
}

Database* SqlDataset::lookupDatabase() const
{
    return sessionName_.isEmpty() ? Database::find(databaseName_)
                                  : Database::find(databaseName_, sessionName_);
}

Database& SqlDataset::resolveDatabase()
{
    Database* d = lookupDatabase();
    if (!d) fail(QStringLiteral("Brak bazy danych %1 (zbiór danych %2)").arg(databaseName_, displayName()));
    if (!d->isOpen()) d->open();
    db_ = d;
    QString session = sessionName_.isEmpty() ? d->sessionName() : sessionName_;
    Session* s = nullptr;
    if (session.isEmpty()) {
        // Without a session name the dataset belongs to the default session, so
        // that closing its database (which asks the sessions) closes it too.
        session = QStringLiteral("Default");
        s = Session::find(session);
        if (!s) {
            static Session* const fallback = new Session(session); // lives as long as the process
            s = fallback;
        }
    } else {
        s = Session::find(session);
    }
    if (s) {
        s->addDataset(this);
        joinedSession_ = session;
    }
    return *d;
}

QVariant SqlDataset::namedParameter(const QString& name)
{
    fail(QStringLiteral("Nieznany parametr :%1 w zbiorze danych %2").arg(name, displayName()));
}

// ---- starting ---------------------------------------------------------------------

void SqlDataset::startKeyed(KeyedSource source)
{
    mode_ = Mode::Keyed;
    src_ = std::move(source);
    cache_.clear();
    statements_.clear();
    insertStatement_ = nullptr;
    // A table reads only the fields asked for; other results read whole rows.
    width_ = int(dataFields().size());
    want_ = QVector<bool>(width_, src_.columnSql.isEmpty());
    pointSql_ = QStringLiteral("SELECT ") + src_.rowid + QStringLiteral(", ") + src_.selectList +
                QStringLiteral(" FROM ") + src_.from + QStringLiteral(" WHERE ") + src_.rowid +
                QStringLiteral(" = ?");
    setOrder(src_.order, src_.orderParts);
    insertSql_.clear();
    if (!src_.table.isEmpty()) {
        QStringList cols, marks;
        for (const QString& c : src_.writeColumn) {
            if (c.isEmpty()) continue;
            cols << c;
            marks << QStringLiteral("?");
        }
        if (!cols.isEmpty())
            insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoteIdentifier(src_.table), cols.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", ")));
        else
            src_.table.clear();
    }
}

void SqlDataset::setOrder(const QString& order, const QVector<KeyedSource::Part>& parts)
{
    src_.order = order;
    src_.orderParts = parts;
    keys_.clear();
    orderPointSql_.clear();
    if (!src_.columnSql.isEmpty() && !parts.isEmpty()) {
        QStringList cols;
        for (const KeyedSource::Part& p : parts)
            cols << src_.columnSql.value(p.slot);
        orderPointSql_ = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM ") + src_.from + QStringLiteral(" WHERE ") + src_.rowid +
                         QStringLiteral(" = ?");
    }
}

void SqlDataset::startWhole(QVector<RowValues> rows)
{
    mode_ = Mode::Whole;
    whole_ = std::move(rows);
    // Fresh ids at every open, so that a bookmark of an earlier result is invalid.
    wholeBase_ = nextWholeBase_;
    nextWholeBase_ += whole_.size() + 1;
}

void SqlDataset::startForward(std::unique_ptr<Statement> statement, QVector<int> columnOfSlot, bool pending)
{
    mode_ = Mode::Forward;
    forward_ = std::move(statement);
    forwardColumns_ = std::move(columnOfSlot);
    forwardPending_ = pending;
    forwardLive_ = false;
    forwardColumnCount_ = forward_ ? forward_->columnCount() : 0;
}

void SqlDataset::doClose()
{
    releaseLocks();
    changes_.clear();
    changeOrder_.clear();
    renamed_.clear();
    cache_.clear();
    keys_.clear();
    statements_.clear();
    insertStatement_ = nullptr;
    forward_.reset();
    forwardRow_.clear();
    forwardPending_ = false;
    forwardLive_ = false;
    whole_.clear();
    changed();
    if (!joinedSession_.isEmpty()) {
        if (Session* s = Session::find(joinedSession_)) s->removeDataset(this);
        joinedSession_.clear();
    }
    db_ = nullptr;
}

void SqlDataset::discardCache()
{
    if (mode_ == Mode::Keyed) {
        cache_.clear();
        keys_.clear();
    } else if (mode_ == Mode::Whole)
        whole_ = reloadWhole();
}

// ---- reading ----------------------------------------------------------------------

QString SqlDataset::whereClause(QVariantList& binds, bool& expressionDone, bool withFilter)
{
    QStringList conds;
    if (!src_.where.trimmed().isEmpty()) conds << QLatin1Char('(') + src_.where + QLatin1Char(')');
    scopeSql(conds, binds);
    expressionDone = false;
    if (withFilter && isFiltered() && !filterExpression().isEmpty()) {
        QVariantList filterBinds;
        try {
            const QString sql = filterExpression().toSql(filterBinds, [this](const QString& name) {
                const Field* f = findField(name);
                if (!f || f->kind() != Field::Kind::Data || src_.writeColumn.value(slotOf(*f)).isEmpty())
                    throw Error(QStringLiteral("no column"));
                return src_.columnPrefix + src_.writeColumn.value(slotOf(*f));
            });
            // More values than a statement may bind: the engine would refuse it.
            if (binds.size() + filterBinds.size() + kChunk >
                sqlite3_limit(conn().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1))
                throw Error(QStringLiteral("too many values"));
            conds << QLatin1Char('(') + sql + QLatin1Char(')');
            binds += filterBinds;
            expressionDone = true;
        } catch (const Error&) {
            // Evaluated on each row in memory instead.
        }
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

void SqlDataset::buildList(QVector<RowId>& out)
{
    out.clear();
    if (mode_ == Mode::Whole) {
        for (int i = 0; i < whole_.size(); ++i) {
            if (acceptRow(whole_[i])) out.append(wholeBase_ + i);
        }
        return;
    }
    if (mode_ != Mode::Keyed) return;
    QVariantList binds;
    bool expressionDone = false;
    const QString where = whereClause(binds, expressionDone, true);
    const bool needRows = needsRowFilter(expressionDone);
    const QString order = src_.order.isEmpty() ? src_.rowid : src_.order + QStringLiteral(", ") + src_.rowid;
    const QString sql = QStringLiteral("SELECT ") + src_.rowid +
                        (needRows ? QStringLiteral(", ") + src_.selectList : QString()) +
                        QStringLiteral(" FROM ") + src_.from + where + QStringLiteral(" ORDER BY ") + order;
    const bool positional = src_.orderParts.isEmpty();
    {
        Statement st(conn(), sql);
        bindParameters(st, binds, [this](const QString& n) { return namedParameter(n); });
        const int ncols = st.columnCount() - 1;
        const int nslots = int(dataFields().size());
        // Rowids are written straight into the list's buffer, grown by doubling:
        // a million appends one by one cost more than reading them.
        qsizetype n = 0;
        qsizetype capacity = std::max<qsizetype>(visible_.size() + 16, 4096);
        out.resize(capacity);
        RowId* buffer = out.data();
        auto push = [&](RowId id) {
            if (n == capacity) {
                capacity *= 2;
                out.resize(capacity);
                buffer = out.data();
            }
            buffer[n++] = id;
        };
        sqlite3_stmt* h = st.handle();
        while (st.step()) {
            const RowId id = sqlite3_column_int64(h, 0);
            if (!changes_.isEmpty()) {
                auto ch = changes_.constFind(id);
                if (ch != changes_.constEnd()) {
                    if (ch->kind != UpdateKind::Delete && positional && acceptRow(ch->values)) push(id);
                    continue;
                }
            }
            if (needRows) {
                const QVector<QVariant> raw = readRow(st, 1, ncols);
                RowValues v(nslots);
                for (int s = 0; s < nslots; ++s)
                    v[s] = raw.value(src_.columnOfSlot.value(s));
                if (!acceptRow(v, expressionDone)) continue;
            }
            push(id);
        }
        out.resize(n);
    }
    for (RowId id : changeOrder_) {
        const Change& c = changes_[id];
        if (c.kind == UpdateKind::Delete) continue;
        if (positional) {
            if (c.kind == UpdateKind::Insert && acceptRow(c.values)) out.append(id);
            continue;
        }
        if (!inScope(c.values) || !acceptRow(c.values)) continue;
        out.insert(placeOrdered(out, c.values, id), id);
    }
}

RowValues SqlDataset::fetchRow(int pos)
{
    switch (mode_) {
    case Mode::Forward:
        return forwardLive_ ? readForwardRow() : forwardRow_;
    case Mode::Whole:
        return whole_.value(visible_.value(pos) - wholeBase_, RowValues(dataFields().size()));
    case Mode::Keyed:
        break;
    }
    const RowId id = visible_.value(pos);
    if (!changes_.isEmpty()) {
        auto ch = changes_.constFind(id);
        if (ch != changes_.constEnd()) return ch->values;
    }
    if (const RowValues* r = cache_.pinned(id)) return *r;
    const int index = pos / kChunk;
    if (RowCache::Chunk* c = cache_.chunk(index)) {
        const int i = pos - index * kChunk;
        if (c->complete && c->ids.value(i) == id) return RowValues(c->row(i), c->row(i) + c->width);
    }
    return rowById(id);
}

const QVariant& SqlDataset::fetchCell(int pos, int slot)
{
    static const QVariant null;
    if (mode_ == Mode::Forward) {
        if (!forwardLive_) return slot >= 0 && slot < forwardRow_.size() ? forwardRow_.at(slot) : null;
        const int c = slot >= 0 && slot < forwardColumns_.size() ? forwardColumns_.at(slot) : -1;
        if (c >= 0 && c < forwardColumnCount_)
            forwardCell_ = columnValue(forward_->handle(), c);
        else
            forwardCell_.clear();
        return forwardCell_;
    }
    if (mode_ == Mode::Whole) {
        const qint64 i = visible_.value(pos) - wholeBase_;
        if (i < 0 || i >= whole_.size() || slot < 0 || slot >= std::as_const(whole_)[i].size()) return null;
        return std::as_const(whole_)[i].at(slot);
    }
    // The same row as last time (the fields of the current record are read one by one).
    const int width = width_;
    if (slot < 0 || slot >= width) return null;
    if (pos == memoPos_ && memoRow_ && memoCacheGen_ == cache_.generation() &&
        memoChangesGen_ == changesGen_ && visible_.value(pos) == memoId_) {
        if (!memoCellOf_) return memoRow_[slot];
        const int c = memoCellOf_->at(slot);
        if (c >= 0) return memoRow_[c];
    }
    const RowId id = visible_.value(pos);
    const QVariant* row = nullptr;
    const QVector<int>* cellOf = nullptr;
    if (!changes_.isEmpty()) {
        auto ch = changes_.constFind(id);
        if (ch != changes_.constEnd() && ch->values.size() == width) row = ch->values.constData();
    }
    if (!row) {
        if (const RowValues* p = cache_.pinned(id); p && p->size() == width) row = p->constData();
    }
    if (!row) {
        const int index = pos / kChunk;
        const int i = pos - index * kChunk;
        RowCache::Chunk* c = cache_.chunk(index);
        if (!c || c->ids.value(i) != id || c->cellOf.at(slot) < 0) c = &loadChunk(index, slot);
        row = c->row(i);
        cellOf = c->complete ? nullptr : &c->cellOf;
    }
    memoPos_ = pos;
    memoId_ = id;
    memoRow_ = row;
    memoCellOf_ = cellOf;
    memoCacheGen_ = cache_.generation();
    memoChangesGen_ = changesGen_;
    return row[cellOf ? cellOf->at(slot) : slot];
}

RowCache::Chunk& SqlDataset::loadChunk(int index, int slot)
{
    const int nslots = int(dataFields().size());
    if (slot >= 0 && slot < want_.size()) want_[slot] = true;
    RowCache::Chunk chunk;
    chunk.complete = !want_.contains(false);
    chunk.cellOf = QVector<int>(nslots, -1);
    for (int sl = 0; sl < nslots; ++sl) {
        if (want_[sl]) chunk.cellOf[sl] = chunk.width++;
    }
    const int start = index * kChunk;
    const int end = std::min(start + kChunk, int(visible_.size()));
    chunk.ids = visible_.mid(start, end - start);
    chunk.cells.resize(qsizetype(chunk.ids.size()) * chunk.width);

    QVector<RowId> sorted;
    sorted.reserve(chunk.ids.size());
    for (RowId id : chunk.ids) {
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
    if (src_.columnSql.isEmpty()) {
        select = src_.selectList;
        columnOf = src_.columnOfSlot;
    } else {
        QStringList cols;
        for (int sl = 0; sl < nslots; ++sl) {
            if (want_[sl]) {
                columnOf[sl] = int(cols.size());
                cols << src_.columnSql[sl];
            }
        }
        select = cols.isEmpty() ? QStringLiteral("NULL") : cols.join(QStringLiteral(", "));
    }
    const qint64 span = sorted.last() - sorted.first() + 1;
    const bool range = span <= 2 * qint64(sorted.size()) + 16;
    QString sql = QStringLiteral("SELECT ") + src_.rowid + QStringLiteral(", ") + select +
                  QStringLiteral(" FROM ") + src_.from + QStringLiteral(" WHERE ") + src_.rowid;
    if (range) {
        sql += QStringLiteral(" BETWEEN ? AND ?");
    } else {
        QString marks = QStringLiteral("?");
        for (int i = 1; i < kChunk; ++i)
            marks += QStringLiteral(",?");
        sql += QStringLiteral(" IN (") + marks + QLatin1Char(')');
    }
    Statement& st = cachedStatement(sql);
    ResetOnExit reset{st};
    if (range) {
        st.bind(1, sorted.first());
        st.bind(2, sorted.last());
    } else {
        for (int i = 0; i < kChunk; ++i)
            st.bind(i + 1, i < sorted.size() ? sorted[i] : sorted[0]);
    }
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
            if (ids[i] != id) // dense in value but not in list order
                i = chunk.ids.indexOf(id);
        } else {
            i = place.value(id, -1);
        }
        if (i < 0) continue;
        QVariant* row = cells + i * chunk.width;
        for (const auto& [cell, column] : std::as_const(fill))
            row[cell] = columnValue(h, column);
    }
    return cache_.putChunk(index, std::move(chunk));
}

bool SqlDataset::readRowFromDb(RowId id, RowValues& out)
{
    Statement& st = cachedStatement(pointSql_);
    ResetOnExit reset{st};
    st.bind(1, id);
    if (!st.step()) return false;
    const int ncols = st.columnCount() - 1;
    const int nslots = int(dataFields().size());
    out = RowValues(nslots);
    for (int s = 0; s < nslots; ++s) {
        const int c = src_.columnOfSlot.value(s, -1);
        if (c >= 0 && c < ncols) out[s] = st.value(c + 1);
    }
    return true;
}

RowValues SqlDataset::rowById(RowId id)
{
    if (!changes_.isEmpty()) {
        auto ch = changes_.constFind(id);
        if (ch != changes_.constEnd()) return ch->values;
    }
    if (const RowValues* r = cache_.pinned(id)) return *r;
    RowValues v;
    if (!readRowFromDb(id, v))
        v = RowValues(dataFields().size()); // deleted at another workstation: blank until refresh
    cache_.pin(id, v);
    return v;
}

RowValues SqlDataset::probeRow(int pos)
{
    if (mode_ != Mode::Keyed || state() == State::Edit || state() == State::Insert) return rowAt(pos);
    return orderRow(visible_.value(pos));
}

RowValues SqlDataset::orderRow(RowId id)
{
    if (!changes_.isEmpty()) {
        auto ch = changes_.constFind(id);
        if (ch != changes_.constEnd()) return ch->values;
    }
    if (const RowValues* r = cache_.pinned(id)) return *r;
    auto k = keys_.constFind(id);
    if (k != keys_.constEnd()) return *k;
    if (orderPointSql_.isEmpty()) return rowById(id);
    RowValues v(width_);
    {
        Statement& st = cachedStatement(orderPointSql_);
        ResetOnExit reset{st};
        st.bind(1, id);
        if (st.step()) {
            for (int i = 0; i < src_.orderParts.size(); ++i)
                v[src_.orderParts[i].slot] = columnValue(st.handle(), i);
        }
    }
    if (keys_.size() >= 8192) // the upper levels of the searches come back at once
        keys_.clear();
    keys_.insert(id, v);
    return v;
}

void SqlDataset::forget(RowId id)
{
    cache_.unpin(id);
    cache_.dropChunksWith(id);
    keys_.remove(id);
}

void SqlDataset::remember(RowId id, const RowValues& values)
{
    cache_.dropChunksWith(id);
    cache_.pin(id, values);
    keys_.remove(id);
}

Statement& SqlDataset::cachedStatement(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) it = statements_.insert(sql, std::make_shared<Statement>(conn(), sql));
    return **it;
}

RowValues SqlDataset::readForwardRow()
{
    const int nslots = int(dataFields().size());
    const int ncols = forward_->columnCount();
    RowValues v(nslots);
    for (int s = 0; s < nslots; ++s) {
        const int c = forwardColumns_.value(s, -1);
        if (c >= 0 && c < ncols) v[s] = forward_->value(c);
    }
    return v;
}

bool SqlDataset::forwardNext()
{
    if (!forward_) return false;
    forwardLive_ = false;
    try {
        for (;;) {
            if (forwardPending_) {
                forwardPending_ = false;
            } else if (!forward_->step()) {
                forward_.reset(); // the statement goes as soon as the scan ends
                return false;
            }
            if (!needsRowFilter(false)) {
                forwardLive_ = true; // fields read straight from the statement
                return true;
            }
            RowValues v = readForwardRow();
            if (acceptRow(v)) {
                forwardRow_ = std::move(v);
                return true;
            }
        }
    } catch (...) {
        forward_.reset();
        throw;
    }
}

// ---- order and searching ----------------------------------------------------------

int SqlDataset::compareOrder(const RowValues& a, RowId ida, const RowValues& b, RowId idb) const
{
    for (const KeyedSource::Part& p : src_.orderParts) {
        const int c = compareStored(a.value(p.slot), b.value(p.slot), p.polish);
        if (c != 0) return c;
    }
    if (ida == idb) return 0;
    const bool ta = ida < 0;
    const bool tb = idb < 0;
    if (ta != tb) return ta ? 1 : -1; // cached inserts after stored rows of the same key
    if (ta) return ida > idb ? -1 : 1;
    return ida < idb ? -1 : 1;
}

int SqlDataset::placeOrdered(const QVector<RowId>& list, const RowValues& values, RowId id)
{
    const int n = int(list.size());
    if (n == 0) return 0;
    // Appending in key order is the common case: one comparison.
    if (compareOrder(values, id, orderRow(list.last()), list.last()) > 0) return n;
    ReadTransaction read(conn());
    int lo = 0;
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

int SqlDataset::placeRecord(RowId id, const RowValues& values, int oldPos)
{
    if (mode_ != Mode::Keyed) return Dataset::placeRecord(id, values, oldPos);
    if (!inScope(values) || (filterActive() && !acceptRow(values))) return -1;
    if (src_.orderParts.isEmpty()) return std::min(oldPos, int(visible_.size()));
    return placeOrdered(visible_, values, id);
}

int SqlDataset::compareKeys(const RowValues& row, const RowValues& keys, int count) const
{
    for (int i = 0; i < count && i < src_.orderParts.size(); ++i) {
        const KeyedSource::Part& p = src_.orderParts[i];
        const int c = compareStored(row.value(p.slot), keys.value(i), p.polish);
        if (c != 0) return c;
    }
    return 0;
}

int SqlDataset::lowerBound(const RowValues& keys, int count)
{
    std::optional<ReadTransaction> read;
    if (mode_ == Mode::Keyed) read.emplace(conn());
    int lo = 0;
    int hi = int(visible_.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareKeys(probeRow(mid), keys, count) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool SqlDataset::matchesOverlay(const RowValues& values, const QList<Field*>& fields, const RowValues& keys,
                                LocateOptions options) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (!matchesKey(values.value(slotOf(*fields[i])), keys[i], fields[i]->type(), options)) return false;
    }
    return true;
}

int SqlDataset::findRecord(const QList<Field*>& fields, const RowValues& keys, LocateOptions options)
{
    if (mode_ != Mode::Keyed || state() == State::Edit || state() == State::Insert)
        return Dataset::findRecord(fields, keys, options);
    const int k = int(fields.size());
    bool allColumns = true;
    for (const Field* f : fields)
        allColumns =
            allColumns && f->kind() == Field::Kind::Data && !src_.writeColumn.value(slotOf(*f)).isEmpty();

    // Keys that are the first fields of the order: a binary search.
    bool prefix = k <= src_.orderParts.size() && !options.caseInsensitive;
    for (int i = 0; prefix && i < k; ++i) {
        const Field* f = fields[i];
        prefix = f->kind() == Field::Kind::Data && slotOf(*f) == src_.orderParts[i].slot;
        if (prefix && isStringType(f->type())) {
            const bool blank = keys[i].isNull() || keys[i].toString().isEmpty();
            const bool partialHere = options.partialKey && (i != k - 1 || src_.orderParts[i].polish);
            prefix = !blank && !partialHere;
        }
    }
    if (prefix) {
        const int p = lowerBound(keys, k);
        if (p < visible_.size() && matchesOverlay(probeRow(p), fields, keys, options)) return p;
        return -1;
    }
    if (!allColumns || visible_.size() < 512) return Dataset::findRecord(fields, keys, options);

    // A large list: the database finds the candidates, the list gives the first of them.
    QStringList conds;
    QVariantList binds;
    for (int i = 0; i < k; ++i) {
        const Field* f = fields[i];
        const QString col = src_.columnPrefix + src_.writeColumn.value(slotOf(*f));
        const QVariant& key = keys[i];
        if (isStringType(f->type())) {
            const bool blank = key.isNull() || key.toString().isEmpty();
            if (blank) {
                if (!options.partialKey) conds << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
                continue;
            }
            const QString c = options.caseInsensitive ? QStringLiteral("upper(%1)").arg(col) : col;
            const QString v = options.caseInsensitive ? key.toString().toUpper() : key.toString();
            if (options.partialKey) {
                conds << QStringLiteral("substr(%1, 1, length(?)) = ?").arg(c);
                binds << v << v;
            } else {
                conds << c + QStringLiteral(" = ?");
                binds << v;
            }
        } else if (key.isNull()) {
            conds << col + QStringLiteral(" IS NULL");
        } else {
            conds << col + QStringLiteral(" = ?");
            binds << key;
        }
    }
    QSet<RowId> candidates;
    {
        Statement st(conn(),
                     QStringLiteral("SELECT ") + src_.rowid + QStringLiteral(" FROM ") + src_.from +
                         (conds.isEmpty() ? QString()
                                          : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "))));
        bindParameters(st, binds, {});
        while (st.step())
            candidates.insert(st.int64(0));
    }
    for (int pos = 0; pos < visible_.size(); ++pos) {
        const RowId id = visible_[pos];
        if (!changes_.isEmpty()) {
            auto ch = changes_.constFind(id);
            if (ch != changes_.constEnd()) {
                if (matchesOverlay(ch->values, fields, keys, options)) return pos;
                continue;
            }
        }
        if (candidates.contains(id)) return pos;
    }
    return -1;
}

// ---- writing ------------------------------------------------------------------------

QString SqlDataset::keyText(const RowValues& values, RowId id) const
{
    if (src_.keySlots.isEmpty()) return QStringLiteral("#") + QString::number(id);
    QStringList parts;
    for (int s : src_.keySlots)
        parts << (values.value(s).isNull() ? QString() : values.value(s).toString());
    return parts.join(kKeySeparator);
}

void SqlDataset::lock(RowId id, const RowValues& values)
{
    if (src_.table.isEmpty() || id < 0 || locks_.contains(id)) return;
    const QString key = keyText(values, id);
    db_->lockRecord(src_.table, key);
    locks_.insert(id, key);
}

void SqlDataset::unlock(RowId id)
{
    const QString key = locks_.take(id);
    if (key.isNull() || !db_) return;
    try {
        db_->unlockRecord(src_.table, key);
    } catch (const Error&) {
        // A lock left behind goes with this session's register entry.
    }
}

void SqlDataset::releaseLocks()
{
    const QList<RowId> ids = locks_.keys();
    for (RowId id : ids)
        unlock(id);
    locks_.clear();
}

QString SqlDataset::keyCondition(const RowValues& before, RowId id, QVariantList& binds) const
{
    if (src_.keySlots.isEmpty()) {
        binds << id;
        return QStringLiteral("rowid = ?");
    }
    QStringList conds;
    for (int s : src_.keySlots) {
        const QVariant v = before.value(s);
        if (v.isNull()) {
            conds << src_.writeColumn[s] + QStringLiteral(" IS NULL");
        } else {
            conds << src_.writeColumn[s] + QStringLiteral(" = ?");
            binds << v;
        }
    }
    return conds.join(QStringLiteral(" AND "));
}

RowId SqlDataset::writeInsert(const RowValues& values)
{
    if (!insertStatement_) insertStatement_ = &cachedStatement(insertSql_);
    Statement& st = *insertStatement_;
    ResetOnExit reset{st};
    const QList<Field*> fields = dataFields();
    int i = 1;
    for (int s = 0; s < src_.writeColumn.size(); ++s) {
        if (src_.writeColumn[s].isEmpty()) continue;
        const QVariant& v = values.at(s);
        if (!v.isValid() && fields[s]->isKey() && isStringType(fields[s]->type()))
            bindStored(st, i++, QString(QLatin1String("")));
        else
            bindStored(st, i++, v);
    }
    st.exec();
    return conn().lastInsertRowId();
}

void SqlDataset::writeUpdate(RowId id, const RowValues& before, const RowValues& values)
{
    QStringList sets;
    QVariantList binds;
    const QList<Field*> fields = dataFields();
    for (int s = 0; s < src_.writeColumn.size(); ++s) {
        if (src_.writeColumn[s].isEmpty() || sameStored(before.value(s), values.value(s))) continue;
        QVariant v = values.value(s);
        if (v.isNull() && fields[s]->isKey() && isStringType(fields[s]->type()))
            v = QString(QLatin1String(""));
        sets << src_.writeColumn[s] + QStringLiteral(" = ?");
        binds << v;
    }
    if (sets.isEmpty()) return;
    const QString where = keyCondition(before, id, binds);
    Statement& st =
        cachedStatement(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(quoteIdentifier(src_.table), sets.join(QStringLiteral(", ")), where));
    ResetOnExit reset{st};
    st.bindAll(binds);
    if (st.exec() == 0)
        throw Error(QStringLiteral("Rekord tabeli %1 został zmieniony lub usunięty przez innego użytkownika")
                        .arg(src_.table));
}

void SqlDataset::writeDelete(RowId id, const RowValues& before)
{
    QVariantList binds;
    const QString where = keyCondition(before, id, binds);
    Statement& st =
        cachedStatement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(src_.table), where));
    ResetOnExit reset{st};
    st.bindAll(binds);
    if (st.exec() == 0)
        throw Error(QStringLiteral("Rekord tabeli %1 został zmieniony lub usunięty przez innego użytkownika")
                        .arg(src_.table));
}

RowId SqlDataset::doInsert(RowValues& values, int)
{
    if (cached_) {
        changed();
        const RowId id = nextTempId_--;
        changes_.insert(id, Change{UpdateKind::Insert, {}, values});
        changeOrder_.append(id);
        return id;
    }
    std::optional<Transaction> tx;
    if (!db_->inTransaction()) tx.emplace(*db_);
    const RowId id = writeInsert(values);
    if (tx) tx->commit();
    cache_.pin(id, values);
    return id;
}

void SqlDataset::doUpdate(RowId id, const RowValues& before, RowValues& values)
{
    if (cached_) {
        changed();
        auto it = changes_.find(id);
        if (it != changes_.end()) {
            it->values = values;
        } else {
            changes_.insert(id, Change{UpdateKind::Modify, before, values});
            changeOrder_.append(id);
        }
        return;
    }
    auto it = changes_.find(id);
    if (it != changes_.end()) // cached before the switch: still a change of the cache
        fail(QStringLiteral("Zbiór danych %1 ma niezapisane zmiany tego rekordu").arg(displayName()));
    std::optional<Transaction> tx;
    if (!db_->inTransaction()) tx.emplace(*db_);
    writeUpdate(id, before, values);
    if (tx) tx->commit();
    remember(id, values);
}

void SqlDataset::doDelete(RowId id, const RowValues& values)
{
    if (cached_) {
        changed();
        auto it = changes_.find(id);
        if (it != changes_.end()) {
            if (it->kind == UpdateKind::Insert) {
                changes_.erase(it);
                changeOrder_.removeOne(id);
            } else {
                it->kind = UpdateKind::Delete;
            }
            return;
        }
        lock(id, values);
        changes_.insert(id, Change{UpdateKind::Delete, values, {}});
        changeOrder_.append(id);
        return;
    }
    const bool held = locks_.contains(id);
    lock(id, values);
    try {
        std::optional<Transaction> tx;
        if (!db_->inTransaction()) tx.emplace(*db_);
        writeDelete(id, values);
        if (tx) tx->commit();
    } catch (...) {
        if (!held) unlock(id);
        throw;
    }
    forget(id);
}

void SqlDataset::prepareEdit(RowId id)
{
    if (id < 0 || locks_.contains(id))
        return; // a cached insert, or a row whose cached change already holds the lock
    const RowValues current = rowById(id);
    lock(id, current);
    if (changes_.contains(id)) return;
    RowValues fresh;
    bool found = false;
    try {
        found = readRowFromDb(id, fresh);
    } catch (...) {
        unlock(id);
        throw;
    }
    if (!found) {
        unlock(id);
        fail(QStringLiteral("Rekord został usunięty przez innego użytkownika (zbiór danych %1)")
                 .arg(displayName()));
    }
    // Edit what the database holds now, not what was read earlier.
    remember(id, fresh);
}

void SqlDataset::finishEdit(RowId id, bool)
{
    if (!locks_.contains(id) || changes_.contains(id)) return;
    unlock(id);
}

QVariant SqlDataset::originalValue(const Field& field)
{
    if (mode_ == Mode::Keyed && field.kind() == Field::Kind::Data) {
        if (state() == State::Insert) return QVariant();
        auto it = changes_.constFind(currentId());
        if (it != changes_.constEnd())
            return it->kind == UpdateKind::Insert ? QVariant() : it->before.value(slotOf(field));
    }
    return Dataset::originalValue(field);
}

// ---- cached updates -----------------------------------------------------------------

void SqlDataset::setCachedUpdates(bool on)
{
    if (on == cached_) return;
    if (isActive()) checkBrowseMode();
    if (!on && updatesPending())
        fail(QStringLiteral("Zbiór danych %1 ma niezapisane zmiany").arg(displayName()));
    cached_ = on;
}

void SqlDataset::writeUpdates(Database& db)
{
    if (&db != db_)
        fail(QStringLiteral("Zbiór danych %1 nie należy do bazy danych %2").arg(displayName(), db.name()));
    const QVector<RowId> order = changeOrder_;
    for (RowId id : order) {
        Change& c = changes_[id];
        c.skipped = false;
        for (;;) {
            try {
                switch (c.kind) {
                case UpdateKind::Insert:
                    c.newId = writeInsert(c.values);
                    break;
                case UpdateKind::Modify:
                    writeUpdate(id, c.before, c.values);
                    break;
                case UpdateKind::Delete:
                    writeDelete(id, c.before);
                    break;
                }
                break;
            } catch (const UpdateAborted&) {
                throw;
            } catch (const Error& e) {
                if (retryAfterUpdateError(e, c.kind)) continue;
                c.skipped = true;
                break;
            }
        }
    }
}

void SqlDataset::commitUpdates()
{
    if (changes_.isEmpty()) return;
    bool unwritten = false;
    QVector<RowId> kept;
    for (RowId id : changeOrder_) {
        const Change c = changes_.value(id);
        if (c.skipped) {
            kept.append(id);
            continue;
        }
        switch (c.kind) {
        case UpdateKind::Insert:
            if (c.newId) {
                const int p = int(visible_.indexOf(id));
                if (p >= 0) visible_[p] = c.newId;
                renamed_.insert(id, c.newId);
                cache_.pin(c.newId, c.values);
            } else {
                unwritten = true;
            }
            break;
        case UpdateKind::Modify:
            remember(id, c.values);
            break;
        case UpdateKind::Delete:
            forget(id);
            break;
        }
        changes_.remove(id);
        changed();
        if (locks_.contains(id)) unlock(id);
    }
    changeOrder_ = kept;
    if (!isActive()) return;
    if (unwritten)
        rebuild(true);
    else {
        invalidateRecord();
        notifyDataSetChanged();
    }
}

void SqlDataset::cancelUpdates()
{
    if (changes_.isEmpty()) return;
    if (isActive()) cancel();
    for (RowId id : changeOrder_) {
        if (locks_.contains(id)) unlock(id);
    }
    changes_.clear();
    changeOrder_.clear();
    changed();
    if (isActive()) rebuild(true);
}

} // namespace db
