// Rounding of amounts: see Rounding.h for the rule.
#include "platform/sys/Rounding.h"

#include <cmath>

namespace {

// Fractions this close below one half round up: amounts stored as doubles carry
// binary noise in the last places, and 2.675 must not become 2.67.
constexpr double kHalfTolerance = 0.00000001;

long double powerOfTen(int decimals)
{
    // Multiplied out so that 10^n is exact (it is up to 10^27 in 64 bits of mantissa).
    long double factor = 1.0L;
    for (int i = 0; i < decimals; ++i)
        factor *= 10.0L;
    for (int i = 0; i > decimals; --i)
        factor /= 10.0L;
    return factor;
}

} // namespace

long double RoundToDecimals(int Decimals, long double Value)
{
    const long double factor = powerOfTen(Decimals);
    const long double y = Value * factor;
    const long double whole = std::trunc(y);
    // The distance from the whole part is judged as a double, as the rule was set.
    const double fraction = static_cast<double>(std::fabs(y - whole));

    long double result;
    if (fraction - 0.5 < -kHalfTolerance)
        result = whole / factor;
    else if (y > 0)
        result = (whole + 1.0L) / factor;
    else
        result = (whole - 1.0L) / factor;
    // -0.001 cuts to -0; no amount is ever shown as "-0,00".
    return result == 0.0L ? 0.0L : result;
}
