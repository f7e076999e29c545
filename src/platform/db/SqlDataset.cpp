// The SQL-backed datasets: finding their database, choosing how rows are read,
// and the editing of keyed results: posts written at once or kept as cached
// changes that overlay the stored rows until applied, all written through the
// RowWriter, with the record locks taken on edit.
#include "platform/db/SqlDataset.h"
#include "platform/sys/Assert.h"

#include "platform/db/Database.h"
#include "platform/db/ForwardRows.h"
#include "platform/db/KeyedRows.h"
#include "platform/db/RowWriter.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"
#include "platform/db/WholeRows.h"

#include <sqlite3.h>

#include <optional>

namespace db {

SqlDataset::SqlDataset() : writer_(std::make_unique<RowWriter>()) {}

// A destructor must not let an exception out, so whatever close() throws is swallowed. doClose()
// empties joinedSession_ once it has left the session; a name still set here means closing did not
// get that far, and the session would otherwise keep a pointer to a destroyed dataset.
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

// The dataset's own name wins, then the session of the open database, then that of the database
// the name would resolve to now. The result is empty when no such database exists.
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

// The writer has a target only when startKeyed() found a table and at least one writable column,
// so a keyed result without them stays read-only.
bool SqlDataset::canModify() const
{
    return isActive() && mode_ == Mode::Keyed && writer_->hasTarget();
}

Connection& SqlDataset::conn()
{
    if (!db_) fail(QStringLiteral("Zbiór danych %1 nie jest otwarty").arg(displayName()));
    return db_->connection();
}

KeyedRows& SqlDataset::keyed() const
{
    ZO_ASSERT_X(keyed_, "SqlDataset", "a keyed read on a dataset that does not read keyed");
    if (!keyed_) fail(QStringLiteral("Zbiór danych %1 nie czyta według klucza").arg(displayName()));
    return *keyed_;
}

Database* SqlDataset::lookupDatabase() const
{
    return sessionName_.isEmpty() ? Database::find(databaseName_)
                                  : Database::find(databaseName_, sessionName_);
}

// Sets db_ and, when the session is found, joinedSession_; doClose() undoes both. A missing
// database fails before either is touched, and a closed one is opened first.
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
    // The session is remembered by name, not by pointer, so that leaving looks it up again and
    // copes with one that has gone in the meantime.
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

void SqlDataset::setSource(std::unique_ptr<RowSource> source, Mode mode)
{
    // keyed_ is a non-owning alias of the object source_ owns, and it has to be taken before the
    // move empties `source`. The cast is unchecked: Mode::Keyed may be passed only with a
    // KeyedRows.
    keyed_ = mode == Mode::Keyed ? static_cast<KeyedRows*>(source.get()) : nullptr;
    source_ = std::move(source);
    mode_ = mode;
}

// Needs an open database and one columnOfSlot entry per data field. The writer is reset first, so
// a target from an earlier start cannot survive into a source that turns out to be read-only.
void SqlDataset::startKeyed(KeyedSource source)
{
    ZO_ASSERT(db_);
    ZO_ASSERT(source.columnOfSlot.size() == dataFields().size());
    src_ = std::move(source);
    writer_->reset();
    // Joining with an empty separator tests all columns at once: {"", ""} joins to nothing and
    // means read-only, while {"", "NAME"} leaves "NAME" and means writable.
    if (!src_.table.isEmpty() && !src_.writeColumn.join(QString()).isEmpty()) {
        RowWriter::Target target;
        target.table = src_.table;
        target.columns = src_.writeColumn;
        target.keySlots = src_.keySlots;
        // One flag per data field, not per key field, so the list runs parallel to writeColumn; it
        // is true only for key fields of a string type.
        for (const Field* f : dataFields())
            target.stringKey << (f->isKey() && isStringType(f->type()));
        writer_->setTarget(*db_, std::move(target));
    } else {
        src_.table.clear();
    }
    setSource(std::make_unique<KeyedRows>(*this), Mode::Keyed);
}

void SqlDataset::setOrder(const QString& order, const QVector<KeyedSource::Part>& parts)
{
    src_.order = order;
    src_.orderParts = parts;
    if (keyed_) keyed_->orderChanged();
}

void SqlDataset::startWhole(QVector<RowValues> rows)
{
    // Fresh ids at every open, so that a bookmark of an earlier result is invalid.
    const RowId base = nextWholeBase_;
    // The extra 1 moves the base even for an empty result. Three rows opened at base 1 put the
    // next base at 5; no rows at all would put it at 2. The base is not reset on close.
    nextWholeBase_ += rows.size() + 1;
    setSource(std::make_unique<WholeRows>(*this, std::move(rows), base), Mode::Whole);
}

void SqlDataset::startForward(std::unique_ptr<Statement> statement, QVector<int> columnOfSlot, bool pending)
{
    setSource(std::make_unique<ForwardRows>(*this, std::move(statement), std::move(columnOfSlot), pending),
              Mode::Forward);
}

// The writer lets go of its locks while db_ is still set, and keyed_ is cleared before source_
// destroys the object it points to. nextTempId_ is left running, so a temporary id is not handed
// out again after a reopen.
void SqlDataset::doClose()
{
    writer_->reset(); // releases the record locks
    changes_.clear();
    changeOrder_.clear();
    renamed_.clear();
    keyed_ = nullptr;
    source_.reset();
    changed();
    if (!joinedSession_.isEmpty()) {
        if (Session* s = Session::find(joinedSession_)) s->removeDataset(this);
        joinedSession_.clear();
    }
    db_ = nullptr;
}

void SqlDataset::discardCache()
{
    if (source_) source_->reload();
}

// ---- reading ----------------------------------------------------------------------

QString SqlDataset::whereClause(QVariantList& binds, bool& expressionDone, bool withFilter)
{
    QStringList conds;
    // The parentheses keep an OR inside the query's own condition: without them "A = 1 OR B = 2"
    // joined to "C = ?" would let rows with A = 1 through whatever their C.
    if (!src_.where.trimmed().isEmpty()) conds << QLatin1Char('(') + src_.where + QLatin1Char(')');
    // Values are bound by position, so the order of `binds` has to follow the order of the
    // conditions: scope values first, filter values after them.
    scopeSql(conds, binds);
    expressionDone = false;
    if (withFilter && isFiltered() && !filterExpression().isEmpty()) {
        // Kept apart from `binds` because toSql may throw after collecting some values; those
        // would have no matching '?' in the clause.
        QVariantList filterBinds;
        try {
            // -> QString: a deduced QStringBuilder would outlive the column name it refers to.
            const QString sql = filterExpression().toSql(filterBinds, [this](const QString& name) -> QString {
                // A calculated field, an unknown name or a field without a table column cannot be
                // expressed in SQL. The throw gives up the whole filter expression, not just this
                // term, and the catch below leaves expressionDone false.
                const Field* f = findField(name);
                if (!f || f->kind() != Field::Kind::Data || src_.writeColumn.value(slotOf(*f)).isEmpty())
                    throw Error(QStringLiteral("no column"));
                return src_.columnPrefix + src_.writeColumn.value(slotOf(*f));
            });
            // More values than a statement may bind: the engine would refuse it.
            if (binds.size() + filterBinds.size() + KeyedRows::kChunk >
                sqlite3_limit(conn().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1))
                throw Error(QStringLiteral("too many values"));
            // Condition, values and flag change together, after the last check that can throw, so
            // the clause holds either the whole filter or none of it. The limit check also counts
            // KeyedRows::kChunk, leaving room for a chunk's own values in the same statement.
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
    if (source_)
        source_->buildList(out);
    else
        out.clear();
}

RowValues SqlDataset::fetchRow(int pos)
{
    ZO_ASSERT(source_);
    return source_->fetchRow(pos);
}

const QVariant& SqlDataset::fetchCell(int pos, int slot)
{
    ZO_ASSERT(source_);
    return source_->fetchCell(pos, slot);
}

bool SqlDataset::forwardNext()
{
    return source_ && source_->next();
}

RowValues SqlDataset::probeRow(int pos)
{
    return keyed().probeRow(pos);
}

int SqlDataset::lowerBound(const RowValues& keys, int count)
{
    return keyed().lowerBound(keys, count);
}

int SqlDataset::compareKeys(const RowValues& row, const RowValues& keys, int count) const
{
    return keyed().compareKeys(row, keys, count);
}

// Gives the position a posted record takes in visible_, or -1 when the scope or the active filter
// rejects it.
int SqlDataset::placeRecord(RowId id, const RowValues& values, int oldPos)
{
    if (!keyed_) return Dataset::placeRecord(id, values, oldPos);
    if (!inScope(values) || (filterActive() && !acceptRow(values))) return -1;
    // Without an order the row stays where it was, capped at the end of the list: oldPos 7 with 5
    // visible rows gives 5.
    if (src_.orderParts.isEmpty()) return std::min(oldPos, int(visible_.size()));
    return keyed_->placeOrdered(visible_, values, id);
}

// The keyed search is tried only outside editing. Any position it returns is final; only nullopt
// passes the search on to the base class.
int SqlDataset::findRecord(const QList<Field*>& fields, const RowValues& keys, LocateOptions options)
{
    if (keyed_ && state() != State::Edit && state() != State::Insert) {
        if (const std::optional<int> found = keyed_->findRecord(fields, keys, options)) return *found;
    }
    return Dataset::findRecord(fields, keys, options);
}

// ---- writing ------------------------------------------------------------------------

template <typename Write> void SqlDataset::writeNow(const Write& write)
{
    // A transaction is opened only when none is running. Inside the caller's, nothing is committed
    // here, so the write stands or falls with the rest of the caller's work. If write() throws,
    // commit is not reached.
    std::optional<Transaction> tx;
    if (!db_->inTransaction()) tx.emplace(*db_);
    write();
    if (tx) tx->commit();
}

RowId SqlDataset::doInsert(RowValues& values, int)
{
    ZO_ASSERT(keyed_);
    if (cached_) {
        changed();
        // Temporary ids count down from -1, and prepareEdit() recognises a cached insert by its
        // negative id.
        const RowId id = nextTempId_--;
        changes_.insert(id, Change{UpdateKind::Insert, {}, values});
        changeOrder_.append(id);
        return id;
    }
    RowId id = 0;
    writeNow([&] { id = writer_->insert(values); });
    // Runs only after the write succeeded, so a failed insert leaves no row in the cache.
    keyed_->keep(id, values);
    return id;
}

void SqlDataset::doUpdate(RowId id, const RowValues& before, RowValues& values)
{
    ZO_ASSERT(keyed_);
    if (cached_) {
        changed();
        auto it = changes_.find(id);
        // A repeated edit replaces only the posted values. A field read as 5, posted as 6 and then
        // as 7 stays one Modify with 5 before and 7 after, and a cached insert remains an Insert.
        if (it != changes_.end()) {
            it->values = values;
        } else {
            changes_.insert(id, Change{UpdateKind::Modify, before, values});
            changeOrder_.append(id);
        }
        return;
    }
    if (changes_.contains(id)) // cached before the switch: still a change of the cache
        fail(QStringLiteral("Zbiór danych %1 ma niezapisane zmiany tego rekordu").arg(displayName()));
    writeNow([&] { writer_->update(id, before, values); });
    keyed_->remember(id, values);
}

void SqlDataset::doDelete(RowId id, const RowValues& values)
{
    ZO_ASSERT(keyed_);
    if (cached_) {
        changed();
        auto it = changes_.find(id);
        if (it != changes_.end()) {
            // A row that was never stored needs no delete, so the insert simply vanishes, from
            // changeOrder_ too, since both containers must hold the same ids. A cached Modify
            // turns into a Delete and keeps `before`, the values as read, which writeUpdates()
            // hands to the writer.
            if (it->kind == UpdateKind::Insert) {
                changes_.erase(it);
                changeOrder_.removeOne(id);
            } else {
                it->kind = UpdateKind::Delete;
            }
            return;
        }
        // Locked before the change is recorded, so a refused lock leaves the cache as it was. The
        // lock stays until commitUpdates() or cancelUpdates().
        writer_->lock(id, values);
        changes_.insert(id, Change{UpdateKind::Delete, values, {}});
        changeOrder_.append(id);
        return;
    }
    // Remembers whether the lock was there already: a failed delete gives back only a lock taken
    // here, not one that an edit in progress relies on.
    const bool held = writer_->holdsLock(id);
    writer_->lock(id, values);
    try {
        writeNow([&] { writer_->remove(id, values); });
    } catch (...) {
        if (!held) writer_->unlock(id);
        throw;
    }
    keyed_->forget(id);
}

// Locks the row first and reads it again afterwards; the other way round, another user could
// change it between the read and the lock. If the read fails or the row is gone, the lock is given
// back before the error leaves.
void SqlDataset::prepareEdit(RowId id)
{
    ZO_ASSERT(keyed_);
    if (id < 0 || writer_->holdsLock(id))
        return; // a cached insert, or a row whose cached change already holds the lock
    const RowValues current = keyed_->rowById(id);
    writer_->lock(id, current);
    // A row with a cached change keeps its posted values; reading it again would bring the stored
    // ones back in.
    if (changes_.contains(id)) return;
    RowValues fresh;
    bool found = false;
    try {
        found = keyed_->readRow(id, fresh);
    } catch (...) {
        writer_->unlock(id);
        throw;
    }
    if (!found) {
        writer_->unlock(id);
        fail(QStringLiteral("Rekord został usunięty przez innego użytkownika (zbiór danych %1)")
                 .arg(displayName()));
    }
    // Edit what the database holds now, not what was read earlier.
    keyed_->remember(id, fresh);
}

// The lock goes whether the edit was posted or cancelled, unless a cached change still needs it.
void SqlDataset::finishEdit(RowId id, bool)
{
    if (!writer_->holdsLock(id) || changes_.contains(id)) return;
    writer_->unlock(id);
}

// For a record with a cached change this is the value as first read, not the last one posted: read
// as 5, posted as 6 and now being edited to 7, it gives 5. Inserts have no original value.
QVariant SqlDataset::originalValue(const Field& field)
{
    if (keyed_ && field.kind() == Field::Kind::Data) {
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
    // Changes in the cache are written only by writeUpdates(), so direct writing cannot be
    // switched on while some are waiting.
    if (!on && updatesPending())
        fail(QStringLiteral("Zbiór danych %1 ma niezapisane zmiany").arg(displayName()));
    cached_ = on;
}

// Writes the changes in the order they were first made but leaves them in the cache;
// commitUpdates() drops them afterwards. If a write throws, the changes are therefore still there
// to be applied again.
void SqlDataset::writeUpdates(Database& db)
{
    if (&db != db_)
        fail(QStringLiteral("Zbiór danych %1 nie należy do bazy danych %2").arg(displayName(), db.name()));
    // A copy, so the loop does not depend on changeOrder_ staying untouched while applyChange()
    // runs.
    const QVector<RowId> order = changeOrder_;
    for (RowId id : order) {
        Change& c = changes_[id];
        c.skipped = !applyChange(db, c.kind, [&] {
            switch (c.kind) {
            case UpdateKind::Insert:
                // newId stays 0 when this insert does not run, which is how commitUpdates()
                // notices a row whose rowid is unknown.
                c.newId = writer_->insert(c.values);
                break;
            case UpdateKind::Modify:
                writer_->update(id, c.before, c.values);
                break;
            case UpdateKind::Delete:
                writer_->remove(id, c.before);
                break;
            }
        });
    }
}

// Folds the written changes into the row cache and releases their locks. Skipped ones keep their
// entry, their lock and their relative order for the next attempt.
void SqlDataset::commitUpdates()
{
    if (changes_.isEmpty()) return;
    bool unwritten = false;
    QVector<RowId> kept;
    for (RowId id : changeOrder_) {
        // A copy, because the entry is removed from changes_ further down.
        const Change c = changes_.value(id);
        if (c.skipped) {
            kept.append(id);
            continue;
        }
        switch (c.kind) {
        case UpdateKind::Insert:
            if (c.newId) {
                // The temporary id is replaced in place, so the row keeps its position. If -1 was
                // stored as rowid 57, its entry in visible_ becomes 57 and mapRowId(-1) gives 57
                // from then on.
                const int p = int(visible_.indexOf(id));
                if (p >= 0) visible_[p] = c.newId;
                renamed_.insert(id, c.newId);
                if (keyed_) keyed_->keep(c.newId, c.values);
            } else {
                // The change was accepted but no rowid came back, so the temporary id cannot be
                // mapped; only rebuilding the list can show the stored row.
                unwritten = true;
            }
            break;
        case UpdateKind::Modify:
            // The overlay entry goes away below, so the posted values have to move into the row
            // cache, or the values from before the edit would show again.
            if (keyed_) keyed_->remember(id, c.values);
            break;
        case UpdateKind::Delete:
            if (keyed_) keyed_->forget(id);
            break;
        }
        changes_.remove(id);
        changed();
        if (writer_->holdsLock(id)) writer_->unlock(id);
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

// An open edit is cancelled first, while the changes it may rest on still exist. The locks are
// released before changeOrder_ is cleared, as it supplies their ids. The rebuild then drops the
// cached inserts and brings back the rows deleted only in the cache.
void SqlDataset::cancelUpdates()
{
    if (changes_.isEmpty()) return;
    if (isActive()) cancel();
    for (RowId id : changeOrder_) {
        if (writer_->holdsLock(id)) writer_->unlock(id);
    }
    changes_.clear();
    changeOrder_.clear();
    changed();
    if (isActive()) rebuild(true);
}

} // namespace db
