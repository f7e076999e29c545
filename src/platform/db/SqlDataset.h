// The common base of db::Table and db::Query: datasets whose rows live in a
// database named at open. Three ways of reading:
// - keyed (tables, live queries): one short statement reads the ordered rowids
//   of the rows in scope; values come in chunks of 256 list places (a table's
//   chunks only with the fields read so far) into a bounded cache, and searches
//   on the order probe single rows. No statement stays open between calls, so
//   other workstations can commit.
//   Edits write back by primary key (by rowid without one), take record locks,
//   and can be cached until applyUpdates;
// - whole (other query results): read at once and the statement finalized;
// - forward (unidirectional): one statement stepped while the caller loops.
#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/RowCache.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace db {

class Connection;
class Statement;

class SqlDataset : public Dataset
{
public:
    ~SqlDataset() override;

    // Names resolved at open: a change of folder re-opens on the new location.
    void setDatabaseName(const QString& name);
    QString databaseName() const override { return databaseName_; }
    // Empty: the database's own session.
    void setSessionName(const QString& name);
    QString sessionName() const override;
    Database* database() const { return db_; } // while open

    void setCachedUpdates(bool on) override;
    bool cachedUpdates() const override { return cached_; }
    bool updatesPending() const override { return !changes_.isEmpty(); }
    void commitUpdates() override;
    void cancelUpdates() override;

    // Set before open: a forward-only scan, read-only.
    void setUnidirectional(bool on);
    bool isUnidirectional() const { return unidirectional_; }
    bool isForwardOnly() const override { return isActive() && mode_ == Mode::Forward; }
    bool canModify() const override;

protected:
    SqlDataset();
    enum class Mode { Keyed, Whole, Forward };

    // Finds the named database (opening it when closed) and joins its session.
    Database& resolveDatabase();
    // The named database (of the named session when one is set), nullptr when missing.
    Database* lookupDatabase() const;
    // Keyed reading: the kind fills these in doOpen, then calls startKeyed().
    struct KeyedSource
    {
        QString table;             // written back; empty: read-only
        QString from;              // FROM text: a quoted table, maybe with an alias
        QString rowid;             // "rowid" or "a.rowid"
        QString columnPrefix;      // "" or "a." before a column in conditions
        QString selectList;        // result columns read for whole rows
        QVector<int> columnOfSlot; // result column of each data field in selectList
        // The expression of each data field when chunks may read fields one by one
        // (a table's columns); empty: chunks read selectList whole.
        QStringList columnSql;
        QStringList writeColumn; // table column of each data field; empty = not written
        QString where;           // the query's own condition (may use :NAME)
        QString order;           // ORDER BY terms; empty = rowid order
        QVector<int> keySlots;   // primary key fields; empty = write back by rowid
        struct Part
        {
            int slot;
            bool polish;
        };
        QVector<Part> orderParts; // empty: posted rows keep their place
    };
    void startKeyed(KeyedSource source);
    // Whole reading: the rows of a finished statement.
    void startWhole(QVector<RowValues> rows);
    // Forward reading: the statement stepped by next(); with `pending` it already
    // stands on its first row.
    void startForward(std::unique_ptr<Statement> statement, QVector<int> columnOfSlot, bool pending);
    Mode mode() const { return mode_; }
    const KeyedSource& source() const { return src_; }
    // A new order for an open keyed dataset (the caller rebuilds the list).
    void setOrder(const QString& order, const QVector<KeyedSource::Part>& parts);

    // Extra conditions of the kind (ranges, master-detail) with '?' values, and
    // the same test on a record in memory (for cached and posted records).
    virtual void scopeSql(QStringList&, QVariantList&) {}
    virtual bool inScope(const RowValues&) { return true; }
    // A :NAME parameter's value; throws for an unknown name.
    virtual QVariant namedParameter(const QString& name);
    // The rows of a whole result read again (refresh); the default keeps them.
    virtual QVector<RowValues> reloadWhole() { return whole_; }
    // The WHERE clause (with " WHERE ") of the keyed reads; expressionDone tells
    // whether the filter expression went into it.
    QString whereClause(QVariantList& binds, bool& expressionDone, bool withFilter);
    // Compares by the order parts, then by id.
    int compareOrder(const RowValues& a, RowId ida, const RowValues& b, RowId idb) const;
    // The record with this id (cache, cached change or one read).
    RowValues rowById(RowId id);

    void doClose() override;
    void buildList(QVector<RowId>& out) override;
    RowValues fetchRow(int pos) override;
    const QVariant& fetchCell(int pos, int slot) override;
    RowId doInsert(RowValues& values, int pos) override;
    void doUpdate(RowId id, const RowValues& before, RowValues& values) override;
    void doDelete(RowId id, const RowValues& values) override;
    void prepareEdit(RowId id) override;
    void finishEdit(RowId id, bool posted) override;
    int placeRecord(RowId id, const RowValues& values, int oldPos) override;
    QVariant originalValue(const Field& field) override;
    int findRecord(const QList<Field*>& fields, const RowValues& keys, LocateOptions options) override;
    bool forwardNext() override;
    void writeUpdates(Database& db) override;
    Database* updateDatabase() override { return db_; }
    void discardCache() override;
    RowId mapRowId(RowId id) const override { return renamed_.value(id, id); }

    // Binary search on the order (cached rows included): the first position whose
    // first `count` order fields are >= keys.
    int lowerBound(const RowValues& keys, int count);
    int compareKeys(const RowValues& row, const RowValues& keys, int count) const;
    // A row holding at least the order fields, for searches: cached, or its order
    // fields read alone (and kept for the next search).
    RowValues probeRow(int pos);
    RowValues orderRow(RowId id);

private:
    struct Change
    {
        UpdateKind kind;
        RowValues before; // as read (Modify, Delete)
        RowValues values; // as posted (Insert, Modify)
        RowId newId = 0;  // rowid given by the database when written
        bool skipped = false;
    };

    Connection& conn();
    RowCache::Chunk& loadChunk(int index, int slot);
    bool readRowFromDb(RowId id, RowValues& out);
    RowValues readForwardRow();
    void changed() { ++changesGen_; } // changes_ altered: pointers into it are stale
    void forget(RowId id);            // the row changed in the database: drop what is kept of it
    void remember(RowId id, const RowValues& values);
    QString keyText(const RowValues& values, RowId id) const;
    void lock(RowId id, const RowValues& values);
    void unlock(RowId id);
    void releaseLocks();
    RowId writeInsert(const RowValues& values);
    void writeUpdate(RowId id, const RowValues& before, const RowValues& values);
    void writeDelete(RowId id, const RowValues& before);
    QString keyCondition(const RowValues& before, RowId id, QVariantList& binds) const;
    Statement& cachedStatement(const QString& sql);
    int placeOrdered(const QVector<RowId>& list, const RowValues& values, RowId id);
    bool matchesOverlay(const RowValues& values, const QList<Field*>& fields, const RowValues& keys,
                        LocateOptions options) const;

    QString databaseName_;
    QString sessionName_;
    QString joinedSession_;
    Database* db_ = nullptr;
    bool unidirectional_ = false;
    bool cached_ = false;
    Mode mode_ = Mode::Keyed;

    KeyedSource src_;
    RowCache cache_;
    QHash<QString, std::shared_ptr<Statement>> statements_;

    QVector<RowValues> whole_;
    RowId wholeBase_ = 1;
    RowId nextWholeBase_ = 1;
    QString insertSql_;
    Statement* insertStatement_ = nullptr; // prepared once per open
    QString pointSql_;                     // a whole row by rowid
    QString orderPointSql_;                // the order fields of a row by rowid
    QHash<RowId, RowValues> keys_;         // order fields of rows searches looked at

    QVector<bool> want_; // fields the chunks read (they grow as fields are read)
    int width_ = 0;      // data fields of a row

    // The row the last fetchCell found, while nothing has changed since.
    int memoPos_ = -1;
    RowId memoId_ = 0;
    quint64 memoCacheGen_ = 0;
    quint64 memoChangesGen_ = 0;
    const QVariant* memoRow_ = nullptr;        // the row's first cell
    const QVector<int>* memoCellOf_ = nullptr; // nullptr: every field, in field order
    quint64 changesGen_ = 0;

    std::unique_ptr<Statement> forward_;
    QVector<int> forwardColumns_;
    RowValues forwardRow_;
    QVariant forwardCell_;
    int forwardColumnCount_ = 0;
    bool forwardPending_ = false;
    bool forwardLive_ = false; // the current row is read from the statement itself

    QHash<RowId, Change> changes_;
    QVector<RowId> changeOrder_;
    RowId nextTempId_ = -1;
    QHash<RowId, RowId> renamed_;
    QHash<RowId, QString> locks_;
};

} // namespace db
