// The built-in functions of the expression parser. Each function is one row of a
// table: how many arguments it takes, the kind of each (number, whole number,
// timing 'START'/'END'), an optional value check and the computation. The checks
// run in a fixed order and each failing one overwrites the code, so the owner sees
// the code of the last failing check; the formula windows depend on that order.
// The financial functions follow the usual spreadsheet definitions, money received
// positive and money paid negative.
#include "platform/calc/ExtParser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Computes the built-in functions of the expression parser from one table, kFunctions. The
// constructor registers the names in the table; GetFunctionValue looks a name up, lets
// checkArguments set the error code and runs the row's compute when the code is 0. Computations
// read their arguments through Args, which checks neither kind nor index, so the checks must come
// first. Domain errors met during a computation leave as EMathError, not as a code.
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kTwoTo64 = 18446744073709551616.0L;
constexpr long double kTwoTo63 = 9223372036854775808.0L;
constexpr long double kMaxInt32 = 2147483647.0L;

// Newton's method for the rate functions: enough steps for any sensible cash flow,
// and a relative step below which the rate is taken as found.
constexpr int kRateIterations = 100;
constexpr long double kRateTolerance = 1e-15L;

[[noreturn]] void invalidArgument()
{
    throw EMathError(QStringLiteral("Nieprawidłowy argument funkcji"));
}

[[noreturn]] void noConvergence()
{
    throw EMathError(QStringLiteral("Obliczenie stopy procentowej nie jest zbieżne"));
}

// Growth factors are powers of 1 + rate, so that base must stay above zero.
long double checkRate(long double rate)
{
    if (rate <= -1) throw EMathError(QStringLiteral("Stopa procentowa musi być większa od -1"));
    return rate;
}

// The integer part as a 32-bit integer, wrapping like a cast of the 64-bit truncation.
uint32_t truncatedBits(long double v)
{
    // Negated so that a NaN, for which the comparison is false, is refused as well; its conversion
    // to int64_t would be undefined.
    if (!(std::fabs(v) < kTwoTo63))
        throw EMathError(QStringLiteral("Nieprawidłowa operacja zmiennoprzecinkowa"));
    // Keeps the low 32 bits: 4294967297 gives 1, and -1.5 truncates to -1 and gives 0xFFFFFFFF,
    // which w() reads back as -1.
    return uint32_t(uint64_t(int64_t(v)));
}

// Seeded once, on first use; RandG and Random draw from the same sequence. Random keeps the top 53
// bits of a draw and scales them by 2^-53, giving a value from 0 up to but excluding 1.
std::mt19937_64& programGenerator()
{
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// Holds the parser's vector by reference, so it must not outlive the call. The accessors do not
// look at IsString; that is left to kindAccepts.
struct Args
{
    const std::vector<rParam>& p;
    int32_t count;

    long double x(int i) const { return p[size_t(i)].Value; }
    int32_t w(int i) const { return int32_t(truncatedBits(x(i))); }
    // 1 for payments at the start of each period, 0 at the end.
    int t(int i) const { return p[size_t(i)].StrValue.toUpper() == u"START" ? 1 : 0; }
    // Lists are computed in double precision; a value beyond it is an overflow.
    std::vector<double> list(int from, int to) const
    {
        std::vector<double> v;
        for (int i = from; i < to; ++i) {
            const double d = double(x(i));
            if (std::isinf(d)) RaiseMathOverflow();
            v.push_back(d);
        }
        return v;
    }
    std::vector<double> all() const { return list(0, count); }
};

// --- statistics ---------------------------------------------------------------

long double sum(const std::vector<double>& v)
{
    long double s = 0;
    for (double d : v)
        s += d;
    return s;
}

long double sumOfSquares(const std::vector<double>& v)
{
    long double s = 0;
    for (double d : v)
        s += (long double)d * d;
    return s;
}

long double mean(const std::vector<double>& v)
{
    return sum(v) / v.size();
}

// For 1, 2, 3 the mean is 2 and the result 2, so the sample variance is 2 / 2 = 1 and the
// population variance 2 / 3. The list must not be empty, which the minimum of one argument
// ensures.
long double totalVariance(const std::vector<double>& v)
{
    const long double m = mean(v);
    long double s = 0;
    for (double d : v)
        s += (d - m) * (d - m);
    return s;
}

// A sample variance of a single value has no divisor.
long double sampleVariance(const std::vector<double>& v)
{
    if (v.size() < 2) throw EMathError(QStringLiteral("Wariancja próby wymaga co najmniej dwóch wartości"));
    return totalVariance(v) / (v.size() - 1);
}

// --- time value of money (tau: 1 = START, 0 = END) ----------------------------

long double futureValue(long double r, long double n, long double pmt, long double pv, int tau)
{
    checkRate(r);
    // At rate 0 the factor (g - 1) / r would be 0 / 0; its limit is n.
    if (r == 0) return -(pv + pmt * n);
    const long double g = Power(1 + r, n);
    // Two payments of -100 at 10 % with pv = 0: g = 1.21 and (g - 1) / r = 2.1, so END gives 210;
    // START earns one more period of interest and gives 231.
    return -(pv * g + pmt * (1 + r * tau) * (g - 1) / r);
}

long double presentValue(long double r, long double n, long double pmt, long double fv, int tau)
{
    checkRate(r);
    if (r == 0) return -(fv + pmt * n);
    const long double g = Power(1 + r, n);
    return -(fv + pmt * (1 + r * tau) * (g - 1) / r) / g;
}

long double payment(long double r, long double n, long double pv, long double fv, int tau)
{
    checkRate(r);
    if (r == 0) return -(pv + fv) / n;
    const long double g = Power(1 + r, n);
    // The futureValue equation solved for the payment: a loan of 1000 over two periods at 10 %
    // gives -1210 * 0.1 / 0.21, about -576.19 per period at END.
    return -(fv + pv * g) * r / ((1 + r * tau) * (g - 1));
}

// Interest is the rate times the balance before the period, negative for a loan received. For 1000
// at 10 % over two END periods, period 1 gives -1000 * 0.1 = -100; for period 2 futureValue over
// one period gives about -523.81, hence about -52.38.
long double interestPayment(long double r, int32_t per, int32_t n, long double pv, long double fv, int tau)
{
    checkRate(r);
    if (per < 1 || per > n) invalidArgument();
    const long double pmt = payment(r, n, pv, fv, tau);
    long double balance;
    // With START the first payment falls before interest has accrued. A later period takes the
    // balance after per - 2 periods and applies the payment due then, so period 2 gives -(pv +
    // pmt) * r.
    if (per == 1)
        balance = tau == 1 ? 0 : -pv;
    else if (tau == 1)
        balance = futureValue(r, per - 2, pmt, pv, 1) - pmt;
    else
        balance = futureValue(r, per - 1, pmt, pv, 0);
    return balance * r;
}

long double numberOfPeriods(long double r, long double pmt, long double pv, long double fv, int tau)
{
    checkRate(r);
    if (r == 0) return -(pv + fv) / pmt;
    const long double a = pmt * (1 + r * tau);
    // The equation solved for g, then n = ln g / ln(1 + r): 1000 repaid by -576.19 at 10 % gives
    // -576.19 / -476.19, about 1.21, so 2 periods. log1p keeps digits of a small rate that 1 + r
    // would round away.
    return std::log((a - fv * r) / (a + pv * r)) / std::log1p(r);
}

long double netPresentValue(long double r, const std::vector<double>& values, int tau)
{
    checkRate(r);
    long double s = 0;
    // END discounts the first value by one period, START by none: 110 and 121 at 10 % give 100 +
    // 100 = 200 at END and 110 + 110 = 220 at START.
    for (size_t i = 0; i < values.size(); ++i)
        s += values[i] / Power(1 + r, (long double)(i + 1 - tau));
    return s;
}

// Newton's method on f; the step is kept inside the domain rate > -1.
template <typename F> long double solveRate(long double guess, F f)
{
    long double r = checkRate(guess);
    for (int i = 0; i < kRateIterations; ++i) {
        long double value = 0, slope = 0;
        f(r, value, slope);
        if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0) noConvergence();
        long double next = r - value / slope;
        // A step to -1 or below is replaced by the midpoint between r and -1, for example -0.45
        // from 0.1, so f is not called outside its domain.
        if (next <= -1) next = (r - 1) / 2;
        // The tolerance is absolute for rates up to 1 in size and relative above, so a rate near 0
        // can still be accepted.
        if (std::fabs(next - r) <= kRateTolerance * std::fmax(1.0L, std::fabs(next))) return next;
        r = next;
    }
    noConvergence();
}

// The count of periods is computed as a long double: n - 1 of the lowest
// whole number has no 32-bit value.
long double interestRate(int32_t periods, long double pmt, long double pv, long double fv, int tau)
{
    const long double n = periods;
    // The rate sought makes the futureValue equation balance to zero. It has no general closed
    // form, so the value and its derivative go to Newton's method, starting at 10 %.
    return solveRate(0.1L, [&](long double r, long double& value, long double& slope) {
        const long double g = Power(1 + r, n);
        const long double dg = n * Power(1 + r, n - 1);
        long double h, dh; // (g - 1) / r and its derivative, with their limits at 0
        // Near 0 both quotients subtract almost equal numbers and lose digits, so the first terms
        // of the series stand in: for n = 2, h = 2 + r and dh = 1.
        if (std::fabs(r) < 1e-10L) {
            h = n + n * (n - 1) / 2 * r;
            dh = n * (n - 1) / 2;
        } else {
            h = (g - 1) / r;
            dh = (dg * r - (g - 1)) / (r * r);
        }
        value = pv * g + pmt * (1 + r * tau) * h + fv;
        slope = pv * dg + pmt * (tau * h + (1 + r * tau) * dh);
    });
}

long double internalRateOfReturn(long double guess, const std::vector<double>& flows)
{
    // The flow at index 0 is not discounted: -100 and 110 balance at 0.1, as 110 / 1.1 = 100.
    return solveRate(guess, [&](long double r, long double& value, long double& slope) {
        value = 0;
        slope = 0;
        for (size_t i = 0; i < flows.size(); ++i) {
            const long double d = Power(1 + r, -(long double)i);
            value += flows[i] * d;
            slope -= i * flows[i] * d / (1 + r);
        }
    });
}

long double doubleDecliningBalance(long double cost, long double salvage, int32_t life, int32_t period)
{
    if (life < 1 || period < 1 || period > life || cost < 0 || salvage < 0) invalidArgument();
    long double rate = 2.0L / life;
    long double before;
    // A life of 1 or 2 brings the rate to 1 or more; it is capped at 1, so the whole depreciation
    // falls into period 1.
    if (rate >= 1) {
        rate = 1;
        before = period == 1 ? cost : 0;
    } else {
        before = cost * Power(1 - rate, period - 1);
    }
    const long double after = cost * Power(1 - rate, period);
    // The book value stops at salvage. Cost 1000, salvage 100 and life 5 give the rate 0.4: period
    // 1 takes 1000 - 600 = 400, and period 5 starts at 129.6, would end at 77.76, and so takes
    // 29.6. Once before is below salvage the difference is negative and the result 0.
    const long double d = after < salvage ? before - salvage : before - after;
    return d < 0 ? 0 : d;
}

// --- the table ----------------------------------------------------------------

enum class ListKind {
    None,             // fixed arguments as given by `kinds`
    Numbers,          // every argument a number
    NumbersThenTiming // numbers, the last one a timing
};

// kinds is read only with ListKind::None; its length equals minArgs, so the loop over it stays
// within the arguments once the minimum is met. wrongValue answers true to refuse and may be null.
// Both functions are plain pointers, so the lambdas in the table must not capture.
struct FunctionDef
{
    const char* name;
    int minArgs;
    int maxArgs;       // -1: no limit
    const char* kinds; // fixed arguments: n number, w whole number, t timing
    ListKind list;
    bool (*wrongValue)(const Args&);
    long double (*compute)(const Args&);
    bool checked = true;
};

using A = const Args&;

// A new row is enough to add a function, as the constructor and findFunction both walk this table.
// The indexes a lambda uses must agree with minArgs and kinds.
const FunctionDef kFunctions[] = {
    {"ArcCos", 1, 1, "n", ListKind::None, [](A a) { return std::fabs(a.x(0)) > 1; },
     [](A a) { return std::acos(a.x(0)); }},
    {"ArcSin", 1, 1, "n", ListKind::None, [](A a) { return std::fabs(a.x(0)) > 1; },
     [](A a) { return std::asin(a.x(0)); }},
    {"ArcTan2", 2, 2, "nn", ListKind::None,
     [](A a) { return std::fabs(a.x(0)) > kTwoTo64 || std::fabs(a.x(1)) > kTwoTo64 || a.x(0) == 0; },
     [](A a) { return std::atan2(a.x(0), a.x(1)); }},
    {"Sin", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::sin(a.x(0)); }},
    {"Cos", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::cos(a.x(0)); }},
    {"Tan", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::tan(a.x(0)); }},
    {"Cotan", 1, 1, "n", ListKind::None, [](A a) { return a.x(0) == 0; },
     [](A a) { return 1 / std::tan(a.x(0)); }},
    {"Hypot", 2, 2, "nn", ListKind::None, nullptr, [](A a) { return std::hypot(a.x(0), a.x(1)); }},
    {"DegToRad", 1, 1, "n", ListKind::None, nullptr, [](A a) { return a.x(0) * kPi / 180; }},
    {"RadToDeg", 1, 1, "n", ListKind::None, nullptr, [](A a) { return a.x(0) * 180 / kPi; }},
    {"GradToRad", 1, 1, "n", ListKind::None, nullptr, [](A a) { return a.x(0) * kPi / 200; }},
    {"RadToGrad", 1, 1, "n", ListKind::None, nullptr, [](A a) { return a.x(0) * 200 / kPi; }},
    {"CycleToRad", 1, 1, "n", ListKind::None, nullptr, [](A a) { return a.x(0) * 2 * kPi; }},
    {"RadToCycle", 1, 1, "n", ListKind::None, nullptr, [](A a) { return a.x(0) / (2 * kPi); }},
    {"Cosh", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::cosh(a.x(0)); }},
    {"Sinh", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::sinh(a.x(0)); }},
    {"Tanh", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::tanh(a.x(0)); }},
    {"ArcCosh", 1, 1, "n", ListKind::None, [](A a) { return a.x(0) < 1; },
     [](A a) { return std::acosh(a.x(0)); }},
    {"ArcSinh", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::asinh(a.x(0)); }},
    // At +-1 the true value is infinite; the largest finite value a result may take
    // (a double's) stands in for it.
    {"ArcTanh", 1, 1, "n", ListKind::None, [](A a) { return std::fabs(a.x(0)) > 1; },
     [](A a) {
         return std::fabs(a.x(0)) == 1 ? std::copysign((long double)DBL_MAX, a.x(0)) : std::atanh(a.x(0));
     }},
    {"LnXP1", 1, 1, "n", ListKind::None, nullptr, [](A a) { return std::log1p(a.x(0)); }},
    {"Log10", 1, 1, "n", ListKind::None, [](A a) { return a.x(0) <= 0; },
     [](A a) { return std::log10(a.x(0)); }},
    {"Log2", 1, 1, "n", ListKind::None, [](A a) { return a.x(0) <= 0; },
     [](A a) { return std::log2(a.x(0)); }},
    {"LogN", 2, 2, "nn", ListKind::None, nullptr, [](A a) { return std::log(a.x(1)) / std::log(a.x(0)); }},
    {"Power", 2, 2, "nn", ListKind::None, [](A a) { return std::fabs(a.x(1)) > kMaxInt32 && a.x(0) <= 0; },
     [](A a) { return Power(a.x(0), a.x(1)); }},
    {"Ceil", 1, 1, "n", ListKind::None, nullptr,
     [](A a) {
         uint32_t r = truncatedBits(a.x(0));
         // Truncation already rounds negative values up, so only a positive fraction adds one: 2.3
         // becomes 3, -2.3 stays -2. Floor mirrors this.
         if (a.x(0) - std::trunc(a.x(0)) > 0)
             ++r;
         return (long double)int32_t(r);
     }},
    {"Floor", 1, 1, "n", ListKind::None, nullptr,
     [](A a) {
         uint32_t r = truncatedBits(a.x(0));
         if (a.x(0) - std::trunc(a.x(0)) < 0)
             --r;
         return (long double)int32_t(r);
     }},
    {"Poly", 2, -1, "", ListKind::Numbers, nullptr,
     [](A a) {
         // The first argument is the variable, the rest are coefficients from the constant
         // upwards, folded from the highest down: x = 2 with 1, 3, 5 gives 5, then 5 * 2 + 3 = 13,
         // then 13 * 2 + 1 = 27.
         const std::vector<double> c = a.list(1, a.count);
         long double r = 0;
         for (auto it = c.rbegin(); it != c.rend(); ++it)
             r = r * a.x(0) + *it;
         return r;
     }},
    {"Mean", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return mean(a.all()); }},
    {"Sum", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return sum(a.all()); }},
    {"SumOfSquares", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return sumOfSquares(a.all()); }},
    {"MinValue", 1, -1, "", ListKind::Numbers, nullptr,
     [](A a) {
         const std::vector<double> v = a.all();
         return (long double)*std::min_element(v.begin(), v.end());
     }},
    {"MaxValue", 1, -1, "", ListKind::Numbers, nullptr,
     [](A a) {
         const std::vector<double> v = a.all();
         return (long double)*std::max_element(v.begin(), v.end());
     }},
    {"StdDev", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return std::sqrt(sampleVariance(a.all())); }},
    {"PopnStdDev", 1, -1, "", ListKind::Numbers, nullptr,
     [](A a) { return std::sqrt(totalVariance(a.all()) / a.count); }},
    {"Variance", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return sampleVariance(a.all()); }},
    {"PopnVariance", 1, -1, "", ListKind::Numbers, nullptr,
     [](A a) { return totalVariance(a.all()) / a.count; }},
    {"TotalVariance", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return totalVariance(a.all()); }},
    {"Norm", 1, -1, "", ListKind::Numbers, nullptr, [](A a) { return std::sqrt(sumOfSquares(a.all())); }},
    {"RandG", 2, 2, "nn", ListKind::None, nullptr,
     [](A a) {
         static std::normal_distribution<double> standard;
         return a.x(0) + a.x(1) * standard(programGenerator());
     }},
    {"DoubleDecliningBalance", 4, 4, "nnww", ListKind::None, nullptr,
     [](A a) { return doubleDecliningBalance(a.x(0), a.x(1), a.w(2), a.w(3)); }},
    {"FutureValue", 5, 5, "nwnnt", ListKind::None, nullptr,
     [](A a) { return futureValue(a.x(0), a.w(1), a.x(2), a.x(3), a.t(4)); }},
    {"InterestPayment", 6, 6, "nwwnnt", ListKind::None, nullptr,
     [](A a) { return interestPayment(a.x(0), a.w(1), a.w(2), a.x(3), a.x(4), a.t(5)); }},
    {"InterestRate", 5, 5, "wnnnt", ListKind::None, nullptr,
     [](A a) { return interestRate(a.w(0), a.x(1), a.x(2), a.x(3), a.t(4)); }},
    {"InternalRateOfReturn", 2, -1, "", ListKind::Numbers, nullptr,
     [](A a) { return internalRateOfReturn(a.x(0), a.list(1, a.count)); }},
    {"NumberOfPeriods", 5, 5, "nnnnt", ListKind::None, nullptr,
     [](A a) { return numberOfPeriods(a.x(0), a.x(1), a.x(2), a.x(3), a.t(4)); }},
    {"NetPresentValue", 3, -1, "", ListKind::NumbersThenTiming, nullptr,
     [](A a) { return netPresentValue(a.x(0), a.list(1, a.count - 1), a.t(a.count - 1)); }},
    {"Payment", 5, 5, "nwnnt", ListKind::None, nullptr,
     [](A a) { return payment(a.x(0), a.w(1), a.x(2), a.x(3), a.t(4)); }},
    {"PeriodPayment", 6, 6, "nwwnnt", ListKind::None, nullptr,
     [](A a) {
         // The principal part of a payment: in period 1 of the 1000 loan, -576.19 - (-100) =
         // -476.19.
         return payment(a.x(0), a.w(2), a.x(3), a.x(4), a.t(5))
                - interestPayment(a.x(0), a.w(1), a.w(2), a.x(3), a.x(4), a.t(5));
     }},
    {"PresentValue", 5, 5, "nwnnt", ListKind::None, nullptr,
     [](A a) { return presentValue(a.x(0), a.w(1), a.x(2), a.x(3), a.t(4)); }},
    {"SLNDepreciation", 3, 3, "nnw", ListKind::None, nullptr,
     [](A a) { return (a.x(0) - a.x(1)) / a.w(2); }},
    {"SYDDepreciation", 4, 4, "nnww", ListKind::None, nullptr,
     [](A a) {
         // As a long double, life * (life + 1) cannot overflow 32 bits. Cost 1000, salvage 100 and
         // life 5 give 900 * 5 * 2 / 30 = 300 in period 1.
         const long double life = a.w(2);
         return (a.x(0) - a.x(1)) * (life - a.w(3) + 1) * 2 / (life * (life + 1));
     }},
    {"Pi", 0, -1, "", ListKind::None, nullptr, [](A) { return kPi; }, false},
    {"Random", 0, -1, "", ListKind::None, nullptr,
     [](A) { return (long double)(programGenerator()() >> 11) * 0x1.0p-53L; }, false},
};

bool kindAccepts(char kind, const rParam& a)
{
    switch (kind) {
    case 'w':
        return !a.IsString && a.Value == std::trunc(a.Value);
    case 't': {
        const QString t = a.StrValue.toUpper();
        return a.IsString && (t == u"START" || t == u"END");
    }
    default:
        return !a.IsString;
    }
}

// Count, then kinds, then values; a later failing check overwrites the code.
int32_t checkArguments(const FunctionDef& f, const Args& a)
{
    int32_t code = 0;
    if (a.count < f.minArgs) {
        code = PARSER_ERR_TOO_FEW;
        // With fixed arguments the later checks would index past those given, so they are skipped.
        if (f.list == ListKind::None) return code;
    }
    if (f.maxArgs >= 0 && a.count > f.maxArgs) code = PARSER_ERR_TOO_MANY;
    if (f.list == ListKind::None) {
        for (int i = 0; f.kinds[i] != 0; ++i)
            if (!kindAccepts(f.kinds[i], a.p[size_t(i)])) code = PARSER_ERR_ARG_TYPE;
    } else {
        for (int i = 0; i < a.count; ++i) {
            // A lone argument is checked as a number, although it is also the last one.
            const bool timing = f.list == ListKind::NumbersThenTiming && i > 0 && i == a.count - 1;
            if (!kindAccepts(timing ? 't' : 'n', a.p[size_t(i)])) code = PARSER_ERR_ARG_TYPE;
        }
    }
    // Runs even after an earlier failure: ArcCos with the two arguments 2 and 3 ends with the
    // value code, not the count code.
    if (f.wrongValue && f.wrongValue(a)) code = PARSER_ERR_ARG_VALUE;
    return code;
}

const FunctionDef* findFunction(const QString& name)
{
    for (const FunctionDef& f : kFunctions)
        if (QString::compare(QLatin1String(f.name), name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

} // namespace

TExtParser::TExtParser(QObject* owner) : TMEParser(owner)
{
    for (const FunctionDef& f : kFunctions)
        AddInternalFunction(QString::fromLatin1(f.name));
}

void TExtParser::GetFunctionValue(const QString& sName, const std::vector<rParam>& arrPar, int32_t ParCount,
                                  int32_t& iErrCode, long double& Result)
{
    // The value the base class leaves is dropped, but its error code stands for a name outside the
    // table and for the unchecked Pi and Random.
    TMEParser::GetFunctionValue(sName, arrPar, ParCount, iErrCode, Result);
    Result = 0;
    const FunctionDef* f = findFunction(sName);
    if (!f) return;
    const Args args{arrPar, ParCount};
    if (f->checked) iErrCode = checkArguments(*f, args);
    // Skipped on an error, so the caller gets 0 along with the code.
    if (iErrCode == 0) Result = CheckMathResult(f->compute(args));
}
