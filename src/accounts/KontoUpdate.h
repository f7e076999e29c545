// The account rules: every account a dialog or an import creates or changes is
// validated here against its parent and the data already booked, cached, and
// written or discarded as a whole.
//
// One service for the whole program owns a table on R00013QZ in the order of
// NUMER with cached updates. A caller brackets its work:
//   BeginKontoUpdate(DM->dbFirmRok, DM->tblFirmNumery);
//   SaveKonto(...) once or more; a later call sees what an earlier one cached;
//   EndKontoUpdate(true, true) to write it all in one transaction, or
//   EndKontoUpdate(false, false) to drop it.
// Brackets never nest. The usage tests count booked rows with one bound query
// each, on the service table's database.
#pragma once

#include <QString>
#include <cstdint>

namespace db {
class Database;
class Table;
} // namespace db

struct TKontoRec
{
    int32_t ID = 0;      // out: the saved account's id
    QString NUMER;       // in; out: upper case
    QString NAZWA;       // up to 50 characters
    QString RODZAJ;      // "B", "W", "R", "P"; empty: the parent's, or "B"
    QString TYP;         // "J", "D"; empty: "J"
    QString ZABLOKOWANE; // "T"/"N"; empty: "N"
    QString WALUTA;      // empty: the parent's, or "PLN"
    QString VAT;         // "T"/"N"; empty: the parent's, or "N"
    int32_t IDKART = 0;  // dictionary kind, 0: not linked
    int32_t IDKARTPOZ = 0;
};

// The result codes of SaveKonto besides those of the rules' table (1 to 19).
constexpr int kKontoNieIstnieje = 20; // an edit of a number the chart does not hold

// Starts a bracket on Database (its name and session), dropping whatever an
// earlier bracket left cached; Counters is the year's id-counter table, from
// which new accounts take their ids (kind 11). False when the chart cannot be
// opened (nothing shown).
bool BeginKontoUpdate(db::Database& Database, db::Table& Counters);

// Validates Rec and caches it: a new account, or the changes of the account
// numbered Rec.NUMER (carried down to its sub-accounts where the rules say so).
// True with Rec.ID set and Rec.NUMER upper-cased; false with Code (1 to 20) and
// Msg set and nothing cached; Msg is left alone on success. CheckParentData
// refuses a new sub-account of a parent that already has postings, an opening
// balance or settlement items; Ask lets the kind, VAT and currency rules offer
// their correction in a question instead of refusing. Throws db::Error on a
// failure of the data (the bracket stays open).
[[nodiscard]] bool SaveKonto(bool IsNew, TKontoRec& Rec, bool CheckParentData, QString& Msg, int& Code, bool Ask);

// Ends the bracket: with Apply the cache goes to R00013QZ in one transaction,
// without it the cache is dropped (with Ask, after the question whether to leave
// unsaved). The result of SaveCachedUpdates; on true the table is closed and the
// counter table forgotten. False when no bracket is open. With Apply, a number
// the bracket adds that another workstation stored meanwhile throws
// db::ValueTaken with the text of code 3: nothing is written, and the bracket
// stays open with an empty cache.
bool EndKontoUpdate(bool Apply, bool Ask);

// The numbers of the accounts the bracket adds, asked again inside the caller's
// write transaction on the chart's location: throws db::ValueTaken (the text of
// code 3) for one another workstation stored meanwhile. EndKontoUpdate runs it;
// a caller that applies the service table itself runs it first, in the same
// transaction.
void RecheckNoweKonta();

// The service table itself, for a caller that looks up an account cached in the
// current bracket or applies the cache together with its own datasets. The last
// restriction of the rules stays set on it (a range on NUMER and a filter);
// cancelRange() and setFiltered(false) lift them.
db::Table& GetKontoTable();

// The level of an account number: its count of "-".
int CountDashes(const QString& Numer);
// The id of the parent of Numer (Numer cut before its last "-") found in the
// service table, cache included; the table then stands on it. -1 when missing.
int FindParentKontoId(const QString& Numer);
// Restricts the service table to Numer and its sub-accounts and tells whether
// one of them keeps a currency other than "PLN" and other than Waluta. The
// restriction stays set.
bool HasOtherWaluta(const QString& Numer, const QString& Waluta);

// Whether booked data uses the account Numer (or, WithSub, one of its
// sub-accounts); WalutaOnly counts only rows with a currency amount.
bool IsKontoInZapisy(bool WithSub, bool WalutaOnly, const QString& Numer);  // postings
bool IsKontoInRozrach(bool WithSub, bool WalutaOnly, const QString& Numer); // settlement items
bool IsKontoInBO(bool WithSub, bool WalutaOnly, const QString& Numer);      // opening balance
// Whether the account or a sub-account is assigned to the balance sheet, or to
// the profit and loss account.
bool IsKontoInBilansTab(const QString& Numer);
bool IsKontoInRachunekWyn(const QString& Numer);
