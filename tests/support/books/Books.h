// What every writer of the books must leave behind, checked on the tables themselves:
// the invariants of a fiscal year, a canonical picture of a location to prove that a
// failed operation left nothing, and the write-fault sweep that fails an operation at
// each of its writes in turn.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Database;
}

namespace zotest {

// Every row of every table of the location (but the listed ones) in one text.
QString locationSnapshot(db::Database& db, const QStringList& exceptTables = {});

// SQLite's own integrity check on the open connection (our collation is registered
// there); empty when the file is whole.
QString integrityProblems(db::Database& db);

// The invariants of the fiscal year's books; empty when they hold:
// every document balances Wn = Ma, no posting without its document, no allocation
// over its items, a VAT entry's rows belong to an entry of an existing document,
// journal numbers are unique among posted postings and every posting of a posted
// document has one. A location without books (the firm's) has none to check.
QStringList bookProblems(db::Database& rok);

struct SweepOptions
{
    // Tables that a failed run may change on purpose: counters hand out numbers in
    // their own short transactions, and a gap is allowed.
    QStringList mayChange{QStringLiteral("R00016QZ")};
    // An operation made of several transactions by design (posting each document on
    // its own) may leave the finished part: then only the invariants are checked.
    bool allOrNothing = true;
    // The books' invariants are checked only on a fiscal year's location; a firm
    // location (declarations, counters) has no books.
    bool books = true;
    // Called after each failed run, before the next one (to answer dialogs again…).
    std::function<void(int failingWrite)> afterFailure;
};

// Runs op with its 1st, 2nd, … write failing until it completes. After every failed
// run the location must hold what it held before (allOrNothing), be whole, and keep
// the invariants of the books; after the run that completes the invariants too.
// op returns false or throws when it fails. Returns the number of failed runs.
int sweepWriteFaults(db::Database& rok, const std::function<bool()>& op, const SweepOptions& options = {});

} // namespace zotest
