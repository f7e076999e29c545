// The rounding rule of amounts: half away from zero, with the 0.00000001 allowance
// below one half that absorbs the binary noise of stored doubles.
#include "platform/sys/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RoundCase
{
    int decimals;
    double value; // amounts arrive as stored doubles
    long double expected;
};

// Expected values are the nearest extended values, which a correctly rounded
// division of the rounded integer by the factor gives exactly.
const RoundCase kCases[] = {
    {2, 0.125, 0.13L},
    {2, -0.125, -0.13L},
    {2, 1.00499999995, 1.01L}, // 0.499999995 above the cut counts as a half
    {0, 2.4999999, 2.0L},      // 0.0000001 short of a half is not
    {0, 2.499999995, 3.0L},
    {0, 2.49999998, 2.0L},
    {2, 2.675, 2.68L}, // stored as 2.67499999999999982…
    {2, 1.0049999, 1.0L},
    {2, 0.121, 0.12L},
    {2, -0.121, -0.12L},
    {0, 0.5, 1.0L},
    {0, -0.5, -1.0L},
    {0, 2.5, 3.0L}, // not to even
    {0, -2.5, -3.0L},
    {1, 0.05, 0.1L},
    {1, -0.25, -0.3L},
    {4, 2.00025, 2.0003L}, // stored just below the half
    {4, 0.00015, 0.0002L},
    {4, 12.34564999, 12.3456L},
    {4, -1.23454, -1.2345L},
    {2, 123456789012.345, 123456789012.35L},
    {2, -98765432109.875, -98765432109.88L},
    {2, 999999999999.99, 999999999999.99L},
    {0, 1e15 + 0.5, 1000000000000001.0L},
    {2, 1e17, 1e17L},
    {2, 0.0, 0.0L},
};

TEST(RoundToDecimals, TableOfCases)
{
    for (const RoundCase& c : kCases)
        EXPECT_EQ(RoundToDecimals(c.decimals, c.value), c.expected)
            << "decimals " << c.decimals << ", value " << c.value;
}

TEST(RoundToDecimals, ZeroResultIsPositiveZero)
{
    EXPECT_FALSE(std::signbit(RoundToDecimals(2, -0.001)));
    EXPECT_FALSE(std::signbit(RoundToDecimals(0, -0.4)));
}

TEST(RoundToDecimals, AmountsInGroszeStayAsTheyAre)
{
    // Every stored amount of whole grosze must come back unchanged, whichever way
    // its binary form misses the decimal value.
    for (int n = -200000; n <= 200000; ++n) {
        const double stored = n / 100.0;
        ASSERT_EQ(RoundToDecimals(2, stored), n / 100.0L) << n;
    }
}

} // namespace
