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

} // namespace db
