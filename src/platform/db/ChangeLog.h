// An in-memory copy of a query's rows that logs what is done to it: the
// document editor edits its postings, settlement items and VAT entries here,
// and the log is written to the target table in one transaction when the
// document is saved. Each row's values as loaded are kept; inserts, updates
// and deletes are applied in the order first made, keyed by the ID field.
#pragma once

#include "platform/db/MemoryDataset.h"

#include <QVariantMap>

namespace db {

class ChangeLog : public MemoryDataset
{
public:
    ChangeLog();
    ~ChangeLog() override;

    // The table the log is written to, and its key field (ID by default).
    void setUpdateTable(const QString& table) { updateTable_ = table; }
    const QString& updateTable() const { return updateTable_; }
    void setKeyField(const QString& field) { keyField_ = field; }
    const QString& keyField() const { return keyField_; }

    // Opens with the rows of the statement (:NAME values from params); the log starts empty.
    void load(Database& db, const QString& sql, const QVariantMap& params = {});

    using Dataset::applyUpdates;
    // Writes the log to the database in one transaction (see db::applyUpdates).
    void applyUpdates(Database& db);
    void setCachedUpdates(bool on) override;
    bool cachedUpdates() const override { return true; }
    bool updatesPending() const override { return !log_.isEmpty(); }
    void commitUpdates() override; // the current rows become the loaded ones
    void cancelUpdates() override; // back to the rows as loaded
    int changeCount() const { return int(log_.size()); }

protected:
    void doOpen() override;
    void doClose() override;
    RowId doInsert(RowValues& values, int pos) override;
    void doUpdate(RowId id, const RowValues& before, RowValues& values) override;
    void doDelete(RowId id, const RowValues& values) override;
    QVariant originalValue(const Field& field) override;
    void writeUpdates(Database& db) override;
    Database* updateDatabase() override;
    QString objectLabel() const override { return QStringLiteral("kopia zmian"); }

private:
    struct Entry
    {
        RowId id;
        UpdateKind kind;
        bool skipped = false;
    };
    int entryOf(RowId id) const;

    QString updateTable_;
    QString keyField_ = QStringLiteral("ID");
    QString databaseName_;
    QVector<Entry> log_;
    QHash<RowId, RowValues> loaded_;
    QVector<RowId> loadedOrder_;

    bool loading_ = false;
    QVector<QString> pendingNames_;
    QVector<int> pendingTypes_;
    QVector<int> pendingSizes_;
    QVector<RowValues> pendingRows_;
};

} // namespace db
