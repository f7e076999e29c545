// The one write path from a dataset's records to a table of a location, used
// by the SQL-backed datasets (posts and cached updates) and by change logs:
// INSERT of a record, UPDATE of the columns that changed, DELETE, each row
// found by its key (by rowid where the dataset has none). The rules live here
// once: a string part of the table's key is stored as '' when blank, never NULL,
// and is looked for as ''; an update or delete that finds no row means another
// workstation changed or deleted the record, and fails. The record locks that a
// dataset takes on edit are kept here too, keyed by the same key text.
#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/Sqlite.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace db {

class Database;

class RowWriter
{
public:
    struct Target
    {
        QString table;           // the table's name (unquoted)
        QStringList columns;     // quoted column of each data field; empty: not written
        QVector<bool> stringKey; // the field is a string part of the table's key
        QVector<int> keySlots;   // fields that find a row; empty: the rowid
    };

    RowWriter() = default;
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Writes to db from now on; drops statements and locks of an earlier target.
    void setTarget(Database& db, Target target);
    // Releases the locks (as far as the database lets) and forgets the target.
    void reset();
    bool hasTarget() const { return db_ != nullptr; }
    const Target& target() const { return target_; }

    // Each throws db::Error (db::KeyViolation for a duplicate key); the caller
    // holds the transaction. insert returns the new row's rowid.
    RowId insert(const RowValues& values);
    void update(RowId rowid, const RowValues& before, const RowValues& values);
    void remove(RowId rowid, const RowValues& before);

    // Record locks by the record's id in the dataset; a record without a stored
    // row yet (id < 0) needs none. lock throws db::RecordLocked.
    void lock(RowId id, const RowValues& values);
    void unlock(RowId id); // never throws: a lock left behind goes with the session
    bool holdsLock(RowId id) const { return locks_.contains(id); }
    void releaseLocks();

private:
    QVariant stored(const RowValues& values, int slot) const; // '' for a blank string key part
    QString keyCondition(const RowValues& before, RowId rowid, QVariantList& binds) const;
    QString keyText(const RowValues& values, RowId id) const;
    void expectOneRow(Statement& st);

    Database* db_ = nullptr;
    Target target_;
    QString quotedTable_;
    QString insertSql_;
    Statement* insertStatement_ = nullptr; // prepared once per target
    StatementCache statements_;
    QHash<RowId, QString> locks_;
};

} // namespace db
