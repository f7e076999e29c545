// The expression parser: results and error codes with their positions for the texts
// the windows feed it, names served by the owner, identifiers of a formula, and the
// state rules (what resets Value, re-entry, arithmetic faults).
#include "platform/calc/MEParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One call of OnError, kept in the order of the reports.
struct ReportedError
{
    int32_t pos;
    int32_t code;
};

struct ValueCase
{
    const char* text;
    long double expected;
};

struct ErrorCase
{
    const char* text;
    int32_t code;
    int32_t pos; // -1: any position
};

// Fixture with a parser that knows no owner names, so a word such as abc is undefined. Tests set a
// text and call Calculate, which parses first when needed. Reports gather in errors; a false
// result with one entry there is the normal failure, while arithmetic faults leave Calculate as
// exceptions.
class MEParserTest : public ::testing::Test
{
protected:
    MEParserTest()
    {
        parser.OnError = [this](int32_t pos, int32_t code) { errors.push_back({pos, code}); };
    }

    // Sets the text and calculates; the caller checks the outcome.
    bool calc(const char* text)
    {
        // Must come before SetText, which can itself parse and report when automatic parsing is
        // on.
        errors.clear();
        parser.SetText(QString::fromUtf8(text));
        return parser.Calculate();
    }

    void expectValues(const std::vector<ValueCase>& cases)
    {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(c.text);
            ASSERT_TRUE(calc(c.text));
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(parser.Calculated());
            // The tolerance is absolute, so for very large values such as 1.7e308 it demands the
            // same double: neighbouring doubles there lie far more than 1e-12 apart.
            EXPECT_NEAR(double(parser.Value()), double(c.expected), 1e-12);
        }
    }

    void expectErrors(const std::vector<ErrorCase>& cases)
    {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_FALSE(calc(c.text));
            EXPECT_FALSE(parser.Calculated());
            // Each row brings a new text, which resets Value to 0. Calculating an unchanged text
            // again can instead keep the last good value, as the arithmetic fault test shows.
            EXPECT_EQ(parser.Value(), 0);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, c.code);
            // A row with -1 fixes the code but leaves the position open.
            if (c.pos >= 0) {
                EXPECT_EQ(errors[0].pos, c.pos);
            }
        }
    }

    TMEParser parser;
    std::vector<ReportedError> errors;
};

// The rows fix precedence and grouping. Powers group from the left, so 2^3^2 is 8^2 = 64 and not
// 2^9. A sign binds tighter than the power: -2^2 is (-2)^2 = 4, and parentheses are needed to get
// -4. Equal operators also go left to right: 8/2*4 is 16.
const std::vector<ValueCase> kArithmetic = {
    {"", 0},        {"1+2*3", 7},       {"(1+2)*3", 9}, {"8/2*4", 16},
    {"1-2+3", 2},   {"8-3-2", 3},       {"2^3^2", 64},  {"-2^2", 4},
    {"-(2^2)", -4}, {"2*-3", -6},       {"2--3", 5},    {"--5", 5},
    {"---5", -5},   {"2^-2", 0.25},     {"1 + 2", 3},   {" 7 ", 7},
    {"1,5*2", 3},   {"1E3", 1000},      {"2e2", 200},   {"100+23,5", 123.5},
    {"((2))", 2},   {"2*(3+4)-(5)", 9}, {"10/4", 2.5},  {"2^0,5", std::sqrt(2.0L)},
};

TEST_F(MEParserTest, ArithmeticWithAndWithoutFolding)
{
    // The same table runs with constant folding on and then off, since folding may change when a
    // constant is computed but not its value.
    expectValues(kArithmetic);
    parser.SetOptimize(false);
    expectValues(kArithmetic);
}

TEST_F(MEParserTest, SyntaxErrorsWithPositions)
{
    // Positions count from 0. A space is absorbed next to a number but is a name of its own before
    // a parenthesis or sign, so "2 * (3)" fails at 3. In "1E-5" the minus is taken as an operator,
    // which leaves "1E" as an undefined name. Division by zero is reported at its slash: position
    // 6 in "2*(3-1/(2-2))".
    expectErrors({
        {"+5", PARSER_ERR_SYNTAX, 0},
        {"2+", PARSER_ERR_SYNTAX, 1},
        {"2+*3", PARSER_ERR_SYNTAX, -1},
        {"()", PARSER_ERR_SYNTAX, 0},
        {"(2)(3)", PARSER_ERR_SYNTAX, -1},
        {"(1+)", PARSER_ERR_SYNTAX, 2},
        {"(5", PARSER_ERR_CLOSE_EXPECTED, 1},
        {"((1+2)*3", PARSER_ERR_CLOSE_EXPECTED, -1},
        {"5)", PARSER_ERR_OPEN_EXPECTED, 0},
        {")5", PARSER_ERR_OPEN_EXPECTED, 0},
        {"2 * (3)", PARSER_ERR_UNDEFINED, 3},
        {"1.5", PARSER_ERR_UNDEFINED, 0},
        {"1E-5", PARSER_ERR_UNDEFINED, 0},
        {"2+abc", PARSER_ERR_UNDEFINED, 2},
        {" -5,00", PARSER_ERR_UNDEFINED, 0},
        {"1/0", PARSER_ERR_DIV_ZERO, 1},
        {"2*(3-1/(2-2))", PARSER_ERR_DIV_ZERO, 6},
    });
}

TEST_F(MEParserTest, DivisionByZeroIsReportedWhenCalculatedInEveryMode)
{
    parser.SetOptimize(false);
    expectErrors({{"1/0", PARSER_ERR_DIV_ZERO, 1}});

    parser.SetOptimize(true);
    // Drops the report from the first half, so the check after Parse sees only what parsing itself
    // raised.
    errors.clear();
    parser.SetText(QStringLiteral("5+1/0"));
    // Folding meets the constant 1/0 here but leaves it in the tree. A formula with such a
    // division therefore parses, and the error appears on Calculate.
    ASSERT_TRUE(parser.Parse());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(parser.Calculate());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, PARSER_ERR_DIV_ZERO);
    EXPECT_EQ(errors[0].pos, 3);
}

TEST_F(MEParserTest, FailedParseReportsAgainOnTheNextTry)
{
    parser.SetText(QStringLiteral("(5"));
    EXPECT_FALSE(parser.Parse());
    EXPECT_FALSE(parser.Parsed());
    // A failed reading is not remembered as done, so the same text is read again and reported a
    // second time.
    EXPECT_FALSE(parser.Parse());
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(MEParserTest, ErrorsEndTheStepWithoutAHandler)
{
    // The handler is optional. Without one the false result is the only sign of failure, for an
    // error in reading as well as in evaluation.
    parser.OnError = nullptr;
    parser.SetText(QStringLiteral("2+"));
    EXPECT_FALSE(parser.Calculate());
    parser.SetText(QStringLiteral("1/0"));
    EXPECT_FALSE(parser.Calculate());
}

// The owner's functions: MAX returns the larger of its arguments, ERR fails with a
// code of the window's own, X is a variable whose value the test changes.
class MEParserFunctionsTest : public MEParserTest
{
protected:
    MEParserFunctionsTest()
    {
        // Names must be registered before a text using them is read, or they are undefined. POZ
        // and SALDO have no branch in the handler below and so keep the initial result of 0.
        parser.SetFunctions({QStringLiteral("MAX"), QStringLiteral("ERR"), QStringLiteral("X"),
                             QStringLiteral("POZ"), QStringLiteral("SALDO")});
        parser.OnGetFunction = [this](const QString& name, const std::vector<rParam>& args, int32_t count,
                                      int32_t& code, long double& result) {
            calls.push_back(name);
            lastArgs.clear();
            // Each argument is stored as a flag and a text, so one comparison can tell the string
            // '0' from the number 0.
            for (const rParam& a : args)
                lastArgs.push_back({a.IsString, a.IsString ? a.StrValue : QString::number(double(a.Value))});
            lastCount = count;
            if (name == u"ERR")
                code = 13001;
            else if (name == u"X")
                result = x;
            else if (name == u"MAX" && count > 0) {
                // Starting from the first argument instead of 0 keeps lists of negative numbers
                // right; the count check protects the access when MAX has no arguments.
                result = args[0].Value;
                for (const rParam& a : args)
                    result = std::max(result, a.Value);
            }
        };
    }

    // Names in the order of evaluation. calc does not clear this list, so a test that compares all
    // of it has to clear it first.
    std::vector<QString> calls;
    std::vector<std::pair<bool, QString>> lastArgs;
    // -1 means the handler has not run yet, as distinct from 0 for a call without arguments.
    int32_t lastCount = -1;
    long double x = 0;
};

TEST_F(MEParserFunctionsTest, ResultsOfOwnerFunctions)
{
    // Inner calls are finished before the outer one: MAX(3;4)*2 is 8, MAX(2;8) is 8, and adding 1
    // gives 9. A call is a single operand for the power, so 2*MAX(1;2)^2 is 2*4 = 8.
    expectValues({
        {"MAX(1;2)", 2},
        {"-MAX(1;2)", -2},
        {"max(3;1)", 3},
        {"1+MAX(2;MAX(3;4)*2)", 9},
        {"MAX((1+2)*3;4)", 9},
        {"2*MAX(1;2)^2", 8},
    });
    EXPECT_EQ(calls.back(), QStringLiteral("MAX")); // upper-cased for the handler
}

TEST_F(MEParserFunctionsTest, ArgumentsAsTheHandlerSeesThem)
{
    // An argument left out between two separators still counts, and arrives as the number 0.
    ASSERT_TRUE(calc("MAX(1;;2)"));
    EXPECT_EQ(lastCount, 3);
    ASSERT_EQ(lastArgs.size(), 3u);
    EXPECT_EQ(lastArgs[1], std::make_pair(false, QStringLiteral("0")));

    ASSERT_TRUE(calc("MAX('a';2)"));
    ASSERT_EQ(lastArgs.size(), 2u);
    EXPECT_EQ(lastArgs[0], std::make_pair(true, QStringLiteral("a")));

    // Inside quotes, parentheses and separators are plain text. Two quotes with nothing between
    // them give an empty string, which keeps its string flag, unlike an omitted argument.
    ASSERT_TRUE(calc("MAX('(;)';'')"));
    ASSERT_EQ(lastArgs.size(), 2u);
    EXPECT_EQ(lastArgs[0], std::make_pair(true, QStringLiteral("(;)")));
    EXPECT_EQ(lastArgs[1], std::make_pair(true, QString()));

    // A name without parentheses goes to the same handler with an empty argument list.
    ASSERT_TRUE(calc("MAX"));
    EXPECT_EQ(lastCount, 0);
    EXPECT_TRUE(lastArgs.empty());
}

TEST_F(MEParserFunctionsTest, ErrorsInCallsAndArguments)
{
    // An empty argument is accepted between separators but not after the last one. An unclosed
    // quote takes in the rest of the text, closing parenthesis included, so the string error
    // points at the last character, 8. For "MAX(1;2+)" the position is that of the operator
    // lacking its right side.
    expectErrors({
        {"MAX(1;2;)", PARSER_ERR_UNDEFINED, 6},
        {"MAX(1;2", PARSER_ERR_CLOSE_EXPECTED, 6},
        {"MAX('1;2)", PARSER_ERR_STRING, 8},
        {"MAX (1;2)", PARSER_ERR_UNDEFINED, 0},
        {"MAX(1;2+)", PARSER_ERR_SYNTAX, 7},
        {"MAX(1;(2)", PARSER_ERR_CLOSE_EXPECTED, 8},
        {"MAX(1;'a)", PARSER_ERR_STRING, 8},
    });
}

TEST_F(MEParserFunctionsTest, EmptyParenthesesGiveACallWithoutArguments)
{
    ASSERT_TRUE(calc("MAX()+1"));
    EXPECT_EQ(lastCount, 0);
    // The handler sets no result for an empty list, so the call is worth 0 and the sum is 1.
    EXPECT_EQ(parser.Value(), 1);
}

TEST_F(MEParserFunctionsTest, HandlerCodesPassUnchanged)
{
    // The position is that of the failing name, also inside another call: ERR starts at 7 in
    // "MAX(1;-ERR)".
    expectErrors({{"1+ERR(2)", 13001, 2}, {"MAX(1;-ERR)", 13001, 7}});
    // Once an error is raised nothing more is evaluated.
    calls.clear();
    // The left operand is evaluated first; after its error MAX is not asked for a value.
    EXPECT_FALSE(calc("ERR+MAX(1;2)"));
    EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("ERR")});
}

TEST_F(MEParserFunctionsTest, NamesWithoutHandlerAreZero)
{
    parser.OnGetFunction = nullptr;
    // A registered name is still valid to read without a handler: the call gives 0, and 0+1 is 1.
    expectValues({{"MAX(5;6)+1", 1}});
}

TEST_F(MEParserFunctionsTest, EveryCalculateEvaluatesAgain)
{
    parser.SetText(QStringLiteral("X*2+1"));
    x = 1;
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), 3);
    // The text is unchanged, so no new reading is needed, but the variable is asked for again:
    // 10*2+1 = 21. A result cached with the tree would still say 3.
    x = 10;
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), 21);
}

TEST_F(MEParserFunctionsTest, IdentifiersOfTheParsedText)
{
    parser.SetText(QStringLiteral("max(POZ(3);SALDO)+MAX(1;2)"));
    EXPECT_FALSE(parser.UsesIdentifier(QStringLiteral("MAX"))); // not parsed yet
    ASSERT_TRUE(parser.Parse());
    // MAX occurs twice but is listed once, at its first appearance.
    EXPECT_EQ(parser.GetIdentifiers(), (QStringList{QStringLiteral("MAX"), QStringLiteral("POZ")}));
    EXPECT_TRUE(parser.UsesIdentifier(QStringLiteral("poz")));
    EXPECT_FALSE(parser.UsesIdentifier(QStringLiteral("SALDO"))); // a variable is not listed

    parser.SetText(QStringLiteral("MAX"));
    ASSERT_TRUE(parser.Parse());
    // The way a name is used decides: without parentheses even MAX is a variable, and the list of
    // the previous text is gone.
    EXPECT_FALSE(parser.UsesIdentifier(QStringLiteral("MAX")));
}

// The nodes of a finished reading serve the next one: nothing of the old tree
// (signs, names, arguments, bindings) may show through in it.
TEST_F(MEParserFunctionsTest, ANewReadingStartsFromClearedNodes)
{
    // This local text hides the fixture's list of the same name within the test.
    QString calls = QStringLiteral("-MAX(1;2)");
    // Each repetition adds -MAX(1;-2)*2 = -2, so 400 of them after the opening -2 make -802.
    for (int i = 0; i < 400; ++i) // several blocks of nodes
        calls += QStringLiteral("-MAX(1;-2)*2");
    QString ones = QStringLiteral("1");
    for (int i = 0; i < 1000; ++i)
        ones += QStringLiteral("+1");
    parser.SetText(calls);
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), -2 - 400 * 2);

    parser.SetText(ones); // the calls' nodes are handed back, then taken again
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), 1001);
    // The two calls differ in their arguments on purpose: if the second kept any from an earlier
    // reading, its count would not be 0 and the result would not be 5 - 0.
    parser.SetText(QStringLiteral("MAX(X;1)-MAX()"));
    x = 5;
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), 5);
    EXPECT_EQ(lastCount, 0);
    EXPECT_EQ(parser.GetIdentifiers(), QStringList{QStringLiteral("MAX")});
    {
        // A second parser reads and is destroyed while the first still holds its tree; the first
        // must then go on working.
        TMEParser other;
        other.SetText(ones);
        ASSERT_TRUE(other.Calculate());
        EXPECT_EQ(other.Value(), 1001);
    }
    parser.SetText(calls);
    ASSERT_TRUE(parser.Calculate());
    EXPECT_EQ(parser.Value(), -2 - 400 * 2);
}

TEST_F(MEParserFunctionsTest, CalculateRefusesReentry)
{
    TMEParser other;
    // Starts as true, so the false checked below can only come from the refused inner call.
    bool inner = true;
    parser.SetText(QStringLiteral("X+1"));
    parser.OnGetFunction = [&](const QString&, const std::vector<rParam>&, int32_t, int32_t&,
                               long double& result) {
        // The parser is in the middle of its own evaluation here. The inner call must return false
        // and leave the outer one able to finish.
        inner = parser.Calculate();
        // The refusal belongs to one parser, not to the class: another instance computes 6 inside
        // the handler, and the outer text makes it 7.
        other.SetText(QStringLiteral("2*3"));
        ASSERT_TRUE(other.Calculate());
        result = other.Value();
    };
    ASSERT_TRUE(parser.Calculate());
    EXPECT_FALSE(inner);
    EXPECT_EQ(parser.Value(), 7);
}

TEST_F(MEParserFunctionsTest, ArithmeticFaultReachesTheCaller)
{
    parser.SetText(QStringLiteral("X^0,5"));
    x = 4;
    ASSERT_TRUE(parser.Calculate());
    // A square root of a negative number has no real result, so the same text that just gave 2 now
    // throws.
    x = -4;
    EXPECT_THROW(parser.Calculate(), EMathError);
    EXPECT_EQ(parser.Value(), 2); // kept from the last success
    // Value alone cannot show that the last attempt failed; it has to be read together with this
    // flag.
    EXPECT_FALSE(parser.Calculated());
    x = 9;
    ASSERT_TRUE(parser.Calculate()); // the busy flag was cleared
    EXPECT_EQ(parser.Value(), 3);

    // Each factor fits extended precision, but the product, 1E8000, does not. Folding meets the
    // fault while parsing and leaves the operation for Calculate to raise.
    parser.SetText(QStringLiteral("1E4000*1E4000"));
    ASSERT_TRUE(parser.Parse()); // the failed folding is silent
    EXPECT_THROW(parser.Calculate(), EMathError);
    EXPECT_TRUE(errors.empty());
}

// Extended precision holds numbers no caller's double does: written, computed or
// served by the owner, each is an overflow, never a valid infinity for the caller.
TEST_F(MEParserFunctionsTest, AValueBeyondADoubleIsAnOverflow)
{
    x = 1e400L;
    // Operands are checked as well as results: "1E400/1E399" would be 10 and "X/X" would be 1, yet
    // both overflow. "1E308*10" starts from values a double holds and leaves the range by
    // computing.
    for (const char* text : {"1E0400", "-1E400", "1E400/1E399", "1E308*10", "X", "X/X", "MAX(1;1E400)"}) {
        SCOPED_TRACE(text);
        // Caught by hand instead of with EXPECT_THROW, because the message text is compared too.
        try {
            calc(text);
            ADD_FAILURE() << "calculated as " << double(parser.Value());
        } catch (const EMathError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Przepełnienie zmiennoprzecinkowe"));
        }
        EXPECT_FALSE(parser.Calculated());
        EXPECT_TRUE(errors.empty());
    }
    expectValues({{"1,7E308+0", 1.7e308L}}); // the largest numbers still pass
}

// A chain of terms is a tree as deep as the chain is long: calculated, searched for
// identifiers and freed without exhausting the stack, also without folding. The
// reading's time grows with the length (bench/parser_bench measures it).
TEST_F(MEParserTest, LongChainsOfTerms)
{
    constexpr int kTerms = 200000;
    QString chain = QStringLiteral("1");
    // Both kinds of term add 1, the second by subtracting -1, so the value equals the number of
    // terms while operators, signs and parentheses alternate.
    for (int i = 1; i < kTerms; ++i)
        chain += i % 2 ? QStringLiteral("+1") : QStringLiteral("-(-1)");
    // Folding can shrink a tree of constants; without it the full depth is left for evaluation,
    // search and release.
    for (bool optimize : {true, false}) {
        parser.SetOptimize(optimize);
        parser.SetText(chain);
        ASSERT_TRUE(parser.Calculate());
        EXPECT_EQ(parser.Value(), kTerms);
        EXPECT_TRUE(parser.GetIdentifiers().isEmpty());
        // Replacing the text drops the long tree while the parser lives on, so its release is
        // exercised once in each mode.
        parser.SetText(QString());
    }
}

// Parentheses and calls nest MaxNesting deep together; the parenthesis one level
// deeper is a syntax error at its position, however deep the text goes on.
TEST_F(MEParserFunctionsTest, NestingIsBounded)
{
    struct Case
    {
        const char* open; // one repetition
        int levels;       // parentheses it opens
        int firstOpen;    // position of its first "("
    };
    // Parentheses and calls share one limit, so the rows use each kind alone and both mixed, in
    // either order.
    const Case cases[] = {{"(", 1, 0}, {"MAX(", 1, 3}, {"MAX(2-(", 2, 3}, {"-(MAX(", 2, 1}};
    parser.SetOptimize(false); // the evaluation recurses as deep as the nesting
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        const QString open = QString::fromLatin1(c.open);
        // Writes the opening part repeatedly, then a single 1, then as many ")" as were opened, so
        // depth is the only thing that can be wrong.
        auto nested = [&](int repetitions) {
            QString text;
            for (int i = 0; i < repetitions; ++i)
                text += open;
            text += QLatin1Char('1');
            for (int i = 0; i < repetitions * c.levels; ++i)
                text += QLatin1Char(')');
            return text;
        };
        // Counts whole repetitions up to the limit. The position expected below needs MaxNesting
        // to divide evenly by levels; with one level left over, the first "(" of the next
        // repetition would still be allowed.
        const int deepest = TMEParser::MaxNesting / c.levels;
        errors.clear();
        parser.SetText(nested(deepest));
        EXPECT_TRUE(parser.Calculate());
        EXPECT_TRUE(errors.empty());

        // One repetition too many and a far deeper text must fail alike: one report, at the first
        // parenthesis beyond the limit.
        for (int repetitions : {deepest + 1, 20000}) {
            errors.clear();
            parser.SetText(nested(repetitions));
            EXPECT_FALSE(parser.Calculate());
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, PARSER_ERR_SYNTAX);
            // For "MAX(2-(" each allowed repetition takes 7 characters, and the offending "(" is 3
            // further on.
            EXPECT_EQ(errors[0].pos, int32_t(deepest * open.size() + c.firstOpen));
        }
    }
}

TEST_F(MEParserTest, TextChangesResetTheState)
{
    ASSERT_TRUE(calc("2+3"));
    // Setting an equal text is no change: the tree, the value and both flags stay.
    parser.SetText(QStringLiteral("2+3"));
    EXPECT_EQ(parser.Value(), 5);
    EXPECT_TRUE(parser.Parsed());
    EXPECT_TRUE(parser.Calculated());

    parser.SetText(QStringLiteral("2+4"));
    EXPECT_EQ(parser.Value(), 0);
    EXPECT_FALSE(parser.Parsed());
    EXPECT_FALSE(parser.Calculated());
}

TEST_F(MEParserTest, AutoParseAndAutoCalc)
{
    parser.SetAutoParse(true);
    parser.SetText(QStringLiteral("2*4"));
    EXPECT_TRUE(parser.Parsed());
    // Automatic parsing stops at the tree; a value needs automatic calculation as well.
    EXPECT_FALSE(parser.Calculated());

    parser.SetAutoCalc(true);
    parser.SetText(QStringLiteral("2*5"));
    EXPECT_TRUE(parser.Calculated());
    EXPECT_EQ(parser.Value(), 10);

    parser.SetText(QStringLiteral("2+"));
    // With both automatic steps on, SetText reports the broken text itself, and once, not again
    // for the calculation.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(parser.Parsed());
}

TEST_F(MEParserTest, DelimiterAndSeparator)
{
    parser.SetFunctions({QStringLiteral("F")});
    QString seen;
    int32_t count = 0;
    parser.OnGetFunction = [&](const QString&, const std::vector<rParam>& args, int32_t n, int32_t&,
                               long double&) {
        count = n;
        // The first argument is read only if there is one; its text is enough to show where the
        // string was cut.
        seen = args.empty() ? QString() : args[0].StrValue;
    };

    ASSERT_TRUE(calc("F('x')"));
    EXPECT_EQ(seen, QStringLiteral("x"));
    // The seven characters with a meaning of their own in a formula are refused in both roles, as
    // a text could then be read in two ways.
    for (QChar bad : {u'(', u')', u'+', u'-', u'*', u'/', u'^'}) {
        try {
            parser.SetStringDelimiter(bad);
            ADD_FAILURE() << "accepted " << bad.toLatin1();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Entered char is operator or parenthesis.");
        }
        EXPECT_THROW(parser.SetParSeparator(bad), std::invalid_argument);
    }
    EXPECT_EQ(parser.StringDelimiter(), u'\'');
    EXPECT_EQ(parser.ParSeparator(), u';');
    EXPECT_TRUE(parser.Calculated()); // a refused character changes nothing

    parser.SetStringDelimiter(u'"');
    // A new delimiter can change how the same text is read, so the existing tree is dropped and
    // has to be built again.
    EXPECT_FALSE(parser.Parsed());
    parser.SetParSeparator(u'|');
    // The "|" inside the quotes belongs to the string and the other two part arguments, so the
    // call has three.
    ASSERT_TRUE(calc("F(\"a|b\"|1|2)"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(seen, QStringLiteral("a|b"));
}

} // namespace
