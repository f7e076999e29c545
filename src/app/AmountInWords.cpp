// Polish amounts in words: see AmountInWords.h.
#include "app/AmountInWords.h"

#include "platform/sys/Rounding.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// Indexed by the digit itself. Entry 0 is only a placeholder, as HundredsInWords skips zero
// digits.
const char* const kUnits[] = {"",     "jeden", "dwa",    "trzy",  "cztery",
                              "pięć", "sześć", "siedem", "osiem", "dziewięć"};
// Indexed by the number less 10, so 15 is entry 5. Entry 0 stays empty because 10 is taken from
// kTens.
const char* const kTeens[] = {"",           "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
                              "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
const char* const kTens[] = {"",
                             "dziesięć",
                             "dwadzieścia",
                             "trzydzieści",
                             "czterdzieści",
                             "pięćdziesiąt",
                             "sześćdziesiąt",
                             "siedemdziesiąt",
                             "osiemdziesiąt",
                             "dziewięćdziesiąt"};
const char* const kHundreds[] = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                 "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};

// A counted word in its three forms: one, a few (2..4), many.
struct Forms
{
    const char* one;
    const char* few;
    const char* many;
};

// Groups of three digits above the units, highest first. The 64-bit whole part
// reaches 9.2 trylion, so the scale ends there.
struct Group
{
    std::int64_t divisor;
    Forms words;
};
// The order matters: AmountInWords appends the groups as it walks this table, so the highest must
// come first.
const Group kGroups[] = {
    {1'000'000'000'000'000'000LL, {"trylion", "tryliony", "trylionów"}},
    {1'000'000'000'000'000LL, {"biliard", "biliardy", "biliardów"}},
    {1'000'000'000'000LL, {"bilion", "biliony", "bilionów"}},
    {1'000'000'000LL, {"miliard", "miliardy", "miliardów"}},
    {1'000'000LL, {"milion", "miliony", "milionów"}},
    {1'000LL, {"tysiąc", "tysiące", "tysięcy"}},
};

// These forms carry their own leading space, since they are appended straight after the number
// words; kGrosz has none and gets its space where it is used.
const Forms kZloty = {" złoty", " złote", " złotych"};
const Forms kGrosz = {"grosz", "grosze", "groszy"};

// Polish agreement: 1 alone takes the singular, 21 or 101 already the plural of
// many; 2..4 take the plural of few except in the teens (12..14).
const char* formFor(std::int64_t n, const Forms& forms)
{
    const std::int64_t lastDigit = n % 10;
    const std::int64_t lastTwo = n % 100;
    if (lastDigit == 1) return n <= 9 ? forms.one : forms.many;
    // So 22 and 104 take the form of few, while 12 and 112 fall through to many.
    if (lastDigit >= 2 && lastDigit <= 4 && !(lastTwo >= 10 && lastTwo <= 20)) return forms.few;
    return forms.many;
}

QString word(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Above 2^55 an extended value has no room for the product with 100 that the
// rounding needs, so whole złoty and the fraction are taken apart first.
constexpr long double kSplitAbove = 36028797018963968.0L;    // 2^55
constexpr long double kBeyondInt64 = 9223372036854775808.0L; // 2^63

} // namespace

// Goes from hundreds to units: 342 gives " trzysta czterdzieści dwa". For 115 the remainder 15 is
// one word from kTeens, and the units step must then be skipped, or "pięć" would follow
// "piętnaście".
QString HundredsInWords(int N)
{
    QString text;
    if (N < 0 || N > 999) return text;
    if (N / 100 > 0) text += u' ' + word(kHundreds[N / 100]);
    const int rest = N % 100;
    if (rest >= 11 && rest <= 19)
        text += u' ' + word(kTeens[rest - 10]);
    else if (rest / 10 > 0)
        text += u' ' + word(kTens[rest / 10]);
    if (N % 10 > 0 && !(rest >= 10 && rest <= 20)) text += u' ' + word(kUnits[N % 10]);
    return text;
}

QString AmountInWords(long double Value)
{
    const long double magnitude = std::fabs(Value);
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // refused as well. Past this check the casts to a 64-bit integer stay in range.
    if (!(magnitude < kBeyondInt64))
        throw std::out_of_range("AmountInWords: amount beyond 64-bit whole złoty");

    std::int64_t whole;
    std::int64_t grosze;
    if (magnitude < kSplitAbove) {
        // Rounding comes before the split, so a carry reaches the złoty: 1.999 becomes 2.00,
        // giving 2 and 0. The fraction times 100 may fall just beside a whole number, hence
        // llround and not a plain cast.
        const long double amount = std::fabs(RoundToDecimals(2, Value));
        whole = static_cast<std::int64_t>(amount);
        grosze = std::llround((amount - static_cast<long double>(whole)) * 100.0L);
    } else {
        const long double wholePart = std::trunc(magnitude);
        whole = static_cast<std::int64_t>(wholePart);
        grosze = std::llround(RoundToDecimals(2, magnitude - wholePart) * 100.0L);
        // Here only the fraction was rounded, so 0.996 becomes 1.00 and yields 100 grosze, which
        // must be carried into the whole part.
        if (grosze == 100) {
            ++whole;
            grosze = 0;
        }
    }

    QString text;
    if (Value < 0) text += QStringLiteral("minus ");
    // Zero needs its own branch because HundredsInWords(0) is empty; this text has no leading
    // space.
    if (whole == 0) {
        text += QStringLiteral("zero złotych");
    } else {
        for (const Group& group : kGroups) {
            // Cuts out the three digits of the group. For 2005000 the millions give 2 and the
            // thousands 5, so the text grows to " dwa miliony pięć tysięcy"; empty groups add
            // nothing.
            const std::int64_t g = (whole / group.divisor) % 1000;
            if (g > 0) text += HundredsInWords(static_cast<int>(g)) + u' ' + word(formFor(g, group.words));
        }
        const std::int64_t units = whole % 1000;
        // With no units, as in 2005000, only the currency word follows, and formFor(0) picks "
        // złotych".
        if (units > 0) text += HundredsInWords(static_cast<int>(units));
        text += word(formFor(units, kZloty));
    }

    if (grosze == 0)
        text += QStringLiteral(" zero groszy");
    else
        text += HundredsInWords(static_cast<int>(grosze)) + u' ' + word(formFor(grosze, kGrosz));
    return text;
}
