// The bit set of marked record numbers.
#include "platform/calc/BitSelect.h"

#include "platform/db/DatasetGuards.h"

#include <cstring>
#include <utility>

namespace {

// Keeps one bit per record number, counted from 1. byteOf and maskOf turn a number into its byte
// and its bit, which bit and setBit use without a range check, so the public methods first grow
// the set through setRecordCount or stay within recordCount_. Asking GetSelected for a number
// above the count therefore also grows the set.
constexpr int byteOf(int n)
{
    return (n - 1) / 8;
}

// Number 10 lies in byte (10 - 1) / 8 = 1 under the mask 0x80 >> 1 = 0x40.
constexpr unsigned char maskOf(int n)
{
    return static_cast<unsigned char>(0x80u >> ((n - 1) % 8));
}

} // namespace

TBitSelect::TBitSelect(QObject* owner) : QObject(owner) {}

bool TBitSelect::bit(int n) const
{
    return (static_cast<unsigned char>(bits_[byteOf(n)]) & maskOf(n)) != 0;
}

void TBitSelect::setBit(int n, bool state)
{
    auto byte = static_cast<unsigned char>(bits_[byteOf(n)]);
    byte = state ? (byte | maskOf(n)) : (byte & ~maskOf(n));
    bits_[byteOf(n)] = static_cast<char>(byte);
}

void TBitSelect::setRecordCount(int count)
{
    if (count < 0) return;
    // Going from 10 to 9 keeps the second byte, so the bit of 10 has to be cleared separately.
    for (int n = count + 1; n <= recordCount_; ++n)
        setBit(n, false);
    const int oldCount = recordCount_;
    const qsizetype oldBytes = bits_.size();
    const qsizetype bytes = (qsizetype(count) + 7) / 8;
    bits_.resize(bytes);
    // resize leaves the added bytes uninitialised.
    if (bytes > oldBytes) std::memset(bits_.data() + oldBytes, 0, size_t(bytes - oldBytes));
    recordCount_ = count;
    // Written one by one, because SetAll may have left spare bits of the old last byte set.
    for (int n = oldCount + 1; n <= count; ++n)
        setBit(n, defaultVal_);
}

bool TBitSelect::GetSelected(int N)
{
    if (N < 1) return defaultVal_;
    if (N > recordCount_) setRecordCount(N);
    return bit(N);
}

void TBitSelect::SetSelected(int N, bool State)
{
    if (N < 1) return;
    if (N > recordCount_) setRecordCount(N);
    setBit(N, State);
}

void TBitSelect::SetAll(bool State)
{
    bits_.fill(State ? char(0xFF) : char(0x00));
}

int TBitSelect::SelectedCount() const
{
    int count = 0;
    for (int n = 1; n <= recordCount_; ++n)
        if (bit(n)) ++count;
    return count;
}

const QStringList& TBitSelect::SelectedList()
{
    list_.clear();
    for (int n = 1; n <= recordCount_; ++n)
        if (bit(n)) list_ << QString::number(n);
    return list_;
}

void TBitSelect::SelectedText(QString& Text) const
{
    QStringList numbers;
    for (int n = 1; n <= recordCount_; ++n)
        if (bit(n)) numbers << QString::number(n);
    Text = numbers.join(QLatin1Char(','));
}

bool TBitSelect::AnyWithState(bool State) const
{
    for (int n = 1; n <= recordCount_; ++n)
        if (bit(n) == State) return true;
    return false;
}

bool TBitSelect::MarkDataSet(db::Dataset* DataSet, const QString& FieldName, bool State)
{
    if (!DataSet) return false;
    db::ControlsDisabled quiet(*DataSet);
    try {
        // Declared after the guard on the controls, so the record is restored while they are still
        // disabled, on a failure too.
        db::KeepPosition keep(*DataSet);
        const db::Field& field = DataSet->fieldByName(FieldName);
        DataSet->first();
        while (!DataSet->eof()) {
            // A number beyond int is no record number: the walk stops there, and the
            // set does not grow to a wrapped number.
            const qint64 number = field.asLargeInt();
            if (!std::in_range<int>(number)) return false;
            SetSelected(int(number), State);
            DataSet->next();
        }
    } catch (const db::Error&) {
        // Numbers set before the failure stay as they are.
        return false;
    }
    return true;
}
