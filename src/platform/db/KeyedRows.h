// Keyed reading of tables and live queries: one short statement reads the
// ordered rowids of the rows in scope; values come in chunks of kChunk list
// places (a table's chunks only with the fields read so far) into a bounded
// cache, and searches on the order probe single rows. No statement stays open
// between calls, so other workstations can commit. The dataset's cached changes
// overlay the stored rows: they take the place the order gives them, and reads
// see them before they are applied. Internal to SqlDataset.
#pragma once

#include "platform/db/RowCache.h"
#include "platform/db/RowSource.h"
#include "platform/db/Sqlite.h"

#include <optional>

namespace db {

class SqlDataset;

class KeyedRows : public RowSource
{
public:
    static constexpr int kChunk = 512;

    // Reads what ds.source() describes.
    explicit KeyedRows(SqlDataset& ds);
    // The order in ds.source() changed (the caller rebuilds the list).
    void orderChanged();

    void buildList(QVector<RowId>& out) override;
    RowValues fetchRow(int pos) override;
    const QVariant& fetchCell(int pos, int slot) override;
    void reload() override;

    // The record with this id (cached change, kept row, or read now).
    RowValues rowById(RowId id);
    // Reads the row as the database holds it now; false when it is gone.
    bool readRow(RowId id, RowValues& out);
    // A row holding at least the order fields, for searches.
    RowValues probeRow(int pos);
    // The first position whose first `count` order fields are >= keys.
    int lowerBound(const RowValues& keys, int count);
    int compareKeys(const RowValues& row, const RowValues& keys, int count) const;
    // Where a record goes in the ordered list.
    int placeOrdered(const QVector<RowId>& list, const RowValues& values, RowId id);
    // The first matching place, -1 when none; nullopt when the caller should walk the list.
    std::optional<int> findRecord(const QList<Field*>& fields, const RowValues& keys, LocateOptions options);

    // The row changed in the database: what is kept of it goes / is replaced.
    void forget(RowId id);
    void remember(RowId id, const RowValues& values);
    void keep(RowId id, const RowValues& values) { cache_.pin(id, values); }

private:
    Connection& conn();
    // " AND (where)" when the source reads under its condition, else empty.
    QString readCondition() const;
    // The :NAME parameters of a statement of ours, from the dataset.
    void bindNamed(Statement& st);
    RowCache::Chunk& loadChunk(int index, int slot);
    RowValues orderRow(RowId id);
    int compareOrder(const RowValues& a, RowId ida, const RowValues& b, RowId idb) const;
    bool matchesOverlay(const RowValues& values, const QList<Field*>& fields, const RowValues& keys,
                        LocateOptions options) const;
    const RowValues* changed(RowId id) const; // the cached change's values, nullptr when none

    SqlDataset& ds_;
    RowCache cache_;
    StatementCache statements_;
    QString pointSql_;             // a whole row by rowid
    QString orderPointSql_;        // the order fields of a row by rowid
    QHash<RowId, RowValues> keys_; // order fields of rows searches looked at

    QVector<bool> want_; // fields the chunks read (they grow as fields are read)
    int width_ = 0;      // data fields of a row

    // The row the last fetchCell found, while nothing has changed since.
    int memoPos_ = -1;
    RowId memoId_ = 0;
    quint64 memoCacheGen_ = 0;
    quint64 memoChangesGen_ = 0;
    const QVariant* memoRow_ = nullptr;        // the row's first cell
    const QVector<int>* memoCellOf_ = nullptr; // nullptr: every field, in field order
};

} // namespace db
