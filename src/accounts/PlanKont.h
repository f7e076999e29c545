// The chart of accounts' own operations, without windows: finding an account by a
// typed number, deleting an account with its sub-accounts and what hangs on them,
// the data repairs, detaching dictionary links, and moving what is booked on an
// account to a new analytic sub-account. The browser calls them; questions and
// refusals go through the message services, so they run headless in tests.
//
// Every statement binds the account number; "the account and its sub-accounts"
// is NUMER = n or n + "-" <= NUMER < n + "." (byte order), so no character of a
// number can widen the match.
#pragma once

#include <QString>
#include <functional>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

// Progress of a long operation: start with the number of steps and a text, a
// step with its text; finish at the end (also after a failure).
struct TPlanKontProgress
{
    std::function<void(int max, const QString& text)> start;
    std::function<void(const QString& text)> step;
    std::function<void()> finish;
};

// Positions Table (ordered by NUMER) on the first account whose number begins
// with Start (case-insensitive); while there is none, Start loses its last
// character. False when nothing matched (the table does not move).
bool LocateKontoPrefix(db::Table& Table, const QString& Start);

// Deletes the account Numer with all its sub-accounts (also those a filter hides),
// its all-zero opening balances and, after the user agreed, its statement and
// group assignments, in one transaction. Each refusal is shown and ends it. True
// when deleted.
[[nodiscard]] bool DeletePlanKonto(db::Database& Db, const QString& Numer,
                                   const TPlanKontProgress& Progress = {});

// The hidden repair menu's items.
enum class TNaprawaPlanKont { TypDuze, RodzajDuze, BlokadaVat, IdParent, WalutaPLN, Poziom };
// The progress text of an item ("Zamiana typu na duże litery...").
QString NaprawaText(TNaprawaPlanKont Item);
// Runs an item on the rows of View (a chart table with cached updates) in their
// order, applying the changes at the end in one transaction; IdParent rebuilds
// every account's parent link of the whole chart on View's database. True when
// the changes were written.
bool NaprawPlanKont(db::Dataset& View, TNaprawaPlanKont Item, const TPlanKontProgress& Progress = {});
// Every account of the chart points at its nearest existing ancestor (the longest
// number that, followed by "-", begins its number), -1 for none. The number of
// accounts changed.
int WpiszIdParent(db::Database& Db);

// The access code that opens the repair menu: the global parameter "KODNAPRAWY"
// when it is 4 to 20 capital letters and digits, else "KESTRAV".
QString RepairMenuCode();
QString DefaultRepairMenuCode();

// Ctrl+O: clears IDKART, IDKARTPOZ and KARTOTEKA of Numer and its sub-accounts.
// The number of accounts changed.
int OdlaczKartoteke(db::Database& Db, const QString& Numer);
// Ctrl+V: VAT "N" on the settlement account Id; false for another kind.
bool WylaczVatRozrachunkowe(db::Database& Db, int Id);

// The dialog that asks for the analytic number (at most MaxLength characters,
// no "-") and name; false when cancelled.
using TAskAnalityka = std::function<bool(QString& Numer, QString& Nazwa, int MaxLength)>;
// Moves the postings, settlement items and opening balance of the account Id to
// a new analytic sub-account asked for by Ask: the account, the three tables and
// the new account in one transaction, nothing on a refusal, a conflict or a
// failure (each shown). Counters is the year's id-counter table. True when moved.
[[nodiscard]] bool PrzeniesDoAnalityki(db::Database& Db, db::Table& Counters, int Id,
                                       const TAskAnalityka& Ask, const TPlanKontProgress& Progress = {});
