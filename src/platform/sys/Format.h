// The program's locale and the routines that turn numbers and dates into text and
// back. The locale is fixed once for the whole run (decimal comma, a blank between
// thousands, "dd-mm-yyyy", "hh:mm:ss", "PLN") and never taken from the machine, so
// that every workstation shows and reads the same texts. Float masks follow the
// notation the system's display formats are written in.
#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace sys {

struct FormatSettings
{
    QString currencyString;
    int currencyFormat = 0;    // 0 "PLN1", 1 "1PLN", 2 "PLN 1", 3 "1 PLN"
    int negCurrencyFormat = 0; // 0..15, the usual table ("-1 PLN" is 8)
    QChar thousandSeparator;   // a null QChar: no grouping
    QChar decimalSeparator;
    int currencyDecimals = 2;
    QChar dateSeparator;     // what '/' in a date pattern stands for
    QString shortDateFormat; // pattern letters d, m, y ("dd-mm-yyyy")
    QString longDateFormat;
    QChar timeSeparator; // what ':' in a time pattern stands for
    QString timeAMString;
    QString timePMString;
    QString shortTimeFormat; // pattern letters h, n (or m after h), s, z
    QString longTimeFormat;
};

// The program's own table: what start-up installs and what is in force before it.
FormatSettings programFormatSettings();
// The settings every routine below uses.
const FormatSettings& formatSettings();
// Installs settings for the whole program; without an argument, the program's own.
void setFormatSettings(const FormatSettings& settings = programFormatSettings());

// Formats by a float mask: '0' a digit always shown, '#' a digit shown when
// significant, '.' the decimal separator's place, ',' anywhere turns on grouping by
// thousands, text in '…' or "…" and any other character copied as it stands (so the
// blanks of "### ### ##0.00" group the digits, and leading blanks stay: callers that
// need the bare number trim it). Up to three sections "positive;negative;zero"; an
// empty negative or zero section falls back to the first. A value that rounds to
// zero takes the zero section (or the first) and is never shown with a minus. A
// negative value formatted by the first section gets '-' before its first digit.
// The value is taken at 15 significant digits and rounded half away from zero to
// the mask's decimals, so 0.005 and 1.005 show as 0,01 and 1,01 with "0.00".
// An empty mask (or an empty first section) gives the general form: the shortest
// text with up to 15 significant digits, "1,5", "1E20", "-2,5E-7".
// The exponent notation of masks ("0.00E+00") is not supported: E is copied.
QString formatFloat(const QString& mask, double value);
QString formatFloat(const QString& mask, double value, const FormatSettings& settings);

// Amount with grouping, currencyDecimals decimals and the currency string placed by
// currencyFormat / negCurrencyFormat: "1 234,50 PLN", "-1 234,50 PLN".
QString formatCurrency(double value);

// Texts by shortDateFormat and longTimeFormat; an invalid value gives "".
// formatDateTime always writes both parts: "31-12-2024 08:05:00".
QString formatDate(const QDate& date);
QString formatTime(const QTime& time);
QString formatDateTime(const QDateTime& dateTime);

// Reads an amount as a user types it: an optional sign, digits grouped by blanks
// in threes ("1 234 567"), and one decimal mark, which may be the locale's comma or
// a dot (the numeric keypad gives a dot); the dot never groups thousands, so
// "1.234,56" is refused. Surrounding blanks are ignored. 0 and *ok false when refused.
double parseAmount(const QString& text, bool* ok = nullptr);

// Reads a date in the order of shortDateFormat ("dd-mm-yyyy"): day and month of one
// or two digits, separated by the date separator, '-', '.' or '/' (one kind in one
// text). The year has four or two digits or is left out. A two-digit year falls in
// the hundred years that start 50 years before today's year (today 2025: 75 is
// 1975, 74 is 2074); a missing year is today's. today defaults to the current date.
// An invalid QDate and *ok false when refused.
QDate parseDate(const QString& text, bool* ok = nullptr, const QDate& today = QDate());

// A date as the user types it into a date edit: parseDate's forms, or digits alone
// taken in pairs as the day and the month, the rest the year ("05042026" is
// 05-04-2026, "0504" the 5th of April of today's year).
QDate parseTypedDate(const QString& text, bool* ok = nullptr, const QDate& today = QDate());

// A date as parseDate reads it, optionally followed by blanks and a time "h:m" or
// "h:m:s" (24-hour, one or two digits each); a date alone is midnight.
QDateTime parseDateTime(const QString& text, bool* ok = nullptr, const QDate& today = QDate());

} // namespace sys
