// The common base of db::Table and db::Query: datasets whose rows live in a
// database named at open. Three ways of reading, each a RowSource of its own:
// - keyed (tables, live queries; KeyedRows): rowids in order, values in chunks
//   into a bounded cache, no statement left open between calls. Edits write
//   back through the RowWriter by primary key (by rowid without one), take
//   record locks, and can be cached until applyUpdates;
// - whole (other query results; WholeRows): read at once, statement finalized;
// - forward (unidirectional; ForwardRows): one statement stepped while the caller loops.
#pragma once

#include "platform/db/Dataset.h"

#include <QHash>
#include <memory>
#include <optional>

namespace db {

class Connection;
class KeyedRows;
class RowSource;
class RowWriter;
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
        QStringList writeColumn;   // table column of each data field; empty = not written
        QString where;             // the query's own condition (may use :NAME)
        bool whereInReads = false; // chunks and rows are read under `where` too (a join's conditions)
        QString order;             // ORDER BY terms; empty = rowid order
        QVector<int> keySlots;     // primary key fields; empty = write back by rowid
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
    // The rows of a whole result read again (refresh); nullopt keeps them.
    virtual std::optional<QVector<RowValues>> reloadWhole() { return std::nullopt; }
    // A keyed source is read again (refresh): what it reads may be rebuilt first.
    virtual void reloadKeyed() {}
    // The WHERE clause (with " WHERE ") of the keyed reads; expressionDone tells
    // whether the filter expression went into it.
    QString whereClause(QVariantList& binds, bool& expressionDone, bool withFilter);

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

    // Keyed datasets: searches on the order (cached rows included). lowerBound
    // gives the first position whose first `count` order fields are >= keys.
    int lowerBound(const RowValues& keys, int count);
    int compareKeys(const RowValues& row, const RowValues& keys, int count) const;
    // A row holding at least the order fields.
    RowValues probeRow(int pos);

private:
    friend class KeyedRows;
    friend class WholeRows;
    friend class ForwardRows;

    struct Change
    {
        UpdateKind kind;
        RowValues before; // as read (Modify, Delete)
        RowValues values; // as posted (Insert, Modify)
        RowId newId = 0;  // rowid given by the database when written
        bool skipped = false;
    };

    Connection& conn();
    KeyedRows& keyed() const;
    void changed() { ++changesGen_; } // changes_ altered: pointers into it are stale
    void setSource(std::unique_ptr<RowSource> source, Mode mode);
    // Runs a write in a transaction of its own, or in the caller's.
    template <typename Write> void writeNow(const Write& write);

    QString databaseName_;
    QString sessionName_;
    QString joinedSession_;
    Database* db_ = nullptr;
    bool unidirectional_ = false;
    bool cached_ = false;
    Mode mode_ = Mode::Keyed;

    KeyedSource src_;
    std::unique_ptr<RowSource> source_;
    KeyedRows* keyed_ = nullptr; // source_ while it reads keyed
    std::unique_ptr<RowWriter> writer_;
    RowId nextWholeBase_ = 1;

    QHash<RowId, Change> changes_;
    QVector<RowId> changeOrder_;
    quint64 changesGen_ = 0;
    RowId nextTempId_ = -1;
    QHash<RowId, RowId> renamed_;
};

} // namespace db
