// The monthly turnovers of an account or of a set of accounts: one walk over a
// list of postings sums their amounts by side into the turnovers before and within
// a period and into one row per month of the fiscal year (PLN and currency
// tables). The entries windows of an account, of a group and of a series use it,
// and the lines of their summaries (opening balance, before the period, the
// period, cumulative) are computed here too.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
class MemTable;
} // namespace db

// The sums of ComputeObrotyMiesieczne: before the period and within it, PLN and
// currency ("Wal").
struct TObrotySumy
{
    double PrzedWn = 0, PrzedMa = 0, PrzedWalWn = 0, PrzedWalMa = 0;
    double OkresWn = 0, OkresMa = 0, OkresWalWn = 0, OkresWalMa = 0;
};

// Declares the fields of a month table (Miesiac shown as the month's name, Rok,
// ObrotyWN, ObrotyMa, SaldoWn, SaldoMA) on a closed table.
void DefineMiesiaceTable(db::MemTable& Table);

// Walks Postings (as filtered now; fields KONTOWN, KONTOMA, KWOTA, KWOTAWAL,
// DATAKS) once. A side counts: in MaskMode when its account matches AccountText
// as a wildcard mask (an empty mask lets every side count); in FamilyMode when it
// is AccountText or below it (AccountText + "-*"); in ListMode besides when the
// account is in AccountList (sorted). Counted amounts go to the sums before
// DateFrom or from it on, and to the month rows appended to both tables, from
// the fiscal year's first month to DateTo's month. Nothing is rounded.
void ComputeObrotyMiesieczne(bool MaskMode, bool FamilyMode, bool ListMode, const QString& AccountText,
                             db::Dataset& Postings, const QDate& DateFrom, const QDate& DateTo,
                             db::Dataset& MonthsPln, db::Dataset& MonthsWal, TObrotySumy& Sumy,
                             const QStringList* AccountList = nullptr);

// One line of an entries summary: turnovers (none on the opening-balance line)
// and the balance on the larger side.
struct TLiniaObrotow
{
    double ObrotyWn = 0, ObrotyMa = 0;
    double SaldoWn = 0, SaldoMa = 0;
};

// The four lines under "Okres", "Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:":
// the opening balance, the turnovers before the period, those of the period and
// the cumulative line, whose balance nets the three balances above it.
struct TPodsumowanieObrotow
{
    TLiniaObrotow Bilans, Przed, Okres, Narastajaco;
};
TPodsumowanieObrotow ComputePodsumowanie(double BoWn, double BoMa, double PrzedWn, double PrzedMa,
                                         double OkresWn, double OkresMa);

// The opening balance of a set of accounts as one netted pair.
void NetBilansOtwarcia(double SumWn, double SumMa, double& BoWn, double& BoMa);

// The text after "Od początku roku do " on the printouts: the day before DateFrom,
// or "----------" when that day lies before the fiscal year's first day.
QString PrzedOkresemText(const QDate& DateFrom);
