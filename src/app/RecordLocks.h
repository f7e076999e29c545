// Whole operations that must not run twice at once on one fiscal year (editing a
// document, renumbering, closing months, editing the chart of accounts) are
// serialised by rows of the year's lock table R00007QZ: the row exists while a
// user holds the lock, and its key makes inserting it the test-and-set.
// Ids: a document's ID (locks every document with the same SYMBOL, NUMER and
// DATAKS), -1 month closing, -2 the chart of accounts, -3 document numbering,
// below -5 other whole-table operations.
//
// A workstation that dies keeps its rows, so each row has a proof of life: a
// record lock of the data layer on (R00007QZ, "<id>/<ident>"), which belongs to
// the session of the database object that took the row and goes with it. A row
// of another user without a live proof is stale, and whoever meets it removes it.
#pragma once

#include <QString>

namespace db {
class Database;
}

constexpr int kLockZamkniecieMiesiaca = -1;
constexpr int kLockPlanKont = -2;
constexpr int kLockNumeracja = -3;

// Takes lock Id for the user Ident (full name Name, kept in the row for the
// refusals of others) on the year database Db. False with a message naming the
// holder when another user holds it from a live workstation; a refusal leaves
// every lock row as it was. A lock left by the same user never blocks him. A
// document that does not exist is "locked" without a row. Other database errors throw.
bool LockDokument(db::Database& Db, int Id, const QString& Ident, const QString& Name, QString& Message);
void ReleaseLock(db::Database& Db, int Id, const QString& Ident);
void ClearUserLocks(db::Database& Db, const QString& Ident);
// Whether a lock row other than ExceptId is held: any row of Ident, or a row of
// another user whose workstation is alive (stale rows are not counted).
bool OtherLocksHeld(db::Database& Db, int ExceptId, const QString& Ident);

// The same on the open year ("dbFirmRok") for the logged-in user (ZoUser).
// Throws db::Error when no year is open.
bool LockDokument(int Id, QString& Message);
void ReleaseLock(int Id);
void ClearUserLocks();
