// Polish amounts in words: the agreement of every counted word, grosze, signs, and
// the whole range of the 64-bit whole part.
#include "app/AmountInWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// One three-digit group and its words. The texts are compared as UTF-8 bytes, so the leading space
// of each word counts as much as the Polish letters.
struct HundredsCase
{
    int n;
    const char* expected;
};

TEST(HundredsInWords, TableOfCases)
{
    // Each word brings its own leading space, so 340 gives two words with nothing for the missing
    // units, and 115 takes a single word for its last two digits. Zero gives an empty text, and so
    // do numbers outside 1 to 999, here 1000 and -1, instead of an error.
    const HundredsCase cases[] = {
        {0, ""},
        {1, " jeden"},
        {10, " dziesięć"},
        {11, " jedenaście"},
        {19, " dziewiętnaście"},
        {20, " dwadzieścia"},
        {21, " dwadzieścia jeden"},
        {100, " sto"},
        {110, " sto dziesięć"},
        {115, " sto piętnaście"},
        {205, " dwieście pięć"},
        {340, " trzysta czterdzieści"},
        {999, " dziewięćset dziewięćdziesiąt dziewięć"},
        {1000, ""},
        {-1, ""},
    };
    // EXPECT lets the remaining rows run after a mismatch; the streamed number tells which row
    // failed.
    for (const HundredsCase& c : cases)
        EXPECT_EQ(HundredsInWords(c.n).toStdString(), c.expected) << c.n;
}

struct AmountCase
{
    // Literals without the L suffix are rounded to double before they are widened to this type.
    // Rows with a large whole part plus a fraction need a 64-bit mantissa; where long double is no
    // wider than double, 9223372036854775807 would already become 2^63.
    long double value;
    const char* expected;
};

// Takes a half-open range so that tables of different lengths share one loop. Only the failure
// message narrows the value to double, so the largest amounts print rounded there while the call
// gets the full value.
void expectWords(const AmountCase* begin, const AmountCase* end)
{
    for (const AmountCase* c = begin; c != end; ++c)
        EXPECT_EQ(AmountInWords(c->value).toStdString(), c->expected) << static_cast<double>(c->value);
}

TEST(AmountInWords, ExamplesAndAgreement)
{
    // The singular needs a group of exactly 1: 1001 ends in the group 001 and takes "złoty", but
    // 101 and 21 take "złotych". Last digits 2 to 4 give "złote", as in 22, except in the teens,
    // so 12 and 112 take "złotych". The scale words follow the same rule within their own group:
    // 22000 has "tysiące", 114000 "tysięcy". Only a zero whole part starts without a space.
    const AmountCase cases[] = {
        {1, " jeden złoty zero groszy"},
        {12.05, " dwanaście złotych pięć groszy"},
        {1000000, " jeden milion złotych zero groszy"},
        {11000000, " jedenaście milionów złotych zero groszy"},
        {22000, " dwadzieścia dwa tysiące złotych zero groszy"},
        {0, "zero złotych zero groszy"},
        {2, " dwa złote zero groszy"},
        {5, " pięć złotych zero groszy"},
        {12, " dwanaście złotych zero groszy"},
        {21, " dwadzieścia jeden złotych zero groszy"},
        {22, " dwadzieścia dwa złote zero groszy"},
        {101, " sto jeden złotych zero groszy"},
        {112, " sto dwanaście złotych zero groszy"},
        {1000, " jeden tysiąc złotych zero groszy"},
        {1001, " jeden tysiąc jeden złoty zero groszy"}, // the units group alone decides
        {5000, " pięć tysięcy złotych zero groszy"},
        {21000, " dwadzieścia jeden tysięcy złotych zero groszy"},
        {114000, " sto czternaście tysięcy złotych zero groszy"},
        {2000000, " dwa miliony złotych zero groszy"},
        {2000000000, " dwa miliardy złotych zero groszy"},
        {21000000000.0L, " dwadzieścia jeden miliardów złotych zero groszy"},
        {12345678.90L, " dwanaście milionów trzysta czterdzieści pięć tysięcy sześćset siedemdziesiąt"
                       " osiem złotych dziewięćdziesiąt groszy"},
    };
    expectWords(std::begin(cases), std::end(cases));
}

TEST(AmountInWords, GroszeAndRounding)
{
    // As doubles, 2.005 and 0.995 lie slightly below the half grosz, yet both must round up, so
    // cutting off or rounding the exact binary value would fail here. 0.995 becomes 100 grosze,
    // which must turn into one złoty and zero grosze.
    const AmountCase cases[] = {
        {0.01, "zero złotych jeden grosz"},
        {0.02, "zero złotych dwa grosze"},
        {0.12, "zero złotych dwanaście groszy"},
        {0.21, "zero złotych dwadzieścia jeden groszy"},
        {0.22, "zero złotych dwadzieścia dwa grosze"},
        {0.99, "zero złotych dziewięćdziesiąt dziewięć groszy"},
        {2.005, " dwa złote jeden grosz"}, // rounded to grosze first
        {0.994, "zero złotych dziewięćdziesiąt dziewięć groszy"},
        {0.995, " jeden złoty zero groszy"}, // grosze carry into the złoty
        {0.004, "zero złotych zero groszy"},
    };
    expectWords(std::begin(cases), std::end(cases));
}

TEST(AmountInWords, NegativeAmounts)
{
    // The double space comes from "minus " meeting the leading space of the first group; "zero"
    // has none, so -0.05 shows one. That row also requires the sign to come from the amount
    // itself, since its whole part is zero and carries no sign.
    const AmountCase cases[] = {
        {-5, "minus  pięć złotych zero groszy"}, // two spaces
        {-1234.56, "minus  jeden tysiąc dwieście trzydzieści cztery złote pięćdziesiąt sześć groszy"},
        {-0.05, "minus zero złotych pięć groszy"},
    };
    expectWords(std::begin(cases), std::end(cases));
}

TEST(AmountInWords, AThousandMiliardAndAbove)
{
    // Groups of zeros drop their scale word too: 1000000000001 goes straight from "bilion" to the
    // units. Names follow the long scale, with "biliard" for 10^15 and "trylion" for 10^18. The
    // top rows times 100 would not fit in 64 bits, so the amount cannot be held as one 64-bit
    // count of grosze.
    const AmountCase cases[] = {
        {1e12L, " jeden bilion złotych zero groszy"},
        {999999999999.99, " dziewięćset dziewięćdziesiąt dziewięć miliardów dziewięćset dziewięćdziesiąt"
                          " dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset"
                          " dziewięćdziesiąt dziewięć złotych dziewięćdziesiąt dziewięć groszy"},
        {1000000000001.0L, " jeden bilion jeden złoty zero groszy"},
        {3000000000012.34, " trzy biliony dwanaście złotych trzydzieści cztery grosze"},
        {2e15L, " dwa biliardy złotych zero groszy"},
        {-15e15L, "minus  piętnaście biliardów złotych zero groszy"},
        {5e18L, " pięć trylionów złotych zero groszy"},
        // 2^54 + 0.25: still exact in extended precision after the rounding
        {18014398509481984.25L, " osiemnaście biliardów czternaście bilionów trzysta dziewięćdziesiąt osiem"
                                " miliardów pięćset dziewięć milionów czterysta osiemdziesiąt jeden tysięcy"
                                " dziewięćset osiemdziesiąt cztery złote dwadzieścia pięć groszy"},
        // 2^55 + 255/256: the grosze round up into the next złoty
        {36028797018963968.99609375L, " trzydzieści sześć biliardów dwadzieścia osiem bilionów siedemset"
                                      " dziewięćdziesiąt siedem miliardów osiemnaście milionów dziewięćset"
                                      " sześćdziesiąt trzy tysiące dziewięćset sześćdziesiąt dziewięć złotych"
                                      " zero groszy"},
        // 2^60 + 0.5
        {1152921504606846976.5L, " jeden trylion sto pięćdziesiąt dwa biliardy dziewięćset dwadzieścia jeden"
                                 " bilionów pięćset cztery miliardy sześćset sześć milionów osiemset"
                                 " czterdzieści sześć tysięcy dziewięćset siedemdziesiąt sześć złotych"
                                 " pięćdziesiąt groszy"},
        {1234567890123456789.0L, " jeden trylion dwieście trzydzieści cztery biliardy pięćset sześćdziesiąt"
                                 " siedem bilionów osiemset dziewięćdziesiąt miliardów sto dwadzieścia trzy"
                                 " miliony czterysta pięćdziesiąt sześć tysięcy siedemset osiemdziesiąt"
                                 " dziewięć złotych zero groszy"},
        // the largest whole part there is
        {9223372036854775807.0L, " dziewięć trylionów dwieście dwadzieścia trzy biliardy trzysta"
                                 " siedemdziesiąt dwa biliony trzydzieści sześć miliardów osiemset"
                                 " pięćdziesiąt cztery miliony siedemset siedemdziesiąt pięć tysięcy"
                                 " osiemset siedem złotych zero groszy"},
        {-9223372036854775807.0L, "minus  dziewięć trylionów dwieście dwadzieścia trzy biliardy trzysta"
                                  " siedemdziesiąt dwa biliony trzydzieści sześć miliardów osiemset"
                                  " pięćdziesiąt cztery miliony siedemset siedemdziesiąt pięć tysięcy"
                                  " osiemset siedem złotych zero groszy"},
    };
    expectWords(std::begin(cases), std::end(cases));
}

TEST(AmountInWords, BeyondTheWholePartThrows)
{
    EXPECT_THROW(AmountInWords(9223372036854775808.0L), std::out_of_range);
    // The limit is symmetric: -2^63 would fit a signed 64-bit integer, but its magnitude would
    // not, so it is refused like +2^63.
    EXPECT_THROW(AmountInWords(-9223372036854775808.0L), std::out_of_range);
    EXPECT_THROW(AmountInWords(1e300L), std::out_of_range);
    // NaN compares false with every bound, so a range check that only asks whether the value is
    // too large or too small would let it through.
    EXPECT_THROW(AmountInWords(std::numeric_limits<long double>::quiet_NaN()), std::out_of_range);
    EXPECT_THROW(AmountInWords(-std::numeric_limits<long double>::infinity()), std::out_of_range);
}

} // namespace
