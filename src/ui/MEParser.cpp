// Reading an expression into a tree and evaluating it. The reading is deliberately
// simple and positional: a run of characters between operators is one token
// (spaces included), the innermost parenthesised window is reduced first, and
// inside a window the operators bind one level at a time in the order ^ / * - +.
// The formula windows rely on these exact rules and on the error positions they
// give, so they are kept even where a textbook grammar would differ ("-2^2" is 4).
#include "ui/MEParser.h"

#include "platform/sys/Format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {


const QString kOperators = QStringLiteral("+-*/^");
const QString kOperatorsAndParentheses = QStringLiteral("+-*/^()");

bool isOperatorChar(QChar c)
{
    return kOperators.contains(c);
}

// An operator character that has not yet received its operands.
bool isOperatorToken(const TTie& t)
{
    return !t.Bound && !t.IsNumber && t.Name.size() == 1 && isOperatorChar(t.Name.at(0));
}

bool isOperatorToken(const TTie& t, QChar op)
{
    return isOperatorToken(t) && t.Name.at(0) == op;
}

bool isParenthesis(const TTie& t, QChar p)
{
    return !t.IsNumber && t.Name.size() == 1 && t.Name.at(0) == p;
}

bool isOperatorNode(const TTie& t)
{
    return !t.IsNumber && t.Name.size() == 1 && isOperatorChar(t.Name.at(0));
}

// Names can never contain an operator or a parenthesis, so whatever is neither
// a number nor one of those single characters is a function or variable name.
bool isNameNode(const TTie& t)
{
    return !t.IsNumber && !(t.Name.size() == 1 && kOperatorsAndParentheses.contains(t.Name.at(0)));
}

bool isOperand(const TTie& t)
{
    return !isOperatorToken(t);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The standard decimal conversion: optional spaces, digits with an optional decimal
// comma, an optional exponent (its sign never reaches here), optional spaces.
bool textToNumber(const QString& s, long double& out)
{
    // The text is checked by hand and copied to ASCII with '.' as the decimal sign, which is what
    // std::from_chars reads in any locale. Digits on one side of the separator are enough. A value
    // out of range also fails, and BuildTree then looks the token up as a name. out is written
    // only on success.
    const qsizetype n = s.size();
    qsizetype i = 0;
    std::string ascii;
    while (i < n && s.at(i) == u' ')
        ++i;
    int digits = 0;
    for (; i < n && isDigit(s.at(i)); ++i, ++digits)
        ascii += char(s.at(i).unicode());
    if (i < n && s.at(i) == sys::formatSettings().decimalSeparator) {
        ascii += '.';
        for (++i; i < n && isDigit(s.at(i)); ++i, ++digits)
            ascii += char(s.at(i).unicode());
    }
    if (digits == 0) return false;
    if (i < n && (s.at(i) == u'E' || s.at(i) == u'e')) {
        ascii += 'e';
        int exponentDigits = 0;
        for (++i; i < n && isDigit(s.at(i)); ++i, ++exponentDigits)
            ascii += char(s.at(i).unicode());
        // An operator ends a token, so "1E+3" arrives here as "1E" and is refused, while "1E3"
        // gives 1000.
        if (exponentDigits == 0) return false;
    }
    while (i < n && s.at(i) == u' ')
        ++i;
    if (i != n) return false;
    long double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.data() + ascii.size()) return false;
    out = value;
    return true;
}

// The caller has already refused a division by exactly zero.
long double applyOperator(QChar op, long double l, long double r)
{
    switch (op.unicode()) {
    case u'+':
        return CheckMathResult(l + r);
    case u'-':
        return CheckMathResult(l - r);
    case u'*':
        return CheckMathResult(l * r);
    case u'/':
        return CheckMathResult(l / r);
    default:
        return CheckMathResult(Power(l, r));
    }
}

// Squares the factor once per bit of the exponent and multiplies in those whose bit is set: for
// 2^5 the result goes 1, 2, 2, 32 while the factor goes 2, 4, 16. Power keeps the exponent within
// 32-bit range, so its negation cannot overflow.
long double intPower(long double base, int64_t exponent)
{
    uint64_t n = exponent < 0 ? uint64_t(-exponent) : uint64_t(exponent);
    long double result = 1;
    long double factor = base;
    while (n != 0) {
        if (n & 1) result *= factor;
        n >>= 1;
        if (n != 0) factor *= factor;
    }
    return exponent < 0 ? 1 / result : result;
}

// Position of error 1 for a window of two tokens: the left token, unless only
// the right one is a dangling operator.
int32_t twoTokenErrorPos(const TTie& l, const TTie& r)
{
    if (isOperatorToken(r) && !isOperatorToken(l)) return r.Pos;
    return l.Pos;
}

} // namespace

// Turns the quiet NaN and infinity of floating-point arithmetic into an EMathError. Calculate lets
// it pass to its caller, whereas TryFold catches it.
long double CheckMathResult(long double v)
{
    if (std::isnan(v)) throw EMathError(QStringLiteral("Nieprawidłowa operacja zmiennoprzecinkowa"));
    if (std::isinf(v)) throw EMathError(QStringLiteral("Przepełnienie zmiennoprzecinkowe"));
    return v;
}

// The tests go from special to general. 0^0 is 1, and 0 to a positive power is answered before the
// logarithm could see it. Whole exponents are multiplied out, which keeps the sign of a negative
// base: (-2)^3 is -8. With a fractional exponent a negative base makes the logarithm NaN. The
// result is returned unchecked; applyOperator passes it through CheckMathResult.
long double Power(long double Base, long double Exponent)
{
    if (Exponent == 0) return 1;
    if (Base == 0 && Exponent > 0) return 0;
    if (Exponent == std::trunc(Exponent) && std::fabs(Exponent) <= 2147483647.0L)
        return intPower(Base, int64_t(Exponent));
    return std::exp(Exponent * std::log(Base));
}

TMEParser::TMEParser(QObject* owner) : QObject(owner) {}

TMEParser::~TMEParser() = default;

void TMEParser::ResetParsed()
{
    value_ = 0;
    parsed_ = false;
    calculated_ = false;
    root_.reset();
    identifiers_.clear();
    identifiersCurrent_ = false;
}

void TMEParser::SetText(const QString& value)
{
    if (value == text_) return;
    text_ = value;
    ResetParsed();
    if (autoParse_) Parse();
}

// The character is tested before anything changes, so a refused one leaves the parser as it was.
// An accepted one drops the tree, and the text is read again at the next Parse or Calculate, not
// here.
void TMEParser::SetStringDelimiter(QChar value)
{
    if (kOperatorsAndParentheses.contains(value))
        throw std::invalid_argument("Entered char is operator or parenthesis.");
    ResetParsed();
    stringDelimiter_ = value;
}

void TMEParser::SetParSeparator(QChar value)
{
    if (kOperatorsAndParentheses.contains(value))
        throw std::invalid_argument("Entered char is operator or parenthesis.");
    ResetParsed();
    parSeparator_ = value;
}

void TMEParser::AddInternalFunction(const QString& Name)
{
    internalFunctions_.append(Name);
}

bool TMEParser::IsInternalFunction(const QString& name) const
{
    return internalFunctions_.contains(name, Qt::CaseInsensitive);
}

bool TMEParser::InFunctions(const QString& name) const
{
    return functions_.contains(name, Qt::CaseInsensitive);
}

bool TMEParser::IsKnownName(const QString& name) const
{
    return IsInternalFunction(name) || InFunctions(name);
}

void TMEParser::GetFunctionValue(const QString&, const std::vector<rParam>&, int32_t, int32_t&,
                                 long double& Result)
{
    Result = 0;
}

void TMEParser::ReportError(int32_t pos, int32_t code)
{
    if (OnError) OnError(pos, code);
}

// Reads the text only if there is no tree yet. A failed reading leaves parsed_ false, so the next
// call reads and reports again. With autoCalc_ on it also calculates, but the outcome of that is
// not returned: true means only that the text was read.
bool TMEParser::Parse()
{
    if (!parsed_) {
        NodePtr root;
        if (!BuildTree(text_, 0, root)) return false;
        root_ = std::move(root);
        parsed_ = true;
    }
    if (autoCalc_) Calculate();
    return true;
}

bool TMEParser::Calculate()
{
    // Parse and Calculate can call each other, and this flag ends the loop: the inner call returns
    // false, which Parse ignores. A handler that calls Calculate during an evaluation is turned
    // away in the same way.
    if (calculating_) return false;
    // The busy and error flags are cleared on every way out, an EMathError included.
    struct Busy
    {
        TMEParser& p;
        ~Busy()
        {
            p.calculating_ = false;
            p.evalError_ = false;
        }
    } busy{*this};
    calculating_ = true;
    evalError_ = false;
    calculated_ = false;

    bool ok = Parse();
    if (ok) {
        const long double v = Evaluate(root_.get());
        if (evalError_) {
            value_ = 0;
            ok = false;
        } else {
            value_ = v;
        }
    }
    calculated_ = ok;
    return ok;
}

const QStringList& TMEParser::GetIdentifiers()
{
    if (!identifiersCurrent_ && parsed_) {
        identifiers_.clear();
        CollectIdentifiers(root_.get());
        identifiersCurrent_ = true;
    }
    return identifiers_;
}

bool TMEParser::UsesIdentifier(const QString& Name)
{
    return GetIdentifiers().contains(Name, Qt::CaseInsensitive);
}

// Internal functions are listed wherever they occur, the others only when they have at least one
// argument. Names are stored in upper case and once each; a null node, such as the tree of a
// string argument, ends the walk.
void TMEParser::CollectIdentifiers(const TTie* node)
{
    if (!node) return;
    if (isNameNode(*node) &&
        (IsInternalFunction(node->Name) || (InFunctions(node->Name) && node->ParCount >= 1))) {
        const QString upper = node->Name.toUpper();
        if (!identifiers_.contains(upper)) identifiers_.append(upper);
        for (const rParam& p : node->Params)
            CollectIdentifiers(p.Tree.get());
    }
    CollectIdentifiers(node->Left.get());
    CollectIdentifiers(node->Right.get());
}

// Cuts the text into tokens and lets Reduce join them into one tree. SplitArguments calls it again
// for arguments that are not strings, and offset keeps error positions in terms of the whole text:
// in "F(1+G)" the argument starts at 2 and G stands at 2 within it, so an error there is reported
// at 4. An empty text succeeds with a null tree, which evaluates to 0.
bool TMEParser::BuildTree(const QString& text, int32_t offset, NodePtr& root)
{
    root.reset();
    const int32_t len = int32_t(text.size());
    if (len == 0) return true;

    std::vector<NodePtr> tokens;
    int32_t p = 0; // 0-based here; positions are offset + p
    while (p < len) {
        auto node = std::make_unique<TTie>();
        node->Pos = offset + p;
        const QChar c = text.at(p);
        if (kOperatorsAndParentheses.contains(c)) {
            node->Name = c;
            ++p;
            tokens.push_back(std::move(node));
            continue;
        }
        int32_t end = p;
        while (end < len && !kOperatorsAndParentheses.contains(text.at(end)))
            ++end;
        // The token keeps its spaces. textToNumber allows them around a number, but a name must
        // match exactly apart from letter case, so "2+ F" looks for " F".
        node->Name = text.mid(p, end - p);
        p = end;
        if (textToNumber(node->Name, node->Value)) {
            node->IsNumber = true;
            node->IsConstant = true;
            tokens.push_back(std::move(node));
            continue;
        }
        if (!IsKnownName(node->Name)) {
            ReportError(node->Pos, PARSER_ERR_UNDEFINED);
            return false;
        }
        if (p < len && text.at(p) == u'(') {
            // The arguments are taken as one piece up to the matching ")", so their operators
            // never mix with the outer tokens. Parentheses inside a string do not count, which is
            // why an unclosed string is reported ahead of a missing ")": the string may have
            // swallowed it.
            const int32_t argsStart = p + 1;
            int32_t depth = 1;
            bool inString = false;
            int32_t q = argsStart;
            for (; q < len; ++q) {
                const QChar ch = text.at(q);
                if (ch == stringDelimiter_)
                    inString = !inString;
                else if (!inString && ch == u'(')
                    ++depth;
                else if (!inString && ch == u')' && --depth == 0)
                    break;
            }
            if (inString) {
                ReportError(offset + len - 1, PARSER_ERR_STRING);
                return false;
            }
            if (depth > 0) {
                ReportError(offset + len - 1, PARSER_ERR_CLOSE_EXPECTED);
                return false;
            }
            node->Args = text.mid(argsStart, q - argsStart);
            if (!SplitArguments(*node, offset + argsStart)) return false;
            p = q + 1;
        }
        tokens.push_back(std::move(node));
    }

    if (!Reduce(tokens) || tokens.size() != 1) return false;
    root = std::move(tokens.front());
    return true;
}

// Cuts node.Args at the separators that stand outside strings and nested parentheses. An empty
// argument between two separators still counts in ParCount and has a null tree, so it evaluates to
// 0. Empty Args give no parameters at all.
bool TMEParser::SplitArguments(TTie& node, int32_t offset)
{
    const QString& args = node.Args;
    const int32_t len = int32_t(args.size());
    if (len == 0) return true;
    bool inString = false;
    int32_t depth = 0;
    int32_t start = 0;
    for (int32_t i = 0; i < len; ++i) {
        const QChar ch = args.at(i);
        if (ch == stringDelimiter_)
            inString = !inString;
        else if (!inString && ch == u'(')
            ++depth;
        else if (!inString && ch == u')')
            --depth;

        // The last character always belongs to the last argument, a separator included.
        const bool last = i == len - 1;
        if (!last && !(ch == parSeparator_ && !inString && depth == 0)) continue;
        if (inString) {
            ReportError(offset + i, PARSER_ERR_STRING);
            return false;
        }
        if (depth > 0) {
            ReportError(offset + i, PARSER_ERR_CLOSE_EXPECTED);
            return false;
        }
        const int32_t argEnd = last ? len : i;
        const QString argText = args.mid(start, argEnd - start);
        rParam param;
        if (argText.size() >= 2 && argText.front() == stringDelimiter_ &&
            argText.back() == stringDelimiter_) {
            param.IsString = true;
            param.StrValue = argText.mid(1, argText.size() - 2);
        } else if (!BuildTree(argText, offset + start, param.Tree)) {
            return false;
        }
        node.Params.push_back(std::move(param));
        ++node.ParCount;
        start = i + 1;
    }
    return true;
}

// Shrinks the token list to one node, one window per pass: apply the unary minuses, pick the
// innermost parentheses or else the whole list, bind the operators in it. For "2*(3+4)" the first
// pass leaves 2, * and a bound +, and the second binds the *. A pass either shortens the list or
// reports an error, so the loop ends.
bool TMEParser::Reduce(std::vector<NodePtr>& list)
{
    auto at = [&list](int32_t i) -> TTie& { return *list[size_t(i)]; };
    auto erase = [&list](int32_t i) { list.erase(list.begin() + i); };

    while (list.size() > 1) {
        // Unary minus, from the right so that chains such as "--5" resolve in one pass.
        // Before "(" it waits until the group has become one bound node.
        for (int32_t i = int32_t(list.size()) - 2; i >= 0; --i) {
            if (!isOperatorToken(at(i), u'-')) continue;
            // A minus is unary at the start, after an operator or after "(". It flips the
            // operand's Sign before any operator binds, hence "-2^2" squares -2.
            const bool unary = i == 0 || isOperatorToken(at(i - 1)) || isParenthesis(at(i - 1), u'(');
            if (!unary) continue;
            TTie& next = at(i + 1);
            if (next.IsNumber || next.Bound || isNameNode(next)) {
                next.Sign = int16_t(-next.Sign);
                erase(i);
            }
        }
        const int32_t n = int32_t(list.size());
        if (n == 1) break;

        // The innermost window: the last "(" and the first ")" after it.
        int32_t L = -1;
        for (int32_t i = 0; i < n; ++i)
            if (isParenthesis(at(i), u'(')) L = i;
        const bool hasOpen = L >= 0;
        if (!hasOpen) L = 0;
        int32_t R = -1;
        for (int32_t i = hasOpen ? L + 1 : 0; i < n; ++i)
            if (isParenthesis(at(i), u')')) {
                R = i;
                break;
            }
        if (R < 0) R = n - 1;
        // Copied now, because the token at R may be erased or moved into a node before the
        // position is needed.
        const int32_t passErrorPos = at(R).Pos;

        const bool open = isParenthesis(at(L), u'(');
        const bool close = isParenthesis(at(R), u')');
        if (open != close) {
            if (!open)
                ReportError(at(L).Pos, PARSER_ERR_OPEN_EXPECTED);
            else
                ReportError(at(R).Pos, PARSER_ERR_CLOSE_EXPECTED);
            return false;
        }
        if (R - L == 1) {
            ReportError(twoTokenErrorPos(at(L), at(R)), PARSER_ERR_SYNTAX);
            return false;
        }
        if (open) {
            // The right one goes first so that L still points at the left one. With both gone the
            // window's content runs from L to the old R - 2.
            erase(R);
            erase(L);
            R -= 2;
        }

        // "/" before "*" and "-" before "+"; equal operators bind from the left.
        for (QChar op : {u'^', u'/', u'*', u'-', u'+'}) {
            if (R - L == 1) {
                ReportError(twoTokenErrorPos(at(L), at(R)), PARSER_ERR_SYNTAX);
                return false;
            }
            for (int32_t i = L + 1; i < R; ++i) {
                if (!isOperatorToken(at(i), op) || !isOperand(at(i - 1)) || !isOperand(at(i + 1))) continue;
                TTie& node = at(i);
                node.Left = std::move(list[size_t(i - 1)]);
                node.Right = std::move(list[size_t(i + 1)]);
                node.Bound = true;
                if (optimize_ && node.Left->IsConstant && node.Right->IsConstant) TryFold(node);
                erase(i + 1);
                erase(i - 1);
                R -= 2;
                --i; // the scan goes on after the new node
            }
        }
        // Tokens left over here could not find their operands, as in "2++3", and the error points
        // at the window's last token.
        if (R != L) {
            ReportError(passErrorPos, PARSER_ERR_SYNTAX);
            return false;
        }
    }
    return true;
}

// A trial evaluation that reports nothing: a fault leaves the node as it is, so
// that the fault is reported by Calculate.
void TMEParser::TryFold(TTie& node) const
{
    // The operands' own signs go into the result, but the node's does not: Evaluate applies it
    // later, and a minus before a group may still flip it after the folding, as in "-(2+3)".
    const long double l = node.Left->Sign * node.Left->Value;
    const long double r = node.Right->Sign * node.Right->Value;
    const QChar op = node.Name.at(0);
    if (op == u'/' && r == 0) return;
    try {
        node.Value = applyOperator(op, l, r);
        node.IsConstant = true;
    } catch (const EMathError&) {
    }
}

// Works from the leaves up. The first error sets evalError_, after which further calls return 0 at
// once, so one calculation reports a single error. A folded node is answered from its Value
// without visiting its children.
long double TMEParser::Evaluate(TTie* node)
{
    if (!node || evalError_) return 0;
    if (node->IsNumber || node->IsConstant) return node->Sign * node->Value;

    if (isOperatorNode(*node)) {
        const long double l = Evaluate(node->Left.get());
        const long double r = Evaluate(node->Right.get());
        if (evalError_) return 0;
        const QChar op = node->Name.at(0);
        if (op == u'/' && r == 0) {
            ReportError(node->Pos, PARSER_ERR_DIV_ZERO);
            evalError_ = true;
            return 0;
        }
        return node->Sign * applyOperator(op, l, r);
    }
    if (!isNameNode(*node)) // a lone parenthesis
        return 0;

    // A name in both lists is served as internal. For other names without an OnGetFunction handler
    // the answer is 0 with no error, and the arguments are not evaluated.
    const bool internal = IsInternalFunction(node->Name);
    if (!internal && !OnGetFunction) return 0;
    // From the last argument to the first, so when several would fail it is the last of them that
    // is reported. The values are stored in the parameters, which are then handed to the function.
    for (auto it = node->Params.rbegin(); it != node->Params.rend(); ++it)
        if (!it->IsString) it->Value = Evaluate(it->Tree.get());
    if (evalError_) return 0;

    const QString name = node->Name.toUpper();
    int32_t code = 0;
    long double result = 0;
    if (internal)
        GetFunctionValue(name, node->Params, node->ParCount, code, result);
    else
        OnGetFunction(name, node->Params, node->ParCount, code, result);
    if (code != 0) {
        ReportError(node->Pos, code);
        evalError_ = true;
        return 0;
    }
    return node->Sign * result;
}
