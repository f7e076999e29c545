/*
 * Turns one field of a stored row into the text, or the shown-or-hidden state, of a printed box. A
 * page table's code becomes a PrintKind through parsePrintKind, and captionFor then pairs a
 * reading of the field with the format for that kind. The number formats and the regional date
 * take their separators from one process-wide RegionalSettings, so replacing it changes the
 * captions made afterwards. An empty date travels as an invalid QDateTime from readDate to the
 * date formats, which print nothing for it.
 */
#include "taxprint/PrintKinds.h"

#include "platform/db/Field.h"
#include "platform/sys/Format.h"

namespace taxprint {

namespace {

// The null QChar given for an empty text equals none of the letters readTruth looks for, so an
// empty text reads as false.
QChar firstChar(const QString& text)
{
    return text.isEmpty() ? QChar() : text.at(0);
}

// Taken when the library is loaded: the forms print with the workstation's
// separators as they were then, whatever the main program switched to meanwhile.
RegionalSettings& current()
{
    static RegionalSettings settings = systemRegionalSettings();
    return settings;
}
// Initialising this reference calls current() during static initialisation; without it the
// settings would be taken at the first use, when the program may already have switched its
// separators.
[[maybe_unused]] const RegionalSettings& capturedAtLoad = current();

// Starts from the program's table as it is at this call and overrides only the three separators,
// so its other settings still follow the program.
sys::FormatSettings formatSettings()
{
    const RegionalSettings& r = regionalSettings();
    sys::FormatSettings fs = sys::programFormatSettings();
    fs.decimalSeparator = r.decimalSeparator;
    fs.thousandSeparator = r.thousandSeparator;
    fs.dateSeparator = r.dateSeparator;
    return fs;
}

const QDateTime& zeroDate()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

// Pads but does not cut: 7 gives "07" and 12 stays "12".
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

RegionalSettings systemRegionalSettings()
{
    // The workstation's regional settings are the program's own table, never the
    // machine's locale: a C or English locale would print "2,500.00" on a Polish form.
    const sys::FormatSettings program = sys::programFormatSettings();
    RegionalSettings r;
    r.decimalSeparator = program.decimalSeparator;
    r.thousandSeparator = program.thousandSeparator;
    r.dateSeparator = program.dateSeparator;
    return r;
}

const RegionalSettings& regionalSettings()
{
    return current();
}

void setRegionalSettings(const RegionalSettings& settings)
{
    current() = settings;
}

// The match is exact and case-sensitive, and kind keeps its old value when the code is unknown.
// The Cit kinds have no code in the table, so they cannot come from here.
bool parsePrintKind(const QString& code, PrintKind& kind)
{
    static const struct
    {
        const char* code;
        PrintKind kind;
    } kinds[] = {{"T", PrintKind::Text},        {"A", PrintKind::Amount},
                 {"W", PrintKind::Whole},       {"D", PrintKind::Date},
                 {"S", PrintKind::SpacedDate},  {"S0", PrintKind::SpacedDateSet},
                 {"C", PrintKind::Count},       {"C+", PrintKind::CountPositive},
                 {"N", PrintKind::Number},      {"N+", PrintKind::NumberPositive},
                 {"P", PrintKind::Share},       {"X", PrintKind::MarkOnT},
                 {"B", PrintKind::MarkOnTruth}, {"E", PrintKind::AmountByEdition}};
    for (const auto& k : kinds)
        if (code == QLatin1String(k.code)) {
            kind = k.kind;
            return true;
        }
    return false;
}

bool isMark(PrintKind kind)
{
    return kind == PrintKind::MarkOnT || kind == PrintKind::MarkOnTruth;
}

bool isRightAligned(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Amount:
    case PrintKind::Whole:
    case PrintKind::AmountByEdition:
    case PrintKind::CitAmount:
    case PrintKind::CitWhole:
    case PrintKind::CitWholeWide:
        return true;
    default:
        return false;
    }
}

QString readText(const db::Field& field)
{
    return field.asString();
}

double readNumber(const db::Field& field)
{
    return field.asDouble();
}

// The comparison with day 0 includes the time: 1899-12-30 00:00 counts as empty, while 1899-12-30
// 08:00 is returned as a value.
QDateTime readDate(const db::Field& field)
{
    if (field.isNull()) return QDateTime();
    const QDateTime value = field.asDateTime();
    // Day 0 is how the system stores "no date".
    if (!value.isValid() || value == zeroDate()) return QDateTime();
    return value;
}

int readWhole(const db::Field& field)
{
    return field.asInt();
}

// Null is settled before the type is looked at. For a text only the first letter counts: "Tak" and
// "yes" are true, "1" and "" are false.
bool readTruth(const db::Field& field)
{
    if (field.isNull()) return false;
    if (field.type() == db::FieldType::String || field.type() == db::FieldType::Memo) {
        const QChar c = firstChar(field.asString());
        return c == u'T' || c == u't' || c == u'Y' || c == u'y';
    }
    return field.asBool();
}

QString formatAmount(double value, int decimals)
{
    // Two decimals build "#,##0.00"; zero or fewer build "#,##0". The comma and point only mark
    // places in the mask, and the printed characters come from formatSettings().
    const QString mask =
        decimals > 0 ? QString(QStringLiteral("#,##0.") + QString(decimals, u'0')) : QStringLiteral("#,##0");
    return sys::formatFloat(mask, value, formatSettings());
}

QString formatGeneral(double value)
{
    return sys::formatFloat(QString(), value, formatSettings());
}

QString formatPicture(const QString& picture, double value)
{
    // The blanks the picture leaves before the first digit do not show.
    return sys::formatFloat(picture, value, formatSettings()).trimmed();
}

QString formatDashedDate(const QDateTime& date)
{
    if (!date.isValid()) return QString();
    const QDate d = date.date();
    return twoDigits(d.day()) + u'-' + twoDigits(d.month()) + u'-' +
           QString::number(d.year()).rightJustified(4, u'0');
}

QString formatSpacedDate(const QDateTime& date)
{
    if (!date.isValid()) return QString();
    const QDate d = date.date();
    return twoDigits(d.day()) + QStringLiteral(" - ") + twoDigits(d.month()) + QStringLiteral(" - ") +
           QString::number(d.year());
}

QString formatRegionalDate(const QDateTime& date)
{
    if (!date.isValid()) return QString();
    const QDate d = date.date();
    // Looked up at each call, so this date follows setRegionalSettings, while formatDashedDate
    // keeps its fixed dash.
    const QChar sep = regionalSettings().dateSeparator;
    return twoDigits(d.day()) + sep + twoDigits(d.month()) + sep +
           QString::number(d.year()).rightJustified(4, u'0');
}

QString captionFor(PrintKind kind, const db::Field& field, bool wholeAmounts)
{
    switch (kind) {
    case PrintKind::Text:
        return readText(field);
    case PrintKind::Amount:
        return formatAmount(readNumber(field), 2);
    case PrintKind::Whole:
        return formatAmount(readNumber(field), 0);
    // The only kind that looks at wholeAmounts: 1234.56 prints with both decimals when it is false
    // and as a rounded 1235, grouped, when it is true.
    case PrintKind::AmountByEdition:
        return formatAmount(readNumber(field), wholeAmounts ? 0 : 2);
    case PrintKind::Date:
        return formatDashedDate(readDate(field));
    case PrintKind::SpacedDate:
    case PrintKind::SpacedDateSet:
        return formatSpacedDate(readDate(field));
    case PrintKind::Count:
        return QString::number(readWhole(field));
    // Zero and negative numbers leave the box blank, where Count would print "0".
    case PrintKind::CountPositive: {
        const int n = readWhole(field);
        return n > 0 ? QString::number(n) : QString();
    }
    case PrintKind::Number:
        return formatGeneral(readNumber(field));
    case PrintKind::NumberPositive: {
        const double v = readNumber(field);
        return v > 0 ? formatGeneral(v) : QString();
    }
    // The stored number is printed as it stands, not multiplied by 100: 50 gives "50 %".
    case PrintKind::Share:
        return formatGeneral(readNumber(field)) + QStringLiteral(" %");
    case PrintKind::MarkOnT:
    case PrintKind::MarkOnTruth:
        return markShown(kind, field) ? QStringLiteral("x") : QString();
    case PrintKind::CitPlain:
        return field.displayText();
    case PrintKind::CitAmount:
        return formatPicture(QStringLiteral("### ### ### ##0.00"), readNumber(field));
    case PrintKind::CitWhole:
        return formatPicture(QStringLiteral("### ### ### ##0"), readNumber(field));
    case PrintKind::CitWholeWide:
        return formatPicture(QStringLiteral("### ### ### ### ##0"), readNumber(field));
    case PrintKind::CitDate:
        return formatRegionalDate(readDate(field));
    }
    // Reached only by a value that is none of the enumeration's names, since each of them returns
    // above.
    return QString();
}

bool markShown(PrintKind kind, const db::Field& field)
{
    // MarkOnT wants exactly "T", so "t" or "Tak" shows no mark; MarkOnTruth accepts both through
    // readTruth.
    if (kind == PrintKind::MarkOnT) return readText(field) == QLatin1String("T");
    if (kind == PrintKind::MarkOnTruth) return readTruth(field);
    return false;
}

} // namespace taxprint
