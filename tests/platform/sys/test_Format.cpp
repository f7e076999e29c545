// The program's locale: float masks as the display formats use them, currency,
// dates and times, and reading amounts and dates the way users type them.
#include "platform/sys/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The result is UTF-8, as the expected literals are, and gtest prints it readably when a
// comparison fails.
std::string u8(const QString& s)
{
    return s.toStdString();
}

// Every test leaves the program's own settings in force.
class FormatTest : public ::testing::Test
{
protected:
    // The settings are global to the process. TearDown runs even after a failed assertion, so a
    // test that installs its own cannot change the results of the next one.
    void TearDown() override { sys::setFormatSettings(); }
};

// Masks and results are kept as UTF-8 bytes; the loop decodes the mask before the call, which lets
// a case hold letters such as ł.
struct MaskCase
{
    const char* mask;
    double value;
    const char* expected;
};

// Digits fill a mask from the right. For 1234567.5 the groups take 567, 234 and 1, the first group
// stays empty, and the blank after it is still copied: " 1 234 567,50". A minus sign goes right
// before the first digit, behind such blanks, unless the mask has a negative section with a sign
// of its own.
TEST_F(FormatTest, FloatMasks)
{
    // Rounding works on the shortest decimal form, not the binary value: 1.005 is stored slightly
    // below 1.005, yet gives "1,01". The section for zero is chosen after rounding, so -0.001 with
    // two decimals prints "zero" instead of "(0,00)".
    const MaskCase cases[] = {
        // Amounts grouped by the mask's own blanks; literals always copied, so the
        // unused groups leave their blanks in front.
        {"### ### ### ##0.00", 1234567.5, " 1 234 567,50"},
        {"### ### ### ##0.00", 5, "   5,00"},
        {"### ### ### ##0.00", 0, "   0,00"},
        {"### ### ### ##0.00", -1234.5, "  -1 234,50"},
        {"### ### ### ##0.00", 123456789012.34, "123 456 789 012,34"},
        {"### ### ### ##0.00", 1234567890123.45, "1234 567 890 123,45"}, // more digits than placeholders
        {"### ### ### ### ##0.00", 1234567890123.45, "1 234 567 890 123,45"},
        {"### ### ### ### ##0", 1234567.5, "  1 234 568"},
        {"### ### ### ### ##0", -0.4, "    0"},
        {"### ### ##0", 999.5, " 1 000"},
        {"### ### ###", 0, "  "},
        // Rounding half away from zero at the mask's decimals, on the value as typed.
        {"### ### ### ##0.00", 0.005, "   0,01"},
        {"### ### ### ##0.00", 0.004999, "   0,00"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 2.675, "2,68"},
        {"0.00", -2.675, "-2,68"},
        {"0.00", 9.995, "10,00"},
        {"#,0.00", 99999.995, "100 000,00"},
        {"0.00", -0.004, "0,00"}, // never "-0,00"
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        // Entry numbers.
        {"000000", 42, "000042"},
        {"000000", 0, "000000"},
        {"000000", 41.6, "000042"},
        {"000000", 1234567, "1234567"},
        // ',' anywhere groups by thousands with the locale's blank.
        {"#,0.00; -#,0.00", 1234.5, "1 234,50"},
        {"#,0.00; -#,0.00", -1234.5, " -1 234,50"}, // the section carries its own sign
        {"#,0.00; -#,0.00", 0, "0,00"},
        {"#,0.00; -#,0.00", -0.001, "0,00"},
        {"#,0.00; -#,0.00", 1234567890.12, "1 234 567 890,12"},
        {"#0.00; -#0.00", -5, " -5,00"},
        {",0.00;-,0.00", 1234.5, "1 234,50"},
        {",0.00;-,0.00", -2, "-2,00"},
        // Optional digits.
        {"#.##", 0, ""},
        {"#.##", 0.5, ",5"},
        {"#.##", -0.5, "-,5"},
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1,5"},
        {"0.#0", 1.5, "1,50"},
        {"0.0####", 12.5, "12,5"},
        {"0.0####", 1.23456789, "1,23457"},
        {"### ### ### ### ##0.0####", 17.25, "    17,25"},
        {"##################.##", 1234.5, "1234,5"},
        {"########0.00", -3.1, "-3,10"},
        // Three sections; empty ones fall back to the first.
        {"0.00;(0.00);'zero'", 2, "2,00"},
        {"0.00;(0.00);'zero'", -1.5, "(1,50)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;(0.00);'zero'", 0.004, "zero"},
        {"0.00;;'zero'", -1.5, "-1,50"},
        {"0.00;(0.00)", 0, "0,00"},
        {"0.00;(0.00);", 0, "0,00"},
        // Quoted literals keep their mask characters; other text is copied.
        {"0' szt.'", 5, "5 szt."},
        {"0\"%\"", 5, "5%"},
        {"'a;0#'0.0;'neg'", -1, "neg"},
        {"'a;0#'0.0;'neg'", 1, "a;0#1,0"},
        {"0.00 z\xc5\x82", 3, "3,00 z\xc5\x82"},
        // General form: empty mask or empty first section.
        {"", 1.5, "1,5"},
        {"", -1234.25, "-1234,25"},
        {"", 0.1 + 0.2, "0,3"},
        {"", 0, "0"},
        {"", 123456789012345, "123456789012345"},
        {"", 1e15, "1E15"},
        {"", 1e20, "1E20"},
        {"", 0.00001, "0,00001"},
        {"", -2.5e-7, "-2,5E-7"},
        {";0.00", 2.5, "2,5"},
    };
    // The general form drops the noise of binary fractions, so 0.1 + 0.2 is "0,3". It writes whole
    // numbers of 15 digits in full and turns to an exponent at 1E15; on the small side 0.00001 is
    // still written out.
    for (const MaskCase& c : cases)
        EXPECT_EQ(u8(sys::formatFloat(QString::fromUtf8(c.mask), c.value)), c.expected)
            << "mask \"" << c.mask << "\" value " << c.value;
}

TEST_F(FormatTest, FloatMaskSpecialValues)
{
    // Values that are not finite numbers ignore the mask and give fixed words, the minus sign of
    // infinity included.
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN())), "NAN");
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::infinity())), "INF");
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity())), "-INF");
    // Negative zero compares equal to 0 but carries a sign bit, which must not show as "-0,00".
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("0.00"), -0.0)), "0,00");
}

TEST_F(FormatTest, MasksFollowTheSettingsGiven)
{
    // This is a copy, so changing it has no effect until it is passed to a call or installed.
    sys::FormatSettings s = sys::programFormatSettings();
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
    // The mask's '.' and ',' are symbols for the decimal point and for grouping; the settings
    // decide which characters are printed in their place.
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("#,0.00"), 1234.5, s)), "1,234.50");
    // The installed settings are untouched by the call above.
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("#,0.00"), 1234.5)), "1 234,50");
    sys::setFormatSettings(s);
    EXPECT_EQ(u8(sys::formatFloat(QStringLiteral("#,0.00"), 1234.5)), "1,234.50");
    // Called without an argument, it puts the program's own settings back. The next line checks
    // that on the general form, which uses the decimal separator too.
    sys::setFormatSettings();
    EXPECT_EQ(u8(sys::formatFloat(QString(), 0.5)), "0,5");
}

TEST_F(FormatTest, Currency)
{
    // Amounts are rounded to two decimals first and the sign is decided after that, so -0.001
    // prints as a plain zero.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1 234,50 PLN"}, {-1234.5, "-1 234,50 PLN"}, {0, "0,00 PLN"},
        {-0.001, "0,00 PLN"},     {0.005, "0,01 PLN"},        {1234567.891, "1 234 567,89 PLN"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(u8(sys::formatCurrency(value)), expected) << value;

    sys::FormatSettings s = sys::programFormatSettings();
    // The patterns for positive and negative amounts are set separately. Here 0 puts the symbol in
    // front with no blank, while 15 puts negative amounts in parentheses with the symbol behind,
    // so the two results differ in more than the sign.
    s.currencyFormat = 0;
    s.negCurrencyFormat = 15;
    sys::setFormatSettings(s);
    EXPECT_EQ(u8(sys::formatCurrency(2)), "PLN2,00");
    EXPECT_EQ(u8(sys::formatCurrency(-2)), "(2,00 PLN)");
}

TEST_F(FormatTest, DatesAndTimes)
{
    EXPECT_EQ(u8(sys::formatDate(QDate(2024, 2, 5))), "05-02-2024");
    // Day 0 of the date numbers is an ordinary date here and is printed; only an invalid date
    // gives an empty text, as below.
    EXPECT_EQ(u8(sys::formatDate(QDate(1899, 12, 30))), "30-12-1899");
    EXPECT_EQ(u8(sys::formatTime(QTime(8, 5, 3))), "08:05:03");
    // Midnight is written out in full, not dropped as an empty time.
    EXPECT_EQ(u8(sys::formatDateTime(QDateTime(QDate(2024, 2, 5), QTime(0, 0)))), "05-02-2024 00:00:00");
    EXPECT_EQ(u8(sys::formatDate(QDate())), "");
    EXPECT_EQ(u8(sys::formatTime(QTime())), "");
    EXPECT_EQ(u8(sys::formatDateTime(QDateTime())), "");

    // Another date pattern (the import's "yyyy-MM-dd") is both written and read.
    sys::FormatSettings s = sys::programFormatSettings();
    s.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    sys::setFormatSettings(s);
    EXPECT_EQ(u8(sys::formatDate(QDate(2024, 2, 5))), "2024-02-05");
    EXPECT_EQ(sys::parseDate(QStringLiteral("2024-02-05")), QDate(2024, 2, 5));
    // The order of the parts comes from the pattern in force. With the year first, the usual
    // day-first text is refused, not reordered.
    EXPECT_FALSE(sys::parseDate(QStringLiteral("05-02-2024")).isValid());

    // A '/' in the pattern stands for the date separator set below, single letters drop the
    // leading zero, and the quoted part is copied with its own dot: "5.2.24 r.".
    s.shortDateFormat = QStringLiteral("d/m/yy 'r.'");
    s.dateSeparator = u'.';
    s.longTimeFormat = QStringLiteral("h:mm");
    sys::setFormatSettings(s);
    EXPECT_EQ(u8(sys::formatDate(QDate(2024, 2, 5))), "5.2.24 r.");
    EXPECT_EQ(u8(sys::formatTime(QTime(7, 4, 0))), "7:04"); // "mm" after "h" is minutes
}

struct AmountCase
{
    const char* text;
    bool ok;
    // A refused text has 0 here, because the function is expected to return 0 along with ok =
    // false.
    double value;
};

// Comma and point both serve as the decimal sign, but only one of them once, so "1.234,56" is
// refused instead of guessed at. At least one digit is needed: ",5" and "5," pass, "," does not.
TEST_F(FormatTest, ParseAmount)
{
    // Blanks inside a number must part it into threes from the right, with one to three digits in
    // front. "12 345,678" passes; "12 34", "1 2345", "1234 567" and a double blank are refused.
    // Blanks at the ends do not matter, but one after the sign does.
    const AmountCase cases[] = {
        {"1 234,56", true, 1234.56},
        {"-12,5", true, -12.5},
        {"1234.56", true, 1234.56}, // numeric keypad
        {"  7 ", true, 7},
        {"+3", true, 3},
        {",5", true, 0.5},
        {"5,", true, 5},
        {"0", true, 0},
        {"-0", true, 0},
        {"1 234 567", true, 1234567},
        {"12 345,678", true, 12345.678},
        {"1\u00a0234,5", true, 1234.5}, // no-break space from a pasted text
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {",", false, 0},
        {"1.234,56", false, 0},
        {"1,234.56", false, 0},
        {"1,2,3", false, 0},
        {"12 34", false, 0},
        {"1 23,5", false, 0},
        {"1  234", false, 0},
        {"1 2345", false, 0},
        {"1234 567", false, 0},
        {"1 234,5 6", false, 0},
        {"- 5", false, 0},
        {"--1", false, 0},
        {"12a", false, 0},
        {"1e5", false, 0},
        {"12 PLN", false, 0},
    };
    for (const AmountCase& c : cases) {
        // The flag starts as the opposite of what is expected, so a call that never sets it fails
        // the check.
        bool ok = !c.ok;
        const double value = sys::parseAmount(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
}

struct DateCase
{
    const char* text;
    // The parser's result is compared with this directly, so a refused text has to give a null
    // date, not just some invalid one.
    QDate expected; // invalid: refused
};

TEST_F(FormatTest, ParseDate)
{
    // A fixed today keeps the cases independent of the clock: it supplies a missing year and
    // places the window for two-digit years, here 1975 to 2074.
    const QDate today(2025, 6, 15);
    // Dash, dot and slash are all accepted, but the same one must be used twice, so "05-02.2024"
    // is refused. The year has two or four digits, and a day that its month lacks is refused, not
    // moved into the next month.
    const DateCase cases[] = {
        {"05-02-2024", QDate(2024, 2, 5)},
        {"5-2-2024", QDate(2024, 2, 5)},
        {"5.2.2024", QDate(2024, 2, 5)},
        {"05/02/2024", QDate(2024, 2, 5)},
        {" 05-02-2024 ", QDate(2024, 2, 5)},
        {"29-02-2024", QDate(2024, 2, 29)},
        {"05-02-24", QDate(2024, 2, 5)},
        {"05-02-75", QDate(1975, 2, 5)}, // the window starts 50 years before 2025
        {"05-02-74", QDate(2074, 2, 5)},
        {"05-02-00", QDate(2000, 2, 5)},
        {"05-02", QDate(2025, 2, 5)}, // today's year
        {"", QDate()},
        {"29-02-2023", QDate()},
        {"31-04-2024", QDate()},
        {"32-01-2024", QDate()},
        {"00-01-2024", QDate()},
        {"05-13-2024", QDate()},
        {"05-02-2024x", QDate()},
        {"05-02.2024", QDate()},
        {"2024-02-05", QDate()},
        {"05022024", QDate()},
        {"5", QDate()},
        {"05-02-202", QDate()},
        {"05--2024", QDate()},
        {"05-02-2024 10:00", QDate()},
        {"-05-02-2024", QDate()},
    };
    for (const DateCase& c : cases) {
        // Set to the wrong answer beforehand, so that the check below also proves the flag was
        // written.
        bool ok = !c.expected.isValid();
        EXPECT_EQ(sys::parseDate(QString::fromUtf8(c.text), &ok, today), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.expected.isValid()) << '"' << c.text << '"';
    }
}

// A date edit's entry: parseDate's forms, and digits alone in pairs.
TEST_F(FormatTest, ParseTypedDate)
{
    const QDate today(2025, 6, 15);
    // Digits alone are read as pairs for day and month, then a year of four, two or no digits:
    // "050224" is 5 February 2024 and "0502" takes the year from today. Seven or nine digits fit
    // no such form and are refused. parseDate itself refuses "05022024".
    const DateCase cases[] = {
        {"05-02-2024", QDate(2024, 2, 5)},
        {"05022024", QDate(2024, 2, 5)},
        {"050224", QDate(2024, 2, 5)},
        {"0502", QDate(2025, 2, 5)},
        {"5.2.2024", QDate(2024, 2, 5)},
        {"31022024", QDate()},
        {"5022024", QDate()},
        {"5", QDate()},
        {"050220241", QDate()},
        {"", QDate()},
        {"ab022024", QDate()},
    };
    for (const DateCase& c : cases) {
        bool ok = !c.expected.isValid();
        // today is passed because both "050224" and "0502" depend on it.
        EXPECT_EQ(sys::parseTypedDate(QString::fromUtf8(c.text), &ok, today), c.expected)
            << '"' << c.text << '"';
        EXPECT_EQ(ok, c.expected.isValid()) << '"' << c.text << '"';
    }
}

TEST_F(FormatTest, ParseDateTime)
{
    const QDate today(2025, 6, 15);
    // The day shared by the accepted cases, which differ in how the date and time are written.
    const QDate day(2024, 2, 5);
    // The time may be missing, which means midnight, but if present it needs hours and minutes;
    // seconds are optional. One-digit parts and extra blanks between date and time are accepted.
    // 24:00 is out of range, and a time without a date is refused.
    const std::pair<const char*, QDateTime> cases[] = {
        {"05-02-2024 08:05:03", QDateTime(day, QTime(8, 5, 3))},
        {"05-02-2024  8:5", QDateTime(day, QTime(8, 5))},
        {"05-02-2024", QDateTime(day, QTime(0, 0))},
        {"05-02-24 23:59:59", QDateTime(day, QTime(23, 59, 59))},
        {"05-02-2024 24:00", QDateTime()},
        {"05-02-2024 10", QDateTime()},
        {"05-02-2024 10:60", QDateTime()},
        {"05-02-2024 10:00:00:00", QDateTime()},
        {"05-02-2024 10:00 x", QDateTime()},
        {"10:00", QDateTime()},
        {"31-02-2024 10:00", QDateTime()},
    };
    // A refused text gives an invalid value as a whole: a wrong time does not leave the date
    // behind, nor a wrong date the time.
    for (const auto& [text, expected] : cases) {
        bool ok = !expected.isValid();
        EXPECT_EQ(sys::parseDateTime(QString::fromUtf8(text), &ok, today), expected) << '"' << text << '"';
        EXPECT_EQ(ok, expected.isValid()) << '"' << text << '"';
    }

    // What formatDateTime writes must be readable again. The pattern has a four-digit year and
    // seconds, so nothing is lost and the result does not depend on today's date, which is not
    // passed here.
    const QDateTime written(QDate(1999, 12, 31), QTime(23, 0, 1));
    EXPECT_EQ(sys::parseDateTime(sys::formatDateTime(written)), written);
}

} // namespace
