// The set of marked record numbers of a list window: one bit per number 1..
// RecordCount, most significant bit first (number n is bit 7 - (n-1) mod 8 of byte
// (n-1) div 8), growing on demand with new numbers in the state DefaultVal. The
// windows read it back as a comma-separated list of record ids for a report or a
// posting run; MarkDataSet marks the numbers of every record a dataset shows.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace db {
class Dataset;
}

class TBitSelect : public QObject
{
public:
    explicit TBitSelect(QObject* owner = nullptr);

    bool DefaultVal() const { return defaultVal_; }
    void setDefaultVal(bool value) { defaultVal_ = value; }
    int RecordCount() const { return recordCount_; }
    // A negative count is ignored. Shrinking clears the numbers above the new
    // count first; growing gives the new numbers DefaultVal.
    void setRecordCount(int count);

    // N < 1 gives DefaultVal; N above RecordCount grows the set to N first.
    bool GetSelected(int N);
    // N < 1 is ignored; N above RecordCount grows the set first.
    void SetSelected(int N, bool State);
    // Every byte 0xFF or 0x00, the spare bits of the last byte included.
    void SetAll(bool State);
    int SelectedCount() const;
    // The marked numbers in ascending order, in the set's own list.
    const QStringList& SelectedList();
    // The marked numbers joined with ","; empty when none.
    void SelectedText(QString& Text) const;
    // False for an empty set; otherwise whether some number has that state.
    bool AnyWithState(bool State) const;
    // Sets the number held in FieldName of every record of the dataset as it is
    // filtered; the dataset returns to its record. False (the walk stopped where it
    // failed) when a value does not convert or the dataset fails.
    bool MarkDataSet(db::Dataset* DataSet, const QString& FieldName, bool State);

    // The bytes as stored.
    const QByteArray& Buffer() const { return bits_; }

private:
    bool bit(int n) const;
    void setBit(int n, bool state);

    bool defaultVal_ = false;
    int recordCount_ = 0;
    QByteArray bits_;
    QStringList list_;
};
