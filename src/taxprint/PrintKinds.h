// How the tax-form pages turn one field of a stored declaration row into the text
// of a box: the readings of a field (text, number, date, whole number, truth), the
// print kinds of the pages (T, A, W, D, S, S0, C, C+, N, N+, P, X, B, E and the
// data-aware kinds of the CIT pages) and the regional settings the numbers are
// written with. The library takes the workstation's regional settings when it is
// loaded (the program's fixed Polish table, "2 500,00", never the machine's
// locale), not whatever the main program switched to later; tests put settings
// of their own in place.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace taxprint {

struct RegionalSettings
{
    QChar decimalSeparator = u',';
    QChar thousandSeparator = QChar(0x00A0); // a null QChar: no grouping
    QChar dateSeparator = u'-';
};

// The workstation's settings: the separators of the program's fixed locale.
RegionalSettings systemRegionalSettings();
// The settings the pages write with: the workstation's as they were when the
// library was loaded, until a test sets others.
const RegionalSettings& regionalSettings();
void setRegionalSettings(const RegionalSettings& settings);

enum class PrintKind : quint8 {
    Text,            // T
    Amount,          // A  "%.2n"
    Whole,           // W  "%.0n"
    Date,            // D  dd-mm-yyyy
    SpacedDate,      // S  dd - mm - yyyy
    SpacedDateSet,   // S0
    Count,           // C
    CountPositive,   // C+
    Number,          // N  general form
    NumberPositive,  // N+
    Share,           // P  N + " %"
    MarkOnT,         // X
    MarkOnTruth,     // B
    AmountByEdition, // E  A under the earlier edition, W under the later
    // The data-aware texts of the CIT pages, formatted while the report prints.
    CitPlain,     // the field's display text
    CitAmount,    // "### ### ### ##0.00"
    CitWhole,     // "### ### ### ##0"
    CitWholeWide, // "### ### ### ### ##0"
    CitDate,      // dd<sep>mm<sep>yyyy, nothing for an empty date
};

// The notation of the page tables ("T", "C+", "S0"...); false when unknown.
bool parsePrintKind(const QString& code, PrintKind& kind);
bool isMark(PrintKind kind);
// Amounts print right-aligned, text positions left or centred by the page, the
// other kinds centred.
bool isRightAligned(PrintKind kind);

// ---- readings of a field of the current row (a missing field throws the
// dataset's field-not-found error; a value that does not read throws its
// conversion error)
QString readText(const db::Field& field);
double readNumber(const db::Field& field);
// An empty date is an invalid QDateTime (the stored "no date", day 0).
QDateTime readDate(const db::Field& field);
int readWhole(const db::Field& field);
// A logical field gives its value; a text is true when it starts with T, t, Y or y.
bool readTruth(const db::Field& field);

// ---- formats, with the regional settings in force
QString formatAmount(double value, int decimals); // grouped, rounded half away from zero
QString formatGeneral(double value);              // shortest form, up to 15 digits
QString formatPicture(const QString& picture, double value);
QString formatDashedDate(const QDateTime& date);   // "" for an empty date
QString formatSpacedDate(const QDateTime& date);   // "" for an empty date
QString formatRegionalDate(const QDateTime& date); // "" for an empty date

// The caption a data label of the kind shows for the field (marks: "x" or "").
// wholeAmounts turns kind E into whole złoty.
QString captionFor(PrintKind kind, const db::Field& field, bool wholeAmounts = false);
// Whether a mark of the kind shows for the field.
bool markShown(PrintKind kind, const db::Field& field);

} // namespace taxprint
