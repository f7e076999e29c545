// The program-wide flags of the session (title, version texts, the marker switch,
// the red negative amounts) and the small routines many windows share: named
// parameters of the global, firm and year tables, the sales coefficient,
// account-number and tax-number helpers, a few data routines on the year, and the
// routines the printouts share (page captions, footer, dataset, margins).
// Their window half is app/windows/WindowRoutines.h.
#pragma once

#include "platform/db/Dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class TZoFirm;

namespace db {
class ChangeLog;
class Database;
class Table;
} // namespace db

namespace report {
class Report;
}

// ---- program-wide state ----------------------------------------------------------
// The program's title (window captions, the "already running" box).
QString ProgramTitle();
// The locale of the whole run.
void SetFormatSettings();
extern QString VersionText;       // "a.b.c.d"
extern QString VersionMajorMinor; // "a.b"
extern QString VersionBuild;      // "d"
extern bool TestZnaczniki;        // "/TEST_ZNACZNIKI" on the command line, any case, any place
extern bool KolorujUjemne;        // negative posting amounts in red (user setting KOLORUJUJEMNE)

// Version texts from the program's version "a.b.c.d" (missing parts count as 0).
void ReadVersionInfo(const QString& FileVersion);
// TestZnaczniki from the command line, the program path included.
void ReadTestSwitches(const QStringList& Arguments);

// ---- parameters ------------------------------------------------------------------
// Parameter tables are datasets of PARNAME/PARVALUE rows kept with cached updates:
// a value written stays in this workstation's cache until ApplyParamUpdates.
// The key is found ignoring letter case. Reading never fails (empty value);
// writing throws db::Error.
void GetParam(db::Dataset& Table, const QString& Key, QString& Value);
bool SetParam(db::Dataset& Table, const QString& Key, const QString& Value);
// Writes the table's cached changes (an error is shown) and closes it.
[[nodiscard]] bool ApplyParamUpdates(db::Dataset& Table); // false when the write failed (shown)
// On the open year's R00017QZ and the open firm's F00003QZ (tblParams of DM and
// DMF); with none open Get gives "" and Set throws db::Error.
void GetRokParam(const QString& key, QString& value);
// The same as a value ("" when missing), and a "T"/"N" parameter as a flag.
QString RokParam(const char* name);
bool RokFlag(const char* name);
// A parameter that holds a whole number; nothing when it holds none.
std::optional<int> RokNumber(const char* name);
void SetRokParam(const QString& key, const QString& value);
void GetFirmParam(const QString& key, QString& value);
void SetFirmParam(const QString& key, const QString& value);
// The firm's sales coefficients; a missing or unreadable one is set to 100, saved, and the user told.
int GetWspSprzedazy();
int GetWspSprzedazyJpk();

// ---- texts -----------------------------------------------------------------------
QString GetParentNumer(const QString& Numer); // before the last '-'; "" when none
QString GetLastSegment(const QString& Numer); // after the last '-'; "" when none
// NormalizeNip (TextUtils.h) under the name the windows know it by.
QString CleanNip(const QString& text, bool force);
QString RemoveDots(const QString& Text);
QString FixZeroDates(const QString& Statement); // "00/00/0000" becomes "12/30/1899"
QString FormatDayMonth(const QDate& Date);      // "dd-mm"
// "kod miejscowość" CR LF "ul. ulica dom[ lok. lokal]".
void FormatFirmAdres(const TZoFirm& Firm, QString& Text);
// "ul. " + street + " " + house number; without a street the house number alone
// (a village address), never a bare "ul.".
QString UlicaDom(const QString& Ulica, const QString& Dom);

// ---- numbers and dates -----------------------------------------------------------
// Calendar months from Start's to End's, both counted; 0 when End's month is earlier.
int MonthsBetween(const QDate& Start, const QDate& End);
// Each amount less the smaller one.
void NetOffAmounts(double& A, double& B);
// "" unless the year parameter DRUZAM is "T"; then "ZAMKNIĘTY" when the day
// number in DATAZAMKNIECIA is not below Date, else "NIEZAMKNIĘTY".
QString GetZamknietyCaption(const QDate& Date);

// ---- data routines on a year location ------------------------------------------------
// MAX(Field) of the table on its own database (0 for no rows); the names must be
// the location's, Condition is written in code with its values as :NAME in Params.
qint64 GetMaxValue(db::Table& Table, const QString& Field, const QString& Condition = QString(),
                   const QVariantMap& Params = {});
// Whether the month-closing lock row (-1) is held.
bool IsMonthClosingRunning(db::Database& Db);
// True when no account of the chart uses the dictionary entry; otherwise, with
// Show, tells the user it must leave the chart first.
bool CanDeleteKartotekaPoz(db::Database& Db, int EntryId, int Kind, bool Show);
// Renames the accounts tied to the dictionary entry (both ids non-zero).
void UpdateKontoNazwy(db::Database& Db, const QString& Name, int Kind, int EntryId);
int CountDokumenty(db::Database& Db);
// Whether the tax profit-and-loss variant (year parameter RACHWYNPODATK) of the
// firm with that number has an account assignment in that fiscal year, read
// through a connection of its own. A year that cannot be read is told to the
// user and answers false.
bool HasRachWynAssignments(int Rok, int Firma);
// Writes the change log of an editor's in-memory rows to the year database as
// bound statements in one transaction, then clears the log. Throws db::Error.
void ApplyWebCacheUpdates(db::ChangeLog& DataSet, db::Database& Db);

// ---- messages and files ------------------------------------------------------------
// The answer to a failed cached update, by the kind of change; the caller aborts it.
void ShowDataSetError(db::Dataset::UpdateKind updateKind);
// Files matching the mask ("dir/*.txt"), as the folder + "/" + name; false on an error.
bool ListFiles(const QString& Mask, QStringList& List, bool Clear);
// The dictionary chooser (services::accounts().chooseKartoteka), preset to Kind
// when it is above 0: the chosen kind and entry, or kind 0 and no entry.
void ChooseKartoteka(int& Kind, int& EntryId);

// ---- printouts ---------------------------------------------------------------------
// The caption of a page by the flags of its place in the run; the flags set are
// cleared, and with neither set the caption stays as it was.
void GetPageCaption(bool& First, bool& Last, QString& Caption);
// The report's master dataset; every data text and sub-detail without a dataset
// of its own reads it.
void SetReportDataSet(report::Report& Report, db::Dataset* DataSet);
// The label "qrlWersja", when the report has one, shows the program and its
// version: "zomuqz wersja " + VersionText.
void SetReportFooter(report::Report& Report);
// The user's setting DRUK_MARG_GORA (mm, 10 when missing or not a number, kept
// within 0..20) gives the first margin across the print direction, and 20 less
// it the opposite one: top and bottom of a portrait page, left and right of a
// landscape one.
void SetReportMargins(report::Report& Report);
