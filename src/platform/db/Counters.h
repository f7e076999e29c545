// Counters that hand out ids and numbers between workstations: one short
// BEGIN IMMEDIATE transaction per number (or a part of the caller's), so two
// workstations never get the same one.
#pragma once

#include <QString>
#include <QVariant>

namespace db {

class Database;

// Adds one to valueField of the row where keyField = keyValue and returns the
// new value. Throws db::Error for a missing or ambiguous row, db::Busy when
// another workstation holds the file past the busy wait.
[[nodiscard]] qint64 takeNext(Database& db, const QString& table, const QString& keyField,
                              const QVariant& keyValue, const QString& valueField);
// Largest value of field plus one (1 for an empty table); only inside a write
// transaction, so that the insert that uses it is atomic with it.
[[nodiscard]] qint64 maxPlusOne(Database& db, const QString& table, const QString& field);

// A value of a field that no two rows of a table may share, as a save is about
// to write it.
struct UniqueValue
{
    QString table;
    QString field;
    QVariant value;
    QString keyField = QStringLiteral("ID");
    QVariant key;            // the key of the row being written; null for a new row
    bool proposed = false;   // the program proposed the value and the user kept it
    bool ignoreCase = false; // compared in upper case
    QString refusal;         // the text of ValueTaken
};

// The uniqueness asked again inside the caller's write transaction, right
// before the row is written, where no other workstation's commit can come in
// between. A free value (or a blank one) is returned as it is. A value another
// row holds: a proposed one gives way to the next free one (the largest plus
// one, for integer fields), a typed one throws db::ValueTaken with the
// refusal. Throws db::Error outside a write transaction.
[[nodiscard]] QVariant claimUnique(Database& db, const UniqueValue& value);

} // namespace db
