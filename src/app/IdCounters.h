// Ids of new rows of the fiscal-year tables: each counted table draws the ID of
// a new row from its counter row in R00016QZ, one short write transaction per
// id so that no two workstations ever get the same one. When the year connects
// the counters are pulled up to the largest id of their tables.
#pragma once

#include "platform/db/Error.h"

#include <QString>

namespace db {
class Database;
}

// The counter table and its value field.
inline const QString kIdCounterTable = QStringLiteral("R00016QZ");
inline const QString kIdCounterField = QStringLiteral("NUMER");

// Thrown by NextStoredNumber when no id can be had: the caller's write (and its
// transaction) must stop, so that no row is ever stored with the id -1. Nothing
// has been shown yet: the shell tells the user (UserText, which says the program
// ends) and decides to end; message() adds the engine's cause.
class IdCounterFailure : public db::Error
{
public:
    IdCounterFailure(const QString& UserText, const QString& Detail)
        : db::Error(Detail.isEmpty() ? UserText : UserText + QStringLiteral(" ") + Detail),
          userText_(UserText)
    {
    }
    const QString& UserText() const { return userText_; }

private:
    QString userText_;
};

// Brings counter row Kind up to the largest ID of year table R<TableNumber>QZ
// (kind 7: ids up to 100, kind 25: ids above 100), inside one write transaction
// (or the caller's). A counter never goes down, except kind 7, which is set to
// the largest old-rate id plus one; kind 25 is at least 110. Throws db::Error.
void SyncIdCounter(db::Database& Db, int Kind, int TableNumber);

// Every counter of IdCounterKinds(), in its order. A counter that cannot be
// brought up to date does not stop the others; the failures are shown in one
// error box. False when any failed.
bool SyncIdCounters(db::Database& Db);

// The next id of counter Key in the counter table: its FieldName plus one,
// stored before it is returned; a missing row is created with 1. Runs in its
// own short write transaction, or as part of the caller's. A failure throws
// IdCounterFailure and shows nothing.
qint64 NextStoredNumber(db::Database& Db, const QString& Table, int Key, const QString& FieldName);
// The same on R00016QZ, field NUMER.
qint64 NextStoredNumber(db::Database& Db, int Key);
