// Month closing of the open fiscal year and the checks of the closing entries.
// The closing date is the year parameter DATAZAMKNIECIA: the last closed day as
// a whole day number (day 0 = 30-12-1899). Months are closed one at a time, the
// first open month only, by one workstation at a time: the closer holds lock row
// -1 of R00007QZ, and confirms only while nobody else holds any lock. The new
// date is stored only when no unposted document is dated up to it, and it is
// written together with the removal of the lock row. "Korekta bilansu" reopens
// the last month of the year. The financial-result record collects the accounts,
// journal and dates of the entries that carry the result accounts to the
// financial result; its checks run here, the dialog only shows them.
// The windows of these commands are app/windows/frmMiesiaceZamk.h,
// frmUzytkownicy.h and frmWynikFin.h.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
class Dataset;
} // namespace db

// ---- the months of the closing window ----------------------------------------------
struct TMiesiacZamk
{
    int Rok = 0;
    int Miesiac = 0;   // 1..12
    bool Zamk = false; // closed: its first day is not after the closing date
};

// One month per row from YearStart's month to YearEnd's month (day numbers).
QList<TMiesiacZamk> ClosingMonths(int YearStart, int YearEnd, int ClosingDate);
// The first month not closed; -1 when every month is closed.
int FirstOpenMonth(const QList<TMiesiacZamk>& Months);
// The month that reopening offers: the one before the first open month, or the
// last one when none is open; -1 when the first month is open already.
int LastClosedMonth(const QList<TMiesiacZamk>& Months);
int MonthFirstDay(const TMiesiacZamk& Month); // day numbers
int MonthLastDay(const TMiesiacZamk& Month);

// The access code that shows the reopen button of the closing window: the
// global parameter "KODOTWMIES" when it is five capital letters and digits,
// else the default "K7ZM2".
QString MonthReopenCode();
QString DefaultMonthReopenCode();
bool IsValidMonthReopenCode(const QString& Code);

// ---- the closing date ------------------------------------------------------------
// DATAZAMKNIECIA of the open year as a whole day number; 0 when it is not a number.
int GetClosingDate();
// The open year's first and last day as day numbers.
int YearStartDay();
int YearEndDay();

// ---- the month-closing lock --------------------------------------------------------
// Takes lock row -1 for Ident (full name Name). False when another user holds
// it from a live workstation; a row left by Ident himself, or by a workstation
// that is gone, is taken over.
bool TakeClosingLock(db::Database& Db, const QString& Ident, const QString& Name);
void ReleaseClosingLock(db::Database& Db, const QString& Ident);
// Whether any lock besides the month-closing lock is held at this moment.
bool OtherLocksHeld(db::Database& Db, const QString& Ident);

// ---- the commands ------------------------------------------------------------------
// Whether documents not posted (ZAKS 'N') are booked on or before the day.
bool HasUnpostedDocuments(db::Database& Db, int Day);

enum class TZapisZamkniecia {
    Saved,    // the new date is stored
    Unposted, // unposted documents remain: the old date stays
    Failed    // the write failed (shown); the old date stays
};
// After a confirmed closing window: stores NewDate (cut to YearEnd) in the
// year parameters Params (DATAZAMKNIECIA) unless unposted documents remain,
// saying so when they do. Either way lock row -1 of Ident goes, in the same
// transaction as the new date, so that the lock never outlives a stored date
// nor goes before it. Params is left closed.
TZapisZamkniecia StoreClosingDate(db::Database& Db, db::Dataset& Params, int NewDate, int YearEnd,
                                  const QString& Ident);

// "Korekta bilansu" on the open year: with the closing date on the year's last
// day, the closing date moves back to the day before that month's first day
// (31-12 gives 30-11); otherwise the user is told the last month is open.
// Asks right 112 first.
void KorektaBilansu();

// ---- the financial-result entries -------------------------------------------------
// The record the financial-result dialog fills, texts cut to their sizes.
struct TWynikFinResult
{
    QString KontoWn;  // 20
    QString KontoMa;  // 20
    QString Symbol;   // 3, the journal
    QDate DataKs;     // booking date
    QDate DataDow;    // document date
    QString NumerDow; // 30
    QString KodDekr;  // 3, the posting clerk
    QString Opis;     // 40
};

// Which entry of the dialog a check refused.
enum class TWynikFinField { None, KontoWn, KontoMa, Symbol, DataKs };

// The checks of the dialog's entries on the open year, in order; the first
// failure gives its field and message. The accounts are found in the chart as
// typed and come back as stored.
TWynikFinField CheckWynikFin(TWynikFinResult& Entries, QString& Message);
