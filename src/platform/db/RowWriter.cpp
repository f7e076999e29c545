// Writing records to a table, and the record locks of the records being edited.
#include "platform/db/RowWriter.h"
#include "platform/sys/Assert.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"

#include <sqlite3.h>

namespace db {

namespace {

// Joins the parts of a key in a lock; a control character never found in data.
constexpr QChar kKeySeparator(0x1F);

// Binds a stored value; the common types without the general conversion
// (appends bind a whole row per record).
void bindStored(Statement& st, int i, const QVariant& v)
{
    // The direct cases read the variant's own storage, so each cast must match its type id
    // exactly. Any other type goes to Statement::bind and returns before the rc check.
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
        // The size is in bytes: "ż" counts as 2. SQLITE_TRANSIENT makes SQLite copy the text,
        // because u is gone before the statement runs.
        rc = sqlite3_bind_text(h, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        st.bind(i, v);
        return;
    }
    if (rc != SQLITE_OK) throwEngineError(sqlite3_db_handle(h), rc, QStringLiteral("bind"));
}

// Handed out by reference, so that insert can choose between it and the caller's value without
// copying either.
const QVariant& blankKey()
{
    static const QVariant blank(QString(QLatin1String("")));
    return blank;
}

} // namespace

RowWriter::~RowWriter()
{
    // unlock goes through db_ for each lock still held, so the Database must outlive a writer that
    // holds locks.
    reset();
}

void RowWriter::setTarget(Database& db, Target target)
{
    // Must come first: releasing the old locks needs the old db_ and table name, both replaced
    // below.
    reset();
    ZO_ASSERT(target.columns.size() == target.stringKey.size());
    db_ = &db;
    target_ = std::move(target);
    quotedTable_ = quoteIdentifier(target_.table);
    // Columns "A", (empty), "C" give INSERT INTO "T" ("A", "C") VALUES (?, ?); insert has to skip
    // the same slots when it binds.
    QStringList cols, marks;
    for (const QString& c : std::as_const(target_.columns)) {
        if (c.isEmpty()) continue;
        cols << c;
        marks << QStringLiteral("?");
    }
    insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(quotedTable_, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

void RowWriter::reset()
{
    // Locks go first, while db_ is still set; insertStatement_ points into statements_, so it is
    // dropped before the cache is cleared.
    releaseLocks();
    insertStatement_ = nullptr;
    statements_.clear();
    db_ = nullptr;
}

QVariant RowWriter::stored(const RowValues& values, int slot) const
{
    const QVariant& v = values.value(slot);
    // insert repeats this rule inline; the two must agree, or a row written with a blank key part
    // would not be found again.
    return v.isNull() && target_.stringKey.value(slot) ? blankKey() : v;
}

QString RowWriter::keyCondition(const RowValues& before, RowId rowid, QVariantList& binds) const
{
    // Values are appended to binds, so a caller with placeholders earlier in the SQL must have
    // added theirs already.
    if (target_.keySlots.isEmpty()) {
        binds << rowid;
        return QStringLiteral("rowid = ?");
    }
    QStringList conds;
    for (int s : target_.keySlots) {
        const QVariant v = stored(before, s);
        if (v.isNull()) {
            // In SQL "= NULL" matches no row. Key values 5 and NULL give "A" = ? AND "B" IS NULL,
            // with 5 as the single bind.
            conds << target_.columns[s] + QStringLiteral(" IS NULL");
        } else {
            conds << target_.columns[s] + QStringLiteral(" = ?");
            binds << v;
        }
    }
    return conds.join(QStringLiteral(" AND "));
}

void RowWriter::expectOneRow(Statement& st)
{
    if (st.exec() == 0)
        throw Error(QStringLiteral("Rekord tabeli %1 został zmieniony lub usunięty przez innego użytkownika")
                        .arg(target_.table));
}

RowId RowWriter::insert(const RowValues& values)
{
    ZO_ASSERT(db_);
    if (!insertStatement_) insertStatement_ = &statements_.get(db_->connection(), insertSql_);
    Statement& st = *insertStatement_;
    ResetGuard reset(st);
    // i counts the written columns, s all slots: with slot 1 unwritten, slot 2 binds to
    // placeholder 2.
    int i = 1;
    for (int s = 0; s < target_.columns.size(); ++s) {
        if (target_.columns[s].isEmpty()) continue;
        // No copy per value: an append binds a whole row per record.
        const QVariant& v = values.at(s);
        bindStored(st, i++, v.isNull() && target_.stringKey[s] ? blankKey() : v);
    }
    st.exec();
    // SQLite keeps this per connection, so it is read before another insert can run there.
    return db_->connection().lastInsertRowId();
}

void RowWriter::update(RowId rowid, const RowValues& before, const RowValues& values)
{
    ZO_ASSERT(db_);
    QStringList sets;
    QVariantList binds;
    for (int s = 0; s < target_.columns.size(); ++s) {
        if (target_.columns[s].isEmpty() || Dataset::sameStored(before.value(s), values.value(s))) continue;
        sets << target_.columns[s] + QStringLiteral(" = ?");
        binds << stored(values, s);
    }
    // An empty SET list would not be valid SQL.
    if (sets.isEmpty()) return;
    // Built from before, so a row whose key is being changed is found under its old key.
    const QString where = keyCondition(before, rowid, binds);
    Statement& st =
        statements_.get(db_->connection(), QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                               .arg(quotedTable_, sets.join(QStringLiteral(", ")), where));
    ResetGuard reset(st);
    st.bindAll(binds);
    expectOneRow(st);
}

void RowWriter::remove(RowId rowid, const RowValues& before)
{
    ZO_ASSERT(db_);
    QVariantList binds;
    const QString where = keyCondition(before, rowid, binds);
    Statement& st = statements_.get(db_->connection(),
                                    QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedTable_, where));
    ResetGuard reset(st);
    st.bindAll(binds);
    expectOneRow(st);
}

// ---- record locks ------------------------------------------------------------------

QString RowWriter::keyText(const RowValues& values, RowId id) const
{
    if (target_.keySlots.isEmpty()) return QStringLiteral("#") + QString::number(id);
    QStringList parts;
    // NULL and '' both give an empty part, so a blank key part locks the same record either way.
    for (int s : target_.keySlots)
        parts << (values.value(s).isNull() ? QString() : values.value(s).toString());
    return parts.join(kKeySeparator);
}

void RowWriter::lock(RowId id, const RowValues& values)
{
    if (!db_ || id < 0 || locks_.contains(id)) return;
    // The entry is made only after lockRecord succeeds. It keeps the key text as locked, so unlock
    // names the right record even if the key was edited since.
    const QString key = keyText(values, id);
    db_->lockRecord(target_.table, key);
    locks_.insert(id, key);
}

void RowWriter::unlock(RowId id)
{
    // take forgets the lock even when the database can no longer be reached; a null key means the
    // id was not held.
    const QString key = locks_.take(id);
    if (key.isNull() || !db_ || !db_->isOpen()) return;
    try {
        db_->unlockRecord(target_.table, key);
    } catch (const Error&) {
        // A lock left behind goes with this session's register entry.
    }
}

void RowWriter::releaseLocks()
{
    // A copy of the ids, because unlock removes entries from locks_ during the walk.
    const QList<RowId> ids = locks_.keys();
    for (RowId id : ids)
        unlock(id);
    locks_.clear();
}

} // namespace db
