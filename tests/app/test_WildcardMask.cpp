// File-name style masks over account numbers and names.
#include "app/WildcardMask.h"

#include <gtest/gtest.h>

namespace {

// Checks mask matching in two ways: a table of masks, texts and verdicts, and a set of malformed
// masks that must raise InvalidMask instead of returning false. A match has to cover the whole
// text, so a mask that fits only its beginning fails.
struct MaskCase
{
    const char* mask;
    const char* text;
    bool matches;
};

TEST(MatchesWildcardMask, TableOfCases)
{
    // An empty mask fits only an empty text, a star may stand for nothing, and a question mark
    // needs one character. The dash in 201-* is literal, so 201 and 2011 both fail. For *abc on
    // ababc the star must take ab, although abc could not follow after an empty star.
    const MaskCase cases[] = {
        {"*", "", true},
        {"*", "201-1", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"?", "a", true},
        {"??", "a", false},
        {"201-*", "201-1", true},
        {"201-*", "201-1-05", true},
        {"201-*", "201", false},
        {"201-*", "2011", false},
        {"4??", "401", true},
        {"4??", "4011", false},
        {"*-*", "201-1-5", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*abc", "ababc", true}, // the star has to give back characters
        {"*a*a", "banana", true},
        {"*a*a", "bananas", false},
        {"**1", "201", true},
        {"*.*", "abc", false},
        {"*.*", "a.b", true},
        {"[0-3]*", "201", true},
        {"[0-3]*", "401", false},
        {"[!0-3]*", "201", false},
        {"[!0-3]*", "401", true},
        {"[13579]", "7", true},
        {"[13579]", "8", false},
        {"[abc]x", "Bx", true}, // letters without regard to case
        {"[A-C]", "b", true},
        {"konto*", "KONTO 1", true},
        {"ŻÓŁW", "żółw", true},
        {"*ść", "GOSC", false}, // a Polish letter is not its plain stand-in
        {"*ść", "GOŚĆ", true},
        {"[A-Z]", "ą", false},
        {"a]", "a]", true}, // a closing bracket alone is a plain character
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(MatchesWildcardMask(QString::fromUtf8(c.mask), QString::fromUtf8(c.text)), c.matches)
            << c.mask << " / " << c.text;
}

TEST(MatchesWildcardMask, MalformedMasksThrow)
{
    // Empty sets, unclosed brackets and ranges lacking an end are refused. 201-[0- throws although
    // the text a already differs at the first character, so a mismatch must not hide a bad mask.
    for (const char* mask : {"[", "[]", "[!]", "[abc", "201-[0-", "[-a]", "[a-]"})
        EXPECT_THROW(MatchesWildcardMask(QString::fromLatin1(mask), QStringLiteral("a")), InvalidMask)
            << mask;

    // A try block is used here because the message is read too: it must quote the mask so that the
    // user can find the mistake.
    try {
        MatchesWildcardMask(QStringLiteral("20[1"), QStringLiteral("201"));
        FAIL() << "no exception";
    } catch (const InvalidMask& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'20[1'"))) << e.message().toStdString();
    }
}

} // namespace
