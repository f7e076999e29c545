// The numbers and codes no two rows of a table may share (account numbers,
// contractor numbers, group codes, symbols…) as unique orders of the data file.
// Saves check them again inside their write transaction anyway; the order is
// the last guard, so that nothing is ever stored twice. It is added by an
// upgrade step, and only where the stored rows allow it: a location whose rows
// already share a value opens as before, without that order.
#pragma once

#include "app/TableCatalogue.h"

#include <QList>
#include <QString>

namespace db {
class Database;
}

struct UniqueOrder
{
    LocationKind kind;
    QString table;
    QString field;
};

// The unique orders of every location kind.
const QList<UniqueOrder>& UniqueOrders();
// The index name of a unique order: "R00013QZ__NUMER_UNIQUE".
QString UniqueOrderName(const UniqueOrder& order);
// Creates the unique orders of Kind whose field no two stored rows share (blank
// values aside); the others are left out. Inside the caller's transaction.
void CreateUniqueOrders(db::Database& Db, LocationKind Kind);
// Drops the unique orders of Kind, for a copy of rows from a location that may
// not have them; CreateUniqueOrders afterwards. Inside the caller's transaction.
void DropUniqueOrders(db::Database& Db, LocationKind Kind);
