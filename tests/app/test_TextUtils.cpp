// Quotes, leading zeros of document numbers, fixed-width fields, LIKE wildcards
// and NIP numbers.
#include "app/TextUtils.h"

#include "app/GlobalRoutines.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks of small text routines, with no fixture or shared state. A row pairs an
// input with its expected output, and the loops turn both from UTF-8 bytes into comparable strings
// and print the input of a failing row. The document number and NIP tables carry most of the
// rules, since their edge cases depend on what stands beside a digit.
struct TextCase
{
    const char* text;
    const char* expected;
};

TEST(TextUtils, StripQuotes)
{
    // Quotes go only as a pair: the first and last characters must both be quotes, and just one
    // pair is taken, so 'a'b' gives a'b. A lone quote counts as both ends and leaves an empty
    // text.
    const TextCase cases[] = {{"'abc'", "abc"}, {"'abc", "'abc"}, {"abc'", "abc'"}, {"''", ""},
                              {"'", ""},        {"", ""},         {"a'b'", "a'b'"}, {"'a'b'", "a'b"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(StripQuotes(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.text;
}

TEST(TextUtils, StripNumberZeros)
{
    // Zeros go only from the front of the first run of digits: FV10012 keeps its inner zeros, and
    // AB0C0D loses the first zero but not the second. A slash or backslash before the zeros
    // protects them, and a zero that ends the text stays, so A000 gives A0.
    const TextCase cases[] = {
        {"FV0012", "FV12"},
        {"FV/0012", "FV/0012"},
        {"FV\\0012", "FV\\0012"},
        {"FV10012", "FV10012"},
        {"A000", "A0"},
        {"0005", "5"},
        {"000", "0"},
        {"0", "0"},
        {"FV0", "FV0"},
        {"AB0C0D", "ABC0D"},
        {"FV-007/24", "FV-7/24"},
        {"", ""},
        {"KP 01/2024", "KP 1/2024"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(StripNumberZeros(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.text;
}

TEST(TextUtils, PadToLengthAndSqlWildcards)
{
    EXPECT_EQ(PadToLength(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(PadToLength(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(PadToLength(QString(), 2), QStringLiteral("  "));
    EXPECT_EQ(PadToLength(QStringLiteral("abc"), 0), QString());

    EXPECT_EQ(SqlWildcards(QStringLiteral("201-*?")), QStringLiteral("201-%_"));
    EXPECT_EQ(SqlWildcards(QStringLiteral("*a*")), QStringLiteral("%a%"));
}

TEST(TextUtils, NormalizeNip)
{
    // Without force, exactly ten digits must remain once the dashes are dropped. With force, Latin
    // letters pass and are put in upper case, so pl-123 gives PL123, but a space or a Polish
    // letter still empties the result.
    const struct
    {
        const char* text;
        bool force;
        const char* expected;
    } cases[] = {
        {"123-456-78-90", false, "1234567890"},
        {"PL1234567890", false, ""},
        {"PL1234567890", true, "PL1234567890"},
        {"pl-123", true, "PL123"},
        {"12345678901", false, ""},
        {"123 456 78 90", false, ""},
        {"123 456 78 90", true, ""},
        {"ą123456789", true, ""},
        {"", true, ""},
        {"12 345", true, ""},
        {"pl-12", true, "PL12"},
        {"123456789", false, ""},
        {"12345678ą0", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeNip(QString::fromUtf8(c.text), c.force).toStdString(), c.expected)
            << c.text << " force " << c.force;
        // The shared routines' name for the same rule.
        EXPECT_EQ(CleanNip(QString::fromUtf8(c.text), c.force),
                  NormalizeNip(QString::fromUtf8(c.text), c.force))
            << c.text;
    }
}

} // namespace
