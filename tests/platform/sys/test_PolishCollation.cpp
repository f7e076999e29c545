// The Polish order of names: the alphabet with its own letters in place, letter
// case only as a tie-break, digits and marks before letters, other scripts after.
#include "platform/sys/PolishCollation.h"

#include <gtest/gtest.h>

namespace {

TEST(PolishCollation, OrdersByTheAlphabetThenByCode)
{
    const struct
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"a", "ą", -1},          {"ą", "b", -1},         {"łąka", "lato", 1},  {"Łódź", "lody", 1},
        {"zebra", "źrebię", -1}, {"źrebię", "żaba", -1}, {"Żaba", "żaba", -1}, {"żaba", "Żaba", 1},
        {"ABC", "abd", -1},      {"Ćma", "cma", 1},      {"ćma", "czapla", 1}, {"201", "Adam", -1},
        {"", "a", -1},           {"abc", "abc", 0},      {"ab", "abc", -1},    {"Ω", "ż", 1},
        {"x y", "xa", -1},       {"ń", "o", -1},         {"ó", "p", -1},       {"ś", "t", -1},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        const int got = sys::comparePolish(a, b);
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " : " << c.b;
        const int back = sys::comparePolish(b, a);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.b << " : " << c.a;
    }
}

} // namespace
