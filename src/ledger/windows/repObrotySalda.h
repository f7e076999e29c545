// The graphical printouts of the turnover and balance list, one per layout:
// month-end balances of the analytic accounts, the monthly list of synthetic
// accounts, and the full and the short list of chosen accounts. Each walks the
// list window's table as it is filtered, keeps page, carried and running totals
// of the rows that count in its layout (synthetic rows, every row, or the
// top-most printed rows), and starts them from zero on every pass, so a print
// from the preview sums as the preview did.
#pragma once

#include "ledger/ZestSald.h"

#include <QDate>
#include <QString>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// "Styczeń 2013": the month and year of the date.
QString FormatMiesiacRok(const QDate& Date);

// The layouts as reports over the table (the caller keeps it open and positioned
// by the report while it lives). Args are the list's run parameters.
std::unique_ptr<report::Report> CreateObrotySaldaRep(const QString& PeriodText, const QString& ClosedCaption,
                                                     bool PostedOnly, db::Dataset& Table,
                                                     bool NonZeroBalanceOnly);
std::unique_ptr<report::Report> CreateObrotySaldaSyntRep(const QString& PeriodText,
                                                         const QString& ClosedCaption, bool PostedOnly,
                                                         db::Dataset& Table);
std::unique_ptr<report::Report> CreateObrotySaldaPelne(const TZestSaldArgs& Args, db::Dataset& Table);
std::unique_ptr<report::Report> CreateObrotySaldaSkrocone(const TZestSaldArgs& Args, db::Dataset& Table);

// Prints the layout: the preview, or the printer when the user's setting
// DRUKBEZP is "T". The table keeps its record.
void PrintObrotySalda(const QString& PeriodText, const QString& ClosedCaption, bool PostedOnly,
                      db::Dataset& Table, bool NonZeroBalanceOnly);
void PrintObrotySaldaSynt(const QString& PeriodText, const QString& ClosedCaption, bool PostedOnly,
                          db::Dataset& Table);
void PrintObrotySaldaPelne(const QString& AccountFrom, const QString& AccountTo, const QString& AccountMask,
                           db::Dataset& Table, bool PostedOnly, bool NonZeroTurnoverOnly,
                           bool NonZeroBalanceOnly, bool SyntheticOnly, uint8_t KindFilter, int Level,
                           int KartotekaPozNumer, const QString& KartotekaPozNazwa,
                           const QString& KartotekaText, const QString& GrupaText, const QString& Currency,
                           const QDate& DateTo, const QDate& DateFrom);
void PrintObrotySaldaSkrocone(const QString& AccountFrom, const QString& AccountTo,
                              const QString& AccountMask, db::Dataset& Table, bool PostedOnly,
                              bool NonZeroTurnoverOnly, bool NonZeroBalanceOnly, bool SyntheticOnly,
                              uint8_t KindFilter, int Level, int KartotekaPozNumer,
                              const QString& KartotekaPozNazwa, const QString& KartotekaText,
                              const QString& GrupaText, const QString& Currency, const QDate& DateTo,
                              const QDate& DateFrom);
