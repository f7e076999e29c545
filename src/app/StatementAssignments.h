// Accounts assigned to the positions of the balance sheet (R00003QZ positions,
// R00002QZ assignments, per version) and of the profit-and-loss account
// (R00022QZ positions, R00023QZ assignments, per variant), on the debit side
// ("W"), the credit side ("M") or both. The checks keep an account from being
// counted twice: not together with its parent or sub-accounts, not twice in one
// variant, and only accounts of the right kind. Nothing is shown here: each
// refusal appends its line to Message, which the caller shows once at the end.
//
// A family is a set of account ids. The accounts the user marked in the
// chooser come as a predicate by account id (empty: none marked).
#pragma once

#include <QSet>
#include <QString>
#include <functional>

namespace db {
class Database;
class Dataset;
} // namespace db

// Sides of an assignment.
constexpr int kStronaWn = 0;
constexpr int kStronaMa = 1;
constexpr int kStronaObie = 2;

// Adds to Selection the ids of the account's ancestors and sub-accounts (not the
// account itself). False, with a line in Message, when the account is gone or
// the chart cannot be read.
bool SelectKontoFamily(db::Database& Db, int KontoId, QString& Message, QSet<int>& Selection);

// Appends the assignment rows of a result account to Assignments (a dataset on
// R00023QZ of Db) for position PozId of the variant: one row per side, posted.
// With Check, refuses an account chosen together with a relative in the
// chooser, one whose parent or sub-account is assigned in the variant, and one
// assigned in the variant already (on that side). False with a line in Message.
bool AddKontoToRachWyn(db::Database& Db, db::Dataset& Assignments, int PozId, int KontoId, bool Check,
                       QString& Message, int Variant, int Side,
                       const std::function<bool(int KontoId)>& ChooserSelection = {});

// The same for the balance sheet of the year's version (parameter WERSJA_TB),
// into Assignments on R00002QZ: off-balance and result accounts are refused, and
// unless the position's parent is -2 (the branch exempt from the family rules)
// an account whose family (itself included) is assigned in the version on that
// side is refused.
bool AddKontoToBilans(db::Database& Db, db::Dataset& Assignments, int PozId, int PozParent, QString& Message,
                      int Side, int KontoId, const std::function<bool(int KontoId)>& ChooserSelection = {});

// Whether a profit-and-loss position may take accounts: neither its parent nor
// its children carry assignments. False for a position that does not exist.
bool RachWynPozRelativesFree(db::Database& Db, int PozId);
// Whether a balance-sheet position may take accounts: it lies under the exempt
// branch (parent -2), or none of its ancestors and descendants carries
// assignments (positions under the exempt branch block nobody). False for a
// position that does not exist.
bool BilansPozRelativesFree(db::Database& Db, int PozId);

bool BilansHasAssignments(db::Database& Db, int Version);
bool RachWynHasAssignments(db::Database& Db, int Variant);
