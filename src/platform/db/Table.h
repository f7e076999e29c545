// A table of a data location as a dataset: named by database and table, read
// in the order of an index or a field list that can change at run time (the
// current record stays), with ranges, key searches and master-detail links.
// String orders compare byte-wise ("201-1" before "2010"), except where the
// catalogue's order says Polish.
#pragma once

#include "platform/db/Schema.h"
#include "platform/db/SqlDataset.h"

#include <memory>

class QTimer;

namespace db {

class DataSource;

class Table : public SqlDataset
{
public:
    Table();
    ~Table() override;

    void setTableName(const QString& name);
    const QString& tableName() const { return tableName_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    bool canModify() const override;

    // The order: an order of the catalogue by name, or a list of fields "A;B";
    // neither: the primary key. Switching keeps the current record and drops the range.
    void setIndexName(const QString& name);
    const QString& indexName() const { return indexName_; }
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const; // the fields of the order in force
    QList<Field*> orderFields() const { return orderFields_; }

    // Values of the first order fields (a QVariant or a QVariantList). findKey moves
    // to the first exact match; findNearest to the first record at or after the
    // values (the last record when none is), both false on no move.
    bool findKey(const QVariant& values);
    bool findNearest(const QVariant& values);

    // Records whose first order fields lie between start and end inclusive; fewer
    // values than order fields leave the others free (a key-prefix range). Kept
    // across refresh, close and open until cancelRange() or an order change.
    void setRange(const QVariant& start, const QVariant& end);
    void cancelRange();
    bool hasRange() const { return hasRange_; }

    // Master-detail: the master fields ("F1;F2", of the master source's dataset)
    // give the values of this table's first order fields. With a delay (ms) the
    // detail follows the master only once it has stood still that long.
    void setMasterSource(DataSource* source);
    DataSource* masterSource() const { return master_; }
    void setMasterFields(const QString& fields);
    const QString& masterFields() const { return masterFields_; }
    void setMasterDelay(int milliseconds);
    int masterDelay() const { return masterDelay_; }

    // Deletes every row of the table (open or not).
    void emptyTable();

protected:
    void doOpen() override;
    void doClose() override;
    void scopeSql(QStringList& conditions, QVariantList& binds) override;
    bool inScope(const RowValues& values) override;
    void initRecord(RowValues& values) override;
    QString objectLabel() const override { return tableName_; }

private:
    class MasterLink;
    void resolveOrder(QString& order, QVector<KeyedSource::Part>& parts);
    void applyOrder();
    QVariantList masterValues() const;
    void masterChanged();
    void followMaster();
    bool keysFor(const QVariant& values, RowValues& keys) const;
    int rangeCompare(const RowValues& values, const QVariantList& bound) const; // SQL semantics: -2 unknown

    QString tableName_;
    bool readOnly_ = false;
    QString indexName_;
    QString indexFieldNames_;
    TableDef def_;
    QList<Field*> orderFields_;
    QVector<bool> orderPolish_;

    bool hasRange_ = false;
    QVariantList rangeStart_;
    QVariantList rangeEnd_;
    QVariantList rangeStartStored_;
    QVariantList rangeEndStored_;

    DataSource* master_ = nullptr;
    QString masterFields_;
    int masterDelay_ = 0;
    QVariantList masterApplied_; // master values the list was read for
    std::unique_ptr<MasterLink> link_;
    std::unique_ptr<QTimer> masterTimer_;
};

} // namespace db
