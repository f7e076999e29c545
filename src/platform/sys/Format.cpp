/*
 * Turns numbers, amounts, dates and times into text and reads typed text back, using one shared
 * settings object unless formatFloat is handed its own. Numbers first become a string of decimal
 * digits, are rounded there, and are then laid out through the mask section chosen by sign and
 * zero. Currency text wraps such a number in a placement template. Dates and times are written by
 * a letter-driven pattern, and the short date pattern also tells the parser which part is the day,
 * month or year. Parsers report failure through an optional flag beside an empty or zero result.
 */
#include "platform/sys/Format.h"

#include <QList>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace sys {

namespace {

FormatSettings& current()
{
    // Built on first use, so formatting already works while other static objects are being
    // constructed. The program's own settings apply until setFormatSettings overwrites them.
    static FormatSettings settings = programFormatSettings();
    return settings;
}

void setOk(bool* ok, bool value)
{
    if (ok) *ok = value;
}

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Index just past the quoted text that starts at i (the closing quote included);
// an unclosed quote runs to the end.
qsizetype skipQuoted(QStringView text, qsizetype i)
{
    const qsizetype close = text.indexOf(text[i], i + 1);
    return close < 0 ? text.size() : close + 1;
}

// Appends the quoted text that starts at i without its quotes; returns the index past it.
qsizetype copyQuoted(QStringView text, qsizetype i, QString& out)
{
    const qsizetype end = skipQuoted(text, i);
    // The first test covers an opening quote that is the last character: there end - 1 equals i,
    // and without the test the opening quote would pass for its own closing one and the length
    // would become -1.
    const bool closed = end - 1 > i && text[end - 1] == text[i];
    out += text.mid(i + 1, end - i - 1 - (closed ? 1 : 0));
    return end;
}

// A number as decimal digits: value = 0.digits × 10^point. No leading or trailing
// zeros in digits; empty digits is zero. Sign is kept by the caller.
struct Decimal
{
    // 123.45 is digits "12345" with point 3, 1200 is "12" with point 4, and 0.05 is "5" with point
    // -1. Places outside the stored digits read as '0' through at(), which supplies the zeros that
    // are not stored.
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
    char at(int index) const
    {
        return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0';
    }
    // Digit of the integer part at a place counted from 1 for units.
    char intDigit(int place) const { return at(point - place); }
    // Digit of the fraction at a place counted from 1 for tenths.
    char fracDigit(int place) const { return at(point + place - 1); }
    // Both lengths count only places the value itself needs: 0.05 has no integer digits and 1 -
    // (-1) = 2 decimals. They test for zero first because point means nothing once digits is
    // empty.
    int intLength() const { return isZero() ? 0 : std::max(0, point); }
    int fracLength() const { return isZero() ? 0 : std::max(0, int(digits.size()) - point); }

    void stripTrailingZeros()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }
};

// The absolute value at 15 significant digits: all a double holds reliably, so a
// stored 1.005 (really 1.00499999999999989…) rounds as the user typed it.
Decimal toDecimal(double value)
{
    Decimal d;
    value = std::fabs(value);
    // Non-finite input also comes back as zero digits, so a caller that must show it has to test
    // the value itself, as formatFloat does.
    if (value == 0 || !std::isfinite(value)) return d;
    char buffer[48];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, size_t(res.ptr - buffer)); // "d.ddddddddddddddde±xx"
    const size_t e = text.find('e');
    d.digits.push_back(text[0]);
    d.digits.append(text.substr(2, e - 2));
    int exponent = 0;
    const char* expBegin = text.data() + e + 1;
    // from_chars accepts a leading minus but not a plus, so the plus of "e+05" has to be stepped
    // over.
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exponent);
    // The scientific form has one digit before its point, while Decimal has none: 1.005 arrives
    // with exponent 0 and is stored as "1005" with point 1.
    d.point = exponent + 1;
    d.stripTrailingZeros();
    return d;
}

// Rounds half away from zero to the given number of decimals.
void roundTo(Decimal& d, int decimals)
{
    // The number of leading digits that survive. For 1.005 at two decimals it is 1 + 2 = 3, so the
    // fourth digit, '5', decides and "100" becomes "101", read as 1.01.
    const int keep = d.point + decimals;
    if (d.isZero() || keep >= int(d.digits.size())) return;
    // The first dropped place is then a zero in front of the stored digits, so the value is below
    // half a unit and vanishes: 0.09 at no decimals has keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            // The carry ran past the first digit, or no digit was kept. 9.996 at two decimals
            // turns "999" into "1000" with point 2, which is 10; 0.5 at none turns "" into "1"
            // with point 1.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    d.stripTrailingZeros();
}

// The shortest text with up to 15 significant digits; exponent form below 1E-5
// and from 1E15 on.
QString formatGeneral(double value, const FormatSettings& fs)
{
    const Decimal d = toDecimal(value);
    if (d.isZero()) return QStringLiteral("0");
    QString out;
    if (value < 0) out += u'-';
    const int size = int(d.digits.size());
    // 1E15 has point 16 and takes the exponent form, as does 0.000001 with point -5. 0.00001 has
    // point -4 and is still written out in full.
    if (d.point > 15 || d.point < -4) {
        out += QLatin1Char(d.digits[0]);
        if (size > 1) {
            out += fs.decimalSeparator;
            out += QLatin1String(d.digits.data() + 1, size - 1);
        }
        out += u'E';
        out += QString::number(d.point - 1);
    } else if (d.point <= 0) {
        out += u'0';
        out += fs.decimalSeparator;
        out += QString(-d.point, u'0');
        out += QLatin1String(d.digits.data(), size);
    } else {
        // Going by place instead of copying digits fills in stripped zeros: "12" with point 4
        // gives 1200.
        for (int place = d.point; place >= 1; --place)
            out += QLatin1Char(d.intDigit(place));
        if (size > d.point) {
            out += fs.decimalSeparator;
            out += QLatin1String(d.digits.data() + d.point, size - d.point);
        }
    }
    return out;
}

// The sections of a mask, split at ';' outside quotes; at most three count.
QList<QStringView> splitSections(QStringView mask)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    qsizetype i = 0;
    // Stops after the third section, so whatever follows a third ';' is ignored. With fewer
    // separators the rest of the mask is appended below, even when empty, so the list has at least
    // one entry and callers may read sections[0] unchecked.
    while (i < mask.size() && sections.size() < 3) {
        if (isQuote(mask[i])) {
            i = skipQuoted(mask, i);
        } else if (mask[i] == u';') {
            sections.append(mask.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    if (sections.size() < 3) sections.append(mask.mid(start));
    return sections;
}

// What a section asks for: placeholders on each side of the point, how many digits
// are forced by '0' (from the first '0' to the point, from the point to the last
// '0'), and whether ',' turned grouping on.
struct Layout
{
    int intPlaces = 0;
    int fracPlaces = 0;
    int forcedInt = 0;
    int forcedFrac = 0;
    bool thousands = false;
};

Layout scanSection(QStringView section)
{
    Layout l;
    bool inFraction = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (inFraction) {
                ++l.fracPlaces;
                if (c == u'0') l.forcedFrac = l.fracPlaces;
            } else {
                if (c == u'0' && firstZero < 0) firstZero = l.intPlaces;
                ++l.intPlaces;
            }
        } else if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            l.thousands = true;
        }
        ++i;
    }
    // Every place from the first '0' to the point is forced, including any '#' between them:
    // "#,##0" has four places and its first '0' at index 3, so one is forced, while "0##" forces
    // three.
    l.forcedInt = firstZero < 0 ? 0 : l.intPlaces - firstZero;
    return l;
}

QString renderSection(QStringView section, const Layout& l, const Decimal& d, bool minus,
                      const FormatSettings& fs)
{
    QString out;
    // A value below 1 has no integer digits of its own, so "#.0" shows 0.5 without a leading zero
    // and "0.0" shows it with one.
    const int intDigits = std::max(d.intLength(), l.forcedInt);
    // Optional places appear only as far as the value has digits: 1.5 under "0.0##" gets one
    // decimal, 1.25 gets two.
    const int fracDigits = std::min(l.fracPlaces, std::max(l.forcedFrac, d.fracLength()));
    bool minusPending = minus;
    // The minus waits for the first digit or the decimal separator, so literal text at the start
    // of a section stays in front of it: -5 under "'x '0" gives "x -5". A section without
    // placeholders shows no minus.
    const auto sign = [&] {
        if (minusPending) {
            out += u'-';
            minusPending = false;
        }
    };
    const auto intDigit = [&](int place) {
        sign();
        out += QLatin1Char(d.intDigit(place));
        // The separator follows places 4, 7, 10 and so on, so 1234567 is broken after the 1 and
        // after the 4. Commas in the mask only switch this on; where they stand does not matter.
        if (l.thousands && !fs.thousandSeparator.isNull() && place > 1 && (place - 1) % 3 == 0)
            out += fs.thousandSeparator;
    };
    // Digits beyond the mask's integer placeholders all go where the first one is.
    const auto extraDigits = [&](int above) {
        for (int place = intDigits; place > above; --place)
            intDigit(place);
    };

    int intSeen = 0;
    int fracSeen = 0;
    bool pointSeen = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = copyQuoted(section, i, out);
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!pointSeen) {
                // Must run before the first placeholder writes its own digit. For 1234 under "0"
                // it writes places 4 to 2, and the placeholder then adds the 4 of the units.
                if (intSeen == 0) extraDigits(l.intPlaces);
                const int place = l.intPlaces - intSeen;
                // Places above intDigits are unused '#' positions: 5 under "####" skips places 4,
                // 3 and 2.
                if (place <= intDigits) intDigit(place);
                ++intSeen;
            } else {
                ++fracSeen;
                if (fracSeen <= fracDigits) out += QLatin1Char(d.fracDigit(fracSeen));
            }
        } else if (c == u'.') {
            if (!pointSeen) {
                pointSeen = true;
                // A mask such as ".00" has no integer placeholder to trigger the extra digits, so
                // the point does it; otherwise 12.5 would lose its 12.
                if (l.intPlaces == 0) extraDigits(0);
                // The separator goes when no decimal follows it, so 5 under "0.##" is plain "5".
                if (fracDigits > 0) {
                    sign();
                    out += fs.decimalSeparator;
                }
            }
        } else if (c != u',') {
            out += c;
        }
        ++i;
    }
    return out;
}

// Currency placements: C the currency string, N the amount.
const char* const kPositiveCurrency[] = {"CN", "NC", "C N", "N C"};
// The position in each table is the value of the matching settings field, so the order must not
// change. The program's values 3 and 8 select "N C" and "-N C".
const char* const kNegativeCurrency[] = {"(CN)", "-CN",  "C-N",  "CN-",  "(NC)", "-NC",  "N-C",   "NC-",
                                         "-N C", "-C N", "N C-", "C N-", "C -N", "N- C", "(C N)", "(N C)"};

QString formatPattern(QStringView pattern, const QDate& date, const QTime& time, const FormatSettings& fs)
{
    QString out;
    // Lets 'm' mean minutes when the previous field was an hour. Separators and quoted text leave
    // it alone, so "hh:mm" works, but any other field clears it, so the "mm" of "dd-mm-yyyy" is
    // the month.
    bool afterHour = false;
    const auto number = [&](int value, int width) {
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (isQuote(c)) {
            i = copyQuoted(pattern, i, out);
            continue;
        }
        const char16_t letter = c.toLower().unicode();
        if (QStringView(u"dmyhnsz").contains(QChar(letter))) {
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run].toLower() == QChar(letter))
                ++run;
            const int width = run >= 2 ? 2 : 1;
            bool known = true;
            switch (letter) {
            case u'd':
                if (run <= 2)
                    number(date.day(), width);
                else
                    known = false;
                break;
            case u'm':
                if (run > 2)
                    known = false;
                else if (afterHour)
                    number(time.minute(), width);
                else
                    number(date.month(), width);
                break;
            case u'y':
                if (run <= 2)
                    number(date.year() % 100, 2);
                else
                    number(date.year(), 4);
                break;
            case u'h':
                number(time.hour(), width);
                break;
            case u'n':
                number(time.minute(), width);
                break;
            case u's':
                number(time.second(), width);
                break;
            default: // 'z'
                number(time.msec(), run >= 3 ? 3 : 1);
                break;
            }
            // Runs of three or more 'd' or 'm' have no numeric form here and are copied as they
            // stand in the pattern.
            if (!known) out += pattern.mid(i, run);
            afterHour = letter == u'h';
            i += run;
            continue;
        }
        if (c == u'/')
            out += fs.dateSeparator;
        else if (c == u':')
            out += fs.timeSeparator;
        else
            out += c;
        ++i;
    }
    return out;
}

// A run of ASCII digits as a number; -1 when empty, too long or not digits.
int digitsValue(QStringView text, int maxLength)
{
    // The length limit also keeps the sum below within int. Callers pass 2 or 4.
    if (text.isEmpty() || text.size() > maxLength) return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool isDateSeparator(QChar c, const FormatSettings& fs)
{
    return c == fs.dateSeparator || c == u'-' || c == u'.' || c == u'/';
}

QDate parseDateOnly(QStringView text, const QDate& today)
{
    const FormatSettings& fs = formatSettings();
    QChar separator;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') continue;
        // The first non-digit fixes the separator for the whole text, so "05-03-2024" passes and
        // "05-03.2024" is refused.
        if (separator.isNull() && isDateSeparator(c, fs))
            separator = c;
        else if (c != separator)
            return {};
    }
    if (separator.isNull()) return {};
    const QList<QStringView> parts = text.split(separator);
    if (parts.size() != 2 && parts.size() != 3) return {};

    // The order of day, month and year as the short date pattern gives it.
    QString order;
    const QString& pattern = fs.shortDateFormat;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isQuote(pattern[i])) {
            // One less than the index past the quote, because the loop adds one itself.
            i = skipQuoted(pattern, i) - 1;
            continue;
        }
        const QChar letter = pattern[i].toLower();
        if ((letter == u'd' || letter == u'm' || letter == u'y') && !order.contains(letter)) order += letter;
    }
    // A pattern that lacks one of the three letters falls back to day, month, year. From here
    // order has one letter for each part, which order[i] below relies on.
    if (order.size() != 3) order = QStringLiteral("dmy");
    // Without a typed year the day and month keep their relative order, and the year stays that of
    // base.
    if (parts.size() == 2) order.remove(u'y');

    const QDate base = today.isValid() ? today : QDate::currentDate();
    int day = -1;
    int month = -1;
    int year = base.year();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        switch (order[i].unicode()) {
        case u'd':
            day = digitsValue(part, 2);
            break;
        case u'm':
            month = digitsValue(part, 2);
            break;
        default:
            if (part.size() != 2 && part.size() != 4) return {};
            year = digitsValue(part, 4);
            if (part.size() == 2) {
                // Two digits fall into the hundred years that start 50 before base. With base 2024
                // the window starts at 1974: 80 becomes 1980, while 30 first becomes 1930, lies
                // before the window and moves to 2030.
                const int windowStart = base.year() - 50;
                year += windowStart / 100 * 100;
                if (year < windowStart) year += 100;
            }
            break;
        }
    }
    // An empty part, as in "05--2024", or one longer than two digits arrives here as -1. A zero or
    // too large day or month is left to the QDate check.
    if (day < 0 || month < 0 || year <= 0) return {};
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

QTime parseTimeOnly(QStringView text)
{
    const QChar separator = formatSettings().timeSeparator;
    const QList<QStringView> parts = text.split(separator.isNull() ? QChar(u':') : separator);
    if (parts.size() != 2 && parts.size() != 3) return {};
    const int hour = digitsValue(parts[0], 2);
    const int minute = digitsValue(parts[1], 2);
    const int second = parts.size() == 3 ? digitsValue(parts[2], 2) : 0;
    if (hour < 0 || minute < 0 || second < 0) return {};
    const QTime time(hour, minute, second);
    return time.isValid() ? time : QTime();
}

bool isGroupSeparator(QChar c, const FormatSettings& fs)
{
    if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)) return true;
    // A '.' is not taken as a group mark even when it is the thousand separator, because
    // parseAmount reads it as the decimal point in every setting.
    return !fs.thousandSeparator.isNull() && c == fs.thousandSeparator && c != u'.' &&
           c != fs.decimalSeparator;
}

} // namespace

FormatSettings programFormatSettings()
{
    FormatSettings s;
    s.currencyString = QStringLiteral("PLN");
    s.currencyFormat = 3;
    s.negCurrencyFormat = 8;
    s.thousandSeparator = u' ';
    s.decimalSeparator = u',';
    s.currencyDecimals = 2;
    s.dateSeparator = u'-';
    s.shortDateFormat = QStringLiteral("dd-mm-yyyy");
    s.longDateFormat = QStringLiteral("dd-mm-yyyy");
    s.timeSeparator = u':';
    s.timeAMString = QStringLiteral("AM");
    s.timePMString = QStringLiteral("PM");
    s.shortTimeFormat = QStringLiteral("hh:mm:ss");
    s.longTimeFormat = QStringLiteral("hh:mm:ss");
    return s;
}

const FormatSettings& formatSettings()
{
    return current();
}

void setFormatSettings(const FormatSettings& settings)
{
    // Overwrites the one object in place, so references obtained earlier from formatSettings() see
    // the new values.
    current() = settings;
}

QString formatFloat(const QString& mask, double value)
{
    return formatFloat(mask, value, formatSettings());
}

QString formatFloat(const QString& mask, double value, const FormatSettings& settings)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const QList<QStringView> sections = splitSections(mask);
    if (sections[0].isEmpty()) return formatGeneral(value, settings);
    // A missing or empty section falls back to the first, which formatFloat has already found to
    // be non-empty.
    const auto pick = [&](int index) {
        return index < sections.size() && !sections[index].isEmpty() ? index : 0;
    };

    Decimal d = toDecimal(value);
    int index = value < 0 ? pick(1) : d.isZero() ? pick(2) : 0;
    Layout layout = scanSection(sections[index]);
    roundTo(d, layout.fracPlaces);
    bool negative = value < 0;
    // The section was chosen before rounding, so a small value can turn out to be zero only now.
    // Under "0.00;(0.00)", -0.001 starts in the second section, rounds to zero and moves to the
    // first, giving a zero without brackets or minus.
    if (d.isZero()) {
        negative = false;
        if (index != pick(2)) {
            index = pick(2);
            layout = scanSection(sections[index]);
        }
    }
    // Only the first section gets an automatic minus; a negative section of its own marks the sign
    // with its own text.
    return renderSection(sections[index], layout, d, negative && index == 0, settings);
}

QString formatCurrency(double value)
{
    const FormatSettings& fs = formatSettings();
    const int decimals = std::clamp(fs.currencyDecimals, 0, 18);
    QString mask = QStringLiteral("#,##0");
    if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, u'0');

    // Rounded separately just to settle the sign: -0.004 at two decimals is zero and takes the
    // positive placement. The number itself is formatted from the absolute value, since the
    // placement supplies the minus or the brackets.
    Decimal rounded = toDecimal(value);
    roundTo(rounded, decimals);
    const bool negative = value < 0 && !rounded.isZero();
    const QString number = formatFloat(mask, std::fabs(value), fs);
    const char* placement = negative ? kNegativeCurrency[std::clamp(fs.negCurrencyFormat, 0, 15)]
                                     : kPositiveCurrency[std::clamp(fs.currencyFormat, 0, 3)];
    QString out;
    // Walks the template, not the result, so letters inside the currency string are not replaced:
    // -1234.5 with the program's settings gives "-1 234,50 PLN".
    for (const char* p = placement; *p; ++p) {
        if (*p == 'C')
            out += fs.currencyString;
        else if (*p == 'N')
            out += number;
        else
            out += QLatin1Char(*p);
    }
    return out;
}

QString formatDate(const QDate& date)
{
    if (!date.isValid()) return {};
    return formatPattern(formatSettings().shortDateFormat, date, QTime(), formatSettings());
}

QString formatTime(const QTime& time)
{
    if (!time.isValid()) return {};
    return formatPattern(formatSettings().longTimeFormat, QDate(), time, formatSettings());
}

QString formatDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) return {};
    return formatDate(dateTime.date()) + QLatin1Char(' ') + formatTime(dateTime.time());
}

double parseAmount(const QString& text, bool* ok)
{
    setOk(ok, false);
    const FormatSettings& fs = formatSettings();
    const QString t = text.trimmed();
    std::string ascii;
    ascii.reserve(size_t(t.size()) + 1);
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        // A plus is accepted but not copied, as from_chars would refuse it.
        if (t[i] == u'-') ascii += '-';
        ++i;
    }
    int intDigits = 0;
    int fracDigits = 0;
    // Digits since the last group mark. In "1 234,50" it is 1 at the space and 3 at the comma, so
    // the text becomes "1234.50"; "12 34" ends with 2 and is refused.
    int groupDigits = 0;
    bool grouped = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            if (point) {
                ++fracDigits;
            } else {
                ++intDigits;
                ++groupDigits;
            }
        } else if (!point && isGroupSeparator(c, fs)) {
            // The first group holds one to three digits, every later one three.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return 0;
            grouped = true;
            groupDigits = 0;
        } else if (!point && (c == fs.decimalSeparator || c == u'.')) {
            if (grouped && groupDigits != 3) return 0;
            point = true;
            ascii += '.';
        } else {
            return 0;
        }
    }
    // Refuses an empty text, a lone sign and a lone decimal point.
    if (intDigits + fracDigits == 0) return 0;
    if (!point && grouped && groupDigits != 3) return 0;

    double value = 0;
    // from_chars ignores the locale, which is why the point was written as '.' above whatever the
    // settings say. An overflowing number ends in the error branch.
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || !std::isfinite(value)) return 0;
    setOk(ok, true);
    return value == 0 ? 0.0 : value; // no negative zero from "-0"
}

QDate parseDate(const QString& text, bool* ok, const QDate& today)
{
    const QDate date = parseDateOnly(QStringView(text).trimmed(), today);
    setOk(ok, date.isValid());
    return date;
}

QDate parseTypedDate(const QString& text, bool* ok, const QDate& today)
{
    QString t = text.trimmed();
    const bool digitsOnly =
        !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digitsOnly && (t.size() == 4 || t.size() == 6 || t.size() == 8)) {
        const QChar separator = u'-';
        // The later position goes in first so that the earlier insertion does not shift it:
        // "050324" becomes "0503-24", then "05-03-24". Four digits end as "05-03-", and the last
        // separator is cut off below.
        t.insert(4, separator);
        t.insert(2, separator);
        if (t.endsWith(separator)) t.chop(1);
    }
    return parseDate(t, ok, today);
}

QDateTime parseDateTime(const QString& text, bool* ok, const QDate& today)
{
    // Stays false through every early return; only a valid date with a valid or absent time sets
    // it true.
    setOk(ok, false);
    const QStringView t = QStringView(text).trimmed();
    qsizetype blank = 0;
    while (blank < t.size() && !t[blank].isSpace())
        ++blank;
    const QDate date = parseDateOnly(t.left(blank), today);
    if (!date.isValid()) return {};
    // A date without a time means midnight.
    QTime time(0, 0);
    const QStringView rest = t.mid(blank).trimmed();
    if (!rest.isEmpty()) {
        time = parseTimeOnly(rest);
        if (!time.isValid()) return {};
    }
    setOk(ok, true);
    return QDateTime(date, time);
}

} // namespace sys
