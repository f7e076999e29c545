// The built-in functions of the parser: results typed as the user types them
// (decimal comma, ';' between arguments, 'START'/'END' timings), the argument
// codes 100 to 103 in their documented order, and the faults that end a
// calculation with an arithmetic error.
#include "platform/calc/ExtParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

struct ValueCase
{
    const char* text;
    double expected;
};

struct CodeCase
{
    const char* text;
    int32_t code;
};

// Fixture for tests that feed texts to one parser. The OnError handler collects the reports in
// errors, and calc empties that list first, so a check sees the reports of its own text. The three
// table helpers stand for the three outcomes: a value, a reported code, or an EMathError thrown to
// the caller.
class ExtParserTest : public ::testing::Test
{
protected:
    ExtParserTest()
    {
        parser.OnError = [this](int32_t pos, int32_t code) { errors.push_back({pos, code}); };
    }

    // Returns what Calculate returns and lets EMathError pass through, which expectMathErrors
    // depends on.
    bool calc(const char* text)
    {
        errors.clear();
        parser.SetText(QString::fromUtf8(text));
        return parser.Calculate();
    }

    void expectValues(const std::vector<ValueCase>& cases)
    {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(c.text);
            // A failed ASSERT leaves this helper, not the calling test: the remaining rows are
            // skipped, and the test goes on after the call.
            ASSERT_TRUE(calc(c.text));
            EXPECT_TRUE(errors.empty());
            // The tolerance is absolute up to 1 and relative above it: an expected 0.5 allows
            // 1e-12, an expected 40000 allows 4e-8.
            EXPECT_NEAR(double(parser.Value()), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
        }
    }

    // Argument errors are reported at the function name.
    void expectCodes(const std::vector<CodeCase>& cases)
    {
        for (const CodeCase& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_FALSE(calc(c.text));
            // One report is expected even where a call breaks several rules at once, as
            // "Sin('a';1;2)" does with its type and its count.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].second, c.code);
            // This holds because the rows passed here begin with the function name; a row such as
            // "1+Sin()" would need another position.
            EXPECT_EQ(errors[0].first, 0);
            EXPECT_EQ(parser.Value(), 0);
        }
    }

    void expectMathErrors(const std::vector<const char*>& texts)
    {
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            // Arithmetic faults come as an exception, not as a false result with a code, so the
            // table lists texts without codes.
            EXPECT_THROW(calc(text), EMathError);
            EXPECT_FALSE(parser.Calculated());
        }
    }

    TExtParser parser;
    // Position first, code second, in the order of the handler's parameters.
    std::vector<std::pair<int32_t, int32_t>> errors;
};

TEST_F(ExtParserTest, TrigonometryLogarithmsAndPowers)
{
    // Argument order matters in several rows. ArcTan2 takes y before x, so (1;0) is a quarter
    // turn. LogN takes the base first. Poly takes x and then the coefficients from the constant
    // upwards: "Poly(2;1;0;1)" is 1 + 0*2 + 1*4 = 5.
    expectValues({
        {"Sin(0)", 0},
        {"Cos(0)", 1},
        {"Tan(0)", 0},
        {"Cotan(Pi/4)", 1},
        {"ArcCos(1)", 0},
        {"ArcSin(1)", kPi / 2},
        {"ArcTan2(1;0)", kPi / 2},
        {"ArcTan2(-1;-1)", -3 * kPi / 4},
        {"Hypot(3;4)", 5},
        {"DegToRad(180)", kPi},
        {"RadToDeg(Pi)", 180},
        {"GradToRad(200)", kPi},
        {"RadToGrad(Pi)", 200},
        {"CycleToRad(1)", 2 * kPi},
        {"RadToCycle(Pi)", 0.5},
        {"Cosh(0)", 1},
        {"Sinh(0)", 0},
        {"Tanh(0)", 0},
        {"ArcCosh(1)", 0},
        {"ArcSinh(0,5)", 0.48121182505960347},
        {"ArcSinh(-0,5)", -0.48121182505960347},
        {"ArcTanh(0,5)", 0.54930614433405489},
        {"LnXP1(0)", 0},
        {"Log10(100)", 2},
        {"Log2(8)", 3},
        {"LogN(2;8)", 3},
        {"Power(2;10)", 1024},
        {"Power(-8;3)", -512},
        {"Power(2;-1)", 0.5},
        {"Power(0;5)", 0},
        {"Power(5;0)", 1},
        {"Power(0;0)", 1},
        {"Power(4;0,5)", 2},
        {"Ceil(1,2)", 2},
        {"Ceil(-1,2)", -1},
        {"Ceil(3)", 3},
        {"Floor(-1,2)", -2},
        {"Floor(1,8)", 1},
        {"Poly(2;1;0;1)", 5},
        {"Poly(2;7)", 7},
        {"Pi", kPi},
        {"PI()", kPi},
        {"pi(1;'x')", kPi}, // arguments of Pi are ignored
        {"2*Pi", 2 * kPi},
    });
}

TEST_F(ExtParserTest, ArcTanhAtOneIsTheLargestFiniteValue)
{
    ASSERT_TRUE(calc("ArcTanh(1)"));
    EXPECT_TRUE(std::isfinite(parser.Value()));
    EXPECT_EQ(parser.Value(), (long double)DBL_MAX) << "the largest a caller's double holds";
    ASSERT_TRUE(calc("ArcTanh(-1)"));
    EXPECT_LT(parser.Value(), -1e300L);
}

TEST_F(ExtParserTest, StatisticsOverArgumentLists)
{
    // The eight values sum to 40, so their mean is 5 and the squared deviations add up to 32. The
    // Popn functions divide by 8, giving 4 and its root 2; Variance and StdDev divide by 7. With a
    // single value the first kind gives 0, while the second has a zero divisor and is tested as a
    // fault.
    expectValues({
        {"Mean(1;2;3;4)", 2.5},
        {"Sum(1;2;3,5)", 6.5},
        {"Sum(5)", 5},
        {"SumOfSquares(3;4)", 25},
        {"MinValue(3;-1;2)", -1},
        {"MaxValue(3;-1;2)", 3},
        {"Norm(3;4)", 5},
        {"TotalVariance(2;4;4;4;5;5;7;9)", 32},
        {"PopnVariance(2;4;4;4;5;5;7;9)", 4},
        {"PopnStdDev(2;4;4;4;5;5;7;9)", 2},
        {"Variance(2;4;4;4;5;5;7;9)", 32.0 / 7},
        {"StdDev(2;4;4;4;5;5;7;9)", std::sqrt(32.0 / 7)},
        {"PopnVariance(5)", 0},
        {"Sum(1;;2)", 3}, // an empty argument is 0
    });
}

TEST_F(ExtParserTest, ACallWithManyArguments)
{
    // Large enough to show that the length of an argument list does not run into the limits that
    // apply to nesting.
    constexpr int kArguments = 200000;
    QString text = QStringLiteral("Sum(1");
    // Starts at 1 because the opening text already holds the first argument; the sum then equals
    // the number of arguments.
    for (int i = 1; i < kArguments; ++i)
        text += QStringLiteral(";1");
    parser.SetText(text + QLatin1Char(')'));
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), kArguments);
}

TEST_F(ExtParserTest, FinancialFunctions)
{
    // Money paid out is negative and money received positive, so -100 at 10% grows to +121 after
    // two periods. 'START' moves a payment one period earlier: two payments of 100 give 231
    // instead of 210. The rows with rate 0 cover the case where the annuity formula would divide
    // by zero. InternalRateOfReturn takes a first guess before the cash flows.
    // DoubleDecliningBalance takes 40% of the remaining value: 400, 240, 144, 86.4, and then 29.6,
    // since 51.84 would go below the salvage value of 100.
    expectValues({
        {"FutureValue(0,1;2;0;-100;'END')", 121},
        {"FutureValue(0,1;2;-100;0;'START')", 231},
        {"FutureValue(0;3;-10;-100;'END')", 130},
        {"PresentValue(0,1;2;0;121;'END')", -100},
        {"PresentValue(0,1;2;-100;0;'start')", 100 + 100 / 1.1},
        {"Payment(0,1;2;-100;0;'END')", 12.1 / 0.21},
        {"Payment(0;4;-100;0;'END')", 25},
        {"InterestPayment(0,1;1;2;-100;0;'END')", 10},
        {"InterestPayment(0,1;2;2;-100;0;'END')", (110 - 12.1 / 0.21) * 0.1},
        {"InterestPayment(0,1;1;2;-100;0;'START')", 0},
        {"PeriodPayment(0,1;1;2;-100;0;'END')+PeriodPayment(0,1;2;2;-100;0;'END')", 100},
        {"NumberOfPeriods(0,1;Payment(0,1;2;100;0;'END');100;0;'END')", 2},
        {"NumberOfPeriods(0;-25;100;0;'END')", 4},
        {"InterestRate(2;0;-100;121;'END')", 0.1},
        {"InterestRate(2;Payment(0,1;2;100;0;'END');100;0;'END')", 0.1},
        {"InterestRate(12;Payment(0,01;12;1000;0;'START');1000;0;'START')", 0.01},
        {"InternalRateOfReturn(0,1;-100;110)", 0.1},
        {"InternalRateOfReturn(0;-100;10;110)", 0.1},
        {"NetPresentValue(0,1;110;121;'END')", 200},
        {"NetPresentValue(0,1;110;121;'START')", 220},
        {"SLNDepreciation(1000;100;3)", 300},
        {"SYDDepreciation(1000;100;3;1)", 450},
        {"SYDDepreciation(1000;100;3;3)", 150},
        {"DoubleDecliningBalance(1000;100;5;1)", 400},
        {"DoubleDecliningBalance(1000;100;5;4)", 86.4},
        {"DoubleDecliningBalance(1000;100;5;5)", 29.6}, // stops at the salvage value
        {"DoubleDecliningBalance(1000;100;1;1)", 900},
    });
}

TEST_F(ExtParserTest, ArgumentCodes)
{
    // Once enough arguments are given, the later check overrides the earlier one. "ArcCos(2;1)"
    // has one argument too many and a 2 outside -1 to 1, and the value code is reported. A
    // fraction where a whole number is needed, such as the life 2,5, counts as a wrong type.
    // NetPresentValue reads its last argument as the timing, so leaving the timing out is a type
    // error at 121 and not a missing argument.
    expectCodes({
        {"sin", PARSER_ERR_TOO_FEW},
        {"sin()", PARSER_ERR_TOO_FEW},
        {"Sin(1;2)", PARSER_ERR_TOO_MANY},
        {"Sin('a')", PARSER_ERR_ARG_TYPE},
        {"Sin('a';1;2)", PARSER_ERR_ARG_TYPE}, // the last failing check wins
        {"ArcCos(2;1)", PARSER_ERR_ARG_VALUE},
        {"Power('a')", PARSER_ERR_TOO_FEW}, // too few: no argument is examined
        {"Poly(2)", PARSER_ERR_TOO_FEW},
        {"Poly('a')", PARSER_ERR_ARG_TYPE}, // a list checks every argument given
        {"Sum()", PARSER_ERR_TOO_FEW},
        {"Sum(1;'2')", PARSER_ERR_ARG_TYPE},
        {"ArcCos(2)", PARSER_ERR_ARG_VALUE},
        {"ArcSin(-1,5)", PARSER_ERR_ARG_VALUE},
        {"ArcTan2(0;1)", PARSER_ERR_ARG_VALUE},
        {"ArcTan2(1;1E20)", PARSER_ERR_ARG_VALUE},
        {"Cotan(0)", PARSER_ERR_ARG_VALUE},
        {"ArcCosh(0,5)", PARSER_ERR_ARG_VALUE},
        {"ArcTanh(1,5)", PARSER_ERR_ARG_VALUE},
        {"Log10(0)", PARSER_ERR_ARG_VALUE},
        {"Log2(-1)", PARSER_ERR_ARG_VALUE},
        {"Power(-1;3000000000)", PARSER_ERR_ARG_VALUE},
        {"Power(0;-3000000000)", PARSER_ERR_ARG_VALUE},
        {"SLNDepreciation(1000;100;2,5)", PARSER_ERR_ARG_TYPE},
        {"SLNDepreciation(1000;'100';3)", PARSER_ERR_ARG_TYPE},
        {"FutureValue(0,1;2;0;-100;'LATER')", PARSER_ERR_ARG_TYPE},
        {"FutureValue(0,1;2;0;-100;1)", PARSER_ERR_ARG_TYPE},
        {"FutureValue(0,1;2;0;-100)", PARSER_ERR_TOO_FEW},
        {"NetPresentValue(0,1;110;121)", PARSER_ERR_ARG_TYPE},
        {"NetPresentValue(0,1;'END')", PARSER_ERR_TOO_FEW},
        {"InterestPayment(0,1;1;2;-100;'END';0)", PARSER_ERR_ARG_TYPE},
        {"RandG(1)", PARSER_ERR_TOO_FEW},
        {"InternalRateOfReturn(0,1)", PARSER_ERR_TOO_FEW},
    });
}

TEST_F(ExtParserTest, FaultsNoCheckCatches)
{
    // These calls pass the argument checks and fail while computing. "LogN(1;5)" divides by ln 1 =
    // 0, and "Variance(5)" by 1 - 1 = 0. A fault depends on the operands as well as the result:
    // "MinValue(1E400;1)" would have the answer 1, but 1E400 does not fit the double list.
    expectMathErrors({
        "LnXP1(-1)",
        "LogN(1;5)",
        "Power(-8;0,5)",
        "Power(0;-1)",
        "Power(2;3000000000)",
        "Variance(5)",
        "StdDev(5)",
        "FutureValue(-1;2;0;-100;'END')",
        "NetPresentValue(-1,5;1;'END')",
        "InterestPayment(0,1;3;2;-100;0;'END')",
        "DoubleDecliningBalance(1000;100;5;6)",
        "SLNDepreciation(1000;100;0)",
        "InternalRateOfReturn(0,1;100;100)",
        "ArcTanh(1)*2",
        // results that only extended precision holds: beyond what a caller can take
        "Power(10;400)",
        "Sinh(1000)",
        // the lowest whole number of periods, whose predecessor has no 32-bit value
        "InterestRate(-2147483648;0;-100;121;'END')",
        // lists are computed in double precision, which these values do not fit
        "MinValue(1E400;1)",
        "Mean(1E400;-1E400)",
    });
}

TEST_F(ExtParserTest, RandomNumbers)
{
    // Repeated draws check the half-open range, 0 included and 1 excluded; they say nothing about
    // the distribution.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(calc("Random"));
        EXPECT_GE(parser.Value(), 0);
        EXPECT_LT(parser.Value(), 1);
    }
    // With a spread of 0 the random part vanishes and the mean comes back, so this call has a
    // fixed result.
    expectValues({{"RandG(5;0)", 5}});
}

TEST_F(ExtParserTest, InternalFunctionsBeforeOwnerNames)
{
    long double served = 0;
    // SIN is registered as an owner name on purpose. The handler answers 99 for it, so a result of
    // 0 for "Sin(0)" shows that the built-in function was chosen.
    parser.SetFunctions({QStringLiteral("SIN"), QStringLiteral("KWOTA")});
    parser.OnGetFunction = [&](const QString& name, const std::vector<rParam>&, int32_t, int32_t&,
                               long double& result) { result = name == u"KWOTA" ? served : 99; };
    // The handler captured served by reference, so it sees this value: 200*23/100 = 46.
    served = 200;
    expectValues({{"Sin(0)", 0}, {"KWOTA*23/100", 46}, {"Power(KWOTA;2)", 40000}});
}

TEST_F(ExtParserTest, IdentifiersIncludeInternalFunctions)
{
    parser.SetText(QStringLiteral("pi+Sum(1;Sin(0))"));
    // Parsing is enough to fill the identifier list; nothing has to be calculated.
    ASSERT_TRUE(parser.Parse());
    // Names come upper-cased in order of appearance, and Pi is listed although it is written
    // without parentheses.
    EXPECT_EQ(parser.GetIdentifiers(),
              (QStringList{QStringLiteral("PI"), QStringLiteral("SUM"), QStringLiteral("SIN")}));
    EXPECT_TRUE(parser.UsesIdentifier(QStringLiteral("Sin")));
    EXPECT_FALSE(parser.UsesIdentifier(QStringLiteral("COS")));
}

// What the amount fields rely on: a sum typed with the decimal comma, and the
// negative display pattern's leading space refused as an undefined name.
TEST_F(ExtParserTest, AmountFieldTexts)
{
    // The comma is the decimal sign and ';' parts the arguments: 120 + 35,5 is 155,5, and 23% of
    // it is 35,765. An empty field is a valid 0, not an error.
    expectValues({{"100+23,5", 123.5}, {"1234,5", 1234.5}, {"Sum(120;35,5)*23/100", 35.765}, {"", 0}});
    // The space stands before a sign and not beside a number, so it is read as a name of its own,
    // at position 0.
    EXPECT_FALSE(calc(" -5,00"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(0, int32_t(PARSER_ERR_UNDEFINED)));
}

} // namespace
