// Reading an expression into a tree and evaluating it. The reading is deliberately
// simple and positional: a run of characters between operators is one token
// (spaces included), the innermost parenthesised window is reduced first, and
// inside a window the operators bind one level at a time in the order ^ / * - +.
// The formula windows rely on these exact rules and on the error positions they
// give, so they are kept even where a textbook grammar would differ ("-2^2" is 4).
//
// The rules are applied in linear time: the tokens of a window form a linked list,
// so binding an operator or dropping a parenthesis costs the same anywhere in a
// long text, and the scan that finds a call's closing parenthesis records what
// its nested calls need, so that no argument text is scanned or copied twice.
// Memory, not counting, is what a long text costs beyond that: the passes over a
// window read a small array of token kinds rather than the nodes, each operator
// level visits only its own operators, and the nodes of one reading lie in
// blocks handed out in order and kept, cleared, for the next reading.
#include "platform/calc/MEParser.h"
#include "platform/sys/Assert.h"

#include "platform/sys/Format.h"

#include <QVarLengthArray>

#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <string>

namespace {

const QString kOperatorsAndParentheses = QStringLiteral("+-*/^()");

// The names of the one-character tokens, shared instead of allocated per token.
QString characterName(QChar c)
{
    static const QString kNames[] = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                     QStringLiteral("/"), QStringLiteral("^"), QStringLiteral("("),
                                     QStringLiteral(")")};
    return kNames[kOperatorsAndParentheses.indexOf(c)];
}

bool isOperatorChar(QChar c)
{
    switch (c.unicode()) {
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'^':
        return true;
    default:
        return false;
    }
}

bool isOperatorOrParenthesis(QChar c)
{
    return isOperatorChar(c) || c == u'(' || c == u')';
}

// An operator character that has not yet received its operands.
bool isOperatorToken(const TTie& t)
{
    return !t.Bound && !t.IsNumber && t.Name.size() == 1 && isOperatorChar(t.Name.at(0));
}

bool isOperatorNode(const TTie& t)
{
    return !t.IsNumber && t.Name.size() == 1 && isOperatorChar(t.Name.at(0));
}

// Names can never contain an operator or a parenthesis, so whatever is neither
// a number nor one of those single characters is a function or variable name.
bool isNameNode(const TTie& t)
{
    return !t.IsNumber && !(t.Name.size() == 1 && isOperatorOrParenthesis(t.Name.at(0)));
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The standard decimal conversion: optional spaces, digits with an optional decimal
// comma, an optional exponent (its sign never reaches here), optional spaces.
bool textToNumber(QStringView s, long double& out)
{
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

// A trial evaluation that reports nothing: a fault leaves the node as it is, so
// that the fault is reported by Calculate.
void tryFold(TTie& node)
{
    const long double l = node.Left->Sign * node.Left->Value;
    const long double r = node.Right->Sign * node.Right->Value;
    const QChar op = node.Name.at(0);
    if (op == u'/' && r == 0) return;
    try {
        // An operand written beyond a double is left to Calculate as well.
        node.Value = applyOperator(op, CheckMathResult(l), CheckMathResult(r));
        node.IsConstant = true;
    } catch (const EMathError&) {
    }
}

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

constexpr int32_t kBlockNodes = 256;
// Blocks of about 28 kB each; up to this many wait for the next reading.
constexpr size_t kSpareBlocks = 1024;

// The node blocks of finished readings, cleared, for the next reading of this
// thread. A long text's nodes given back to the system would be faulted in again,
// page by page, by the next reading: that cost more than the reading itself.
// A parser destroyed after the thread's own objects (a static one at exit) frees
// its blocks instead: the flag has no destructor and outlives the store.
thread_local bool t_spareGone = false;
struct SpareBlocks
{
    std::vector<std::unique_ptr<TTie[]>> blocks;
    ~SpareBlocks() { t_spareGone = true; }
};
std::vector<std::unique_ptr<TTie[]>>* spareBlocks()
{
    if (t_spareGone) return nullptr;
    thread_local SpareBlocks spare;
    return &spare.blocks;
}

void clearNode(TTie& n)
{
    n.Name = QString();
    n.Value = 0;
    n.Sign = 1;
    n.Bound = false;
    n.IsNumber = false;
    n.IsConstant = false;
    n.Pos = 0;
    n.ParCount = 0;
    n.Params = {};
    n.Left = nullptr;
    n.Right = nullptr;
}

// Hands the blocks to the spare ones (up to the cap; the rest are freed).
void recycleBlocks(std::vector<std::unique_ptr<TTie[]>>& blocks)
{
    if (auto* spare = spareBlocks()) {
        for (auto& block : blocks) {
            if (spare->size() >= kSpareBlocks) break;
            for (int32_t i = 0; i < kBlockNodes; ++i)
                clearNode(block[i]);
            spare->push_back(std::move(block));
        }
    }
    blocks.clear();
}

std::unique_ptr<TTie[]> newBlock()
{
    auto* spare = spareBlocks();
    if (!spare || spare->empty()) return std::make_unique<TTie[]>(kBlockNodes);
    std::unique_ptr<TTie[]> block = std::move(spare->back());
    spare->pop_back();
    return block;
}

} // namespace

void RaiseMathOverflow()
{
    throw EMathError(QStringLiteral("Przepełnienie zmiennoprzecinkowe"));
}

long double CheckMathResult(long double v)
{
    if (std::isnan(v)) throw EMathError(QStringLiteral("Nieprawidłowa operacja zmiennoprzecinkowa"));
    // Every caller takes the value as a double: beyond its range is an overflow,
    // though extended precision would still hold it.
    if (!std::isfinite(double(v))) RaiseMathOverflow();
    return v;
}

long double Power(long double Base, long double Exponent)
{
    if (Exponent == 0) return 1;
    if (Base == 0 && Exponent > 0) return 0;
    if (Exponent == std::trunc(Exponent) && std::fabs(Exponent) <= 2147483647.0L)
        return intPower(Base, int64_t(Exponent));
    return std::exp(Exponent * std::log(Base));
}

TMEParser::TMEParser(QObject* owner) : QObject(owner) {}

TMEParser::~TMEParser()
{
    recycleBlocks(nodes_);
}

void TMEParser::ResetParsed()
{
    // Not while the tree is being evaluated: a handler of OnGetFunction or OnError
    // must not change the text or the characters under it.
    ZO_ASSERT(!(calculating_ && parsed_));
    value_ = 0;
    parsed_ = false;
    calculated_ = false;
    root_ = nullptr;
    recycleBlocks(nodes_);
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

// ---- reading -------------------------------------------------------------------------------

// Reads one text into a tree. Positions are those of the whole text throughout.
class TMEParser::TreeBuilder
{
public:
    TreeBuilder(TMEParser& parser, const QString& text) : parser_(parser), text_(text) {}
    ~TreeBuilder() { recycleBlocks(blocks_); } // a reading that failed
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // The tokens of text_[begin, end) reduced to one tree; nesting: the parentheses
    // around the range.
    bool build(int32_t begin, int32_t end, int32_t nesting, TTie*& root);
    // The nodes made, handed to the parser with a tree read without error.
    NodeBlocks takeNodes()
    {
        NodeBlocks taken;
        taken.swap(blocks_);
        return taken;
    }

private:
    bool matchCall(int32_t open, int32_t end, int32_t& close);
    bool readArguments(TTie& node, int32_t open, int32_t close, int32_t nesting);
    // kinds: per token kOperand (a number, a name or a bound operator), kOpen,
    // kClose, or the character of an operator that has not yet got its operands.
    // The passes read these instead of the nodes, so a long list is walked in
    // a small array and each operator level visits only its own operators.
    static constexpr char16_t kOperand = 0;
    static constexpr char16_t kOpen = u'(';
    static constexpr char16_t kClose = u')';
    bool reduce(std::vector<TTie*>& tokens, std::vector<char16_t>& kinds, TTie*& root);
    TTie* newNode();
    void error(int32_t pos, int32_t code) { parser_.ReportError(pos, code); }

    TMEParser& parser_;
    const QString& text_;
    // Filled by the scans of calls (matchCall), by position in the text: for a "(",
    // its ")" (-1: not known) and the first separator directly inside it; for a
    // separator, the next one at the same level (-1: none).
    std::vector<int32_t> closeOf_;
    std::vector<int32_t> sepLink_;
    NodeBlocks blocks_;
    int32_t used_ = 0; // nodes handed out of the last block
};

TTie* TMEParser::TreeBuilder::newNode()
{
    if (blocks_.empty() || used_ == kBlockNodes) {
        blocks_.push_back(newBlock());
        used_ = 0;
    }
    return &blocks_.back()[used_++];
}

bool TMEParser::TreeBuilder::build(int32_t begin, int32_t end, int32_t nesting, TTie*& root)
{
    root = nullptr;
    if (begin == end) return true;

    std::vector<TTie*> tokens;
    std::vector<char16_t> kinds; // of each token, see reduce
    int32_t parentheses = 0;     // open at the current token, within the range
    int32_t p = begin;
    while (p < end) {
        TTie* node = newNode();
        node->Pos = p;
        const QChar c = text_.at(p);
        if (isOperatorOrParenthesis(c)) {
            if (c == u'(') {
                if (nesting + parentheses >= MaxNesting) {
                    error(p, PARSER_ERR_SYNTAX);
                    return false;
                }
                ++parentheses;
            } else if (c == u')' && parentheses > 0) {
                --parentheses;
            }
            node->Name = characterName(c);
            ++p;
            kinds.push_back(c == u'(' ? kOpen : c == u')' ? kClose : char16_t(c.unicode()));
            tokens.push_back(node);
            continue;
        }
        int32_t last = p;
        while (last < end && !isOperatorOrParenthesis(text_.at(last)))
            ++last;
        const QStringView written = QStringView(text_).mid(p, last - p);
        p = last;
        // A number keeps no copy of its text: nothing reads it after this.
        if (textToNumber(written, node->Value)) {
            node->IsNumber = true;
            node->IsConstant = true;
            kinds.push_back(kOperand);
            tokens.push_back(node);
            continue;
        }
        node->Name = written.toString();
        if (!parser_.IsKnownName(node->Name)) {
            error(node->Pos, PARSER_ERR_UNDEFINED);
            return false;
        }
        if (p < end && text_.at(p) == u'(') {
            if (nesting + parentheses >= MaxNesting) {
                error(p, PARSER_ERR_SYNTAX);
                return false;
            }
            int32_t close = 0;
            if (!matchCall(p, end, close)) return false;
            if (!readArguments(*node, p, close, nesting + parentheses + 1)) return false;
            p = close + 1;
        }
        kinds.push_back(kOperand);
        tokens.push_back(node);
    }
    return reduce(tokens, kinds, root);
}

// The ")" of the call whose "(" is at open, within [open, end). A call's arguments
// are scanned once, by the call met first; the calls nested in it read what that
// scan recorded. A "(" that the scan saw inside a string is left unknown and
// scanned by its own call, should the reading ever reach it.
bool TMEParser::TreeBuilder::matchCall(int32_t open, int32_t end, int32_t& close)
{
    if (closeOf_.empty()) {
        closeOf_.assign(size_t(text_.size()), -1);
        sepLink_.assign(size_t(text_.size()), -1);
    }
    if (closeOf_[size_t(open)] >= 0) {
        close = closeOf_[size_t(open)];
        return true;
    }
    struct Level
    {
        int32_t open;
        int32_t lastSeparator;
    };
    std::vector<Level> levels{{open, -1}};
    sepLink_[size_t(open)] = -1;
    const QChar delimiter = parser_.stringDelimiter_;
    const QChar separator = parser_.parSeparator_;
    bool inString = false;
    for (int32_t q = open + 1; q < end; ++q) {
        const QChar ch = text_.at(q);
        if (ch == delimiter) {
            inString = !inString;
        } else if (ch == u'(') {
            closeOf_[size_t(q)] = -1;
            if (!inString) {
                sepLink_[size_t(q)] = -1;
                levels.push_back({q, -1});
            }
        } else if (!inString && ch == u')') {
            closeOf_[size_t(levels.back().open)] = q;
            levels.pop_back();
            if (levels.empty()) {
                close = q;
                return true;
            }
        }
        // Tested after the delimiter: a separator that is also the delimiter
        // separates where it closes a string.
        if (ch == separator && !inString) {
            Level& level = levels.back();
            sepLink_[size_t(q)] = -1;
            if (level.lastSeparator < 0)
                sepLink_[size_t(level.open)] = q;
            else
                sepLink_[size_t(level.lastSeparator)] = q;
            level.lastSeparator = q;
        }
    }
    error(end - 1, inString ? PARSER_ERR_STRING : PARSER_ERR_CLOSE_EXPECTED);
    return false;
}

// The arguments between the call's parentheses, split at the separators outside
// strings and inner parentheses; the last character always belongs to the last
// argument, a separator included. An argument within delimiters is a string.
bool TMEParser::TreeBuilder::readArguments(TTie& node, int32_t open, int32_t close, int32_t nesting)
{
    if (close == open + 1) return true;
    const QChar delimiter = parser_.stringDelimiter_;
    auto add = [&](int32_t from, int32_t to) {
        rParam param;
        if (to - from >= 2 && text_.at(from) == delimiter && text_.at(to - 1) == delimiter) {
            param.IsString = true;
            param.StrValue = text_.mid(from + 1, to - from - 2);
        } else if (!build(from, to, nesting, param.Tree)) {
            return false;
        }
        node.Params.push_back(std::move(param));
        ++node.ParCount;
        return true;
    };
    int32_t start = open + 1;
    for (int32_t s = sepLink_[size_t(open)]; s >= 0 && s < close - 1; s = sepLink_[size_t(s)]) {
        if (!add(start, s)) return false;
        start = s + 1;
    }
    return add(start, close);
}

// The windows of the token list, innermost first: the last "(" and the first ")"
// after it, or the whole list when no "(" is left. Each window's operators bind
// level by level, and the window becomes one node. A unary minus binds to the
// operand after it whenever the operand is ready: at the start for the whole
// list, and later only next to a window just reduced, the one place where a
// minus can have found its operand.
bool TMEParser::TreeBuilder::reduce(std::vector<TTie*>& tokens, std::vector<char16_t>& kinds, TTie*& root)
{
    const int32_t n = int32_t(tokens.size());
    std::vector<int32_t> prev(tokens.size()), next(tokens.size());
    std::vector<int32_t> opens; // the "(" tokens still in the list, in list order
    for (int32_t i = 0; i < n; ++i) {
        prev[size_t(i)] = i - 1;
        next[size_t(i)] = i + 1 < n ? i + 1 : -1;
        if (kinds[size_t(i)] == kOpen) opens.push_back(i);
    }
    int32_t head = 0, tail = n - 1, count = n;
    auto at = [&tokens](int32_t i) -> TTie& { return *tokens[size_t(i)]; };
    auto kind = [&kinds](int32_t i) { return kinds[size_t(i)]; };
    auto isOperatorAt = [&kind](int32_t i) { return isOperatorChar(QChar(kind(i))); };
    auto unlink = [&](int32_t i) {
        const int32_t p = prev[size_t(i)], x = next[size_t(i)];
        (p >= 0 ? next[size_t(p)] : head) = x;
        (x >= 0 ? prev[size_t(x)] : tail) = p;
        --count;
    };
    // A minus at i that is unary and has its operand is folded into the operand's sign.
    auto unaryMinus = [&](int32_t i) {
        if (kind(i) != u'-') return false;
        const int32_t p = prev[size_t(i)], x = next[size_t(i)];
        if (x < 0) return false;
        if (p >= 0 && !isOperatorAt(p) && kind(p) != kOpen) return false;
        // A number, a name or a bound operator: neither a parenthesis nor a bare operator.
        if (kind(x) != kOperand) return false;
        TTie& operand = at(x);
        operand.Sign = int16_t(-operand.Sign);
        unlink(i);
        return true;
    };

    // From the right, so that chains such as "--5" resolve in one pass.
    for (int32_t i = tail; i >= 0;) {
        const int32_t before = prev[size_t(i)];
        unaryMinus(i);
        i = before;
    }

    // The operators of a window by level, in list order: ^ / * - +.
    static constexpr char16_t kLevels[] = {u'^', u'/', u'*', u'-', u'+'};
    std::vector<int32_t> levels[std::size(kLevels)];
    while (count > 1) {
        int32_t L = -1;
        if (!opens.empty()) L = opens.back();
        const bool hasOpen = L >= 0;
        if (!hasOpen) L = head;
        int32_t R = -1;
        for (int32_t i = hasOpen ? next[size_t(L)] : head; i >= 0; i = next[size_t(i)])
            if (kind(i) == kClose) {
                R = i;
                break;
            }
        if (R < 0) R = tail;

        const bool open = kind(L) == kOpen;
        const bool close = kind(R) == kClose;
        if (open != close) {
            if (!open)
                error(at(L).Pos, PARSER_ERR_OPEN_EXPECTED);
            else
                error(at(R).Pos, PARSER_ERR_CLOSE_EXPECTED);
            return false;
        }
        if (next[size_t(L)] == R) {
            error(twoTokenErrorPos(at(L), at(R)), PARSER_ERR_SYNTAX);
            return false;
        }
        // The window lies between these two (-1: the list's ends).
        int32_t before = prev[size_t(L)], after = next[size_t(R)];
        int32_t size = 0;
        if (open) {
            opens.pop_back();
            unlink(R);
            unlink(L);
            before = prev[size_t(L)];
            after = next[size_t(R)];
        }
        auto first = [&] { return before >= 0 ? next[size_t(before)] : head; };
        for (auto& level : levels)
            level.clear();
        for (int32_t i = first(); i != after; i = next[size_t(i)]) {
            ++size;
            for (size_t l = 0; l < std::size(kLevels); ++l)
                if (kind(i) == kLevels[l]) levels[l].push_back(i);
        }

        // "/" before "*" and "-" before "+"; equal operators bind from the left.
        // An operator binds where both neighbours are operands and it is neither
        // the first nor the last token of the window.
        for (const std::vector<int32_t>& level : levels) {
            if (size == 2) {
                const int32_t f = first();
                error(twoTokenErrorPos(at(f), at(next[size_t(f)])), PARSER_ERR_SYNTAX);
                return false;
            }
            for (const int32_t i : level) {
                const int32_t l = prev[size_t(i)], r = next[size_t(i)];
                if (l == before || r == after || isOperatorAt(l) || isOperatorAt(r)) continue;
                TTie& node = at(i);
                node.Left = tokens[size_t(l)];
                node.Right = tokens[size_t(r)];
                node.Bound = true;
                kinds[size_t(i)] = kOperand;
                if (parser_.optimize_ && node.Left->IsConstant && node.Right->IsConstant) tryFold(node);
                unlink(r);
                unlink(l);
                size -= 2;
            }
        }
        if (size != 1) {
            // Nodes outlive their place in the list: R's position is read only here.
            error(at(R).Pos, PARSER_ERR_SYNTAX);
            return false;
        }

        // Only the reduced node and its two neighbours have new neighbours; a minus
        // folded there may let the one before it fold in turn.
        const int32_t reduced = first();
        const int32_t lastToCheck = prev[size_t(reduced)] >= 0 ? prev[size_t(reduced)] : reduced;
        bool reachedLast = false;
        for (int32_t i = next[size_t(reduced)] >= 0 ? next[size_t(reduced)] : reduced; i >= 0;) {
            const int32_t left = prev[size_t(i)];
            const bool folded = unaryMinus(i);
            if (i == lastToCheck) reachedLast = true;
            if (reachedLast && !folded) break;
            i = left;
        }
    }
    root = tokens[size_t(head)];
    return true;
}

bool TMEParser::Parse()
{
    if (!parsed_) {
        // A copy: a handler of OnError may set another text meanwhile.
        const QString text = text_;
        if (text.size() > INT32_MAX) { // positions are 32-bit
            ReportError(0, PARSER_ERR_SYNTAX);
            return false;
        }
        TreeBuilder builder(*this, text);
        TTie* root = nullptr;
        if (!builder.build(0, int32_t(text.size()), 0, root)) return false;
        recycleBlocks(nodes_);
        nodes_ = builder.takeNodes();
        root_ = root;
        parsed_ = true;
    }
    if (autoCalc_) Calculate();
    return true;
}

bool TMEParser::Calculate()
{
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
        const long double v = Evaluate(root_);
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
        CollectIdentifiers(root_);
        identifiersCurrent_ = true;
    }
    return identifiers_;
}

bool TMEParser::UsesIdentifier(const QString& Name)
{
    return GetIdentifiers().contains(Name, Qt::CaseInsensitive);
}

// In the order of the text: a call, its arguments, then the operands left and right.
void TMEParser::CollectIdentifiers(const TTie* root)
{
    std::vector<const TTie*> pending{root};
    while (!pending.empty()) {
        const TTie* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        pending.push_back(node->Right);
        pending.push_back(node->Left);
        if (isNameNode(*node) &&
            (IsInternalFunction(node->Name) || (InFunctions(node->Name) && node->ParCount >= 1))) {
            const QString upper = node->Name.toUpper();
            if (!identifiers_.contains(upper)) identifiers_.append(upper);
            for (auto it = node->Params.rbegin(); it != node->Params.rend(); ++it)
                pending.push_back(it->Tree);
        }
    }
}

long double TMEParser::Evaluate(TTie* node)
{
    if (!node || evalError_) return 0;
    // A number as written may be beyond a double ("1E400"); folded values were checked.
    if (node->IsNumber || node->IsConstant) return CheckMathResult(node->Sign * node->Value);
    if (isOperatorNode(*node)) return EvaluateOperators(node);
    if (!isNameNode(*node)) // a lone parenthesis
        return 0;

    const bool internal = IsInternalFunction(node->Name);
    if (!internal && !OnGetFunction) return 0;
    for (auto it = node->Params.rbegin(); it != node->Params.rend(); ++it)
        if (!it->IsString) it->Value = Evaluate(it->Tree);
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
    return CheckMathResult(node->Sign * result);
}

// Operators of one level bind from the left, so "1+2+3…" is a tree as deep as the
// chain is long. Its left edge is walked in a loop, deepest operator first; only
// right operands recurse, and the nesting bound limits how deep they go.
long double TMEParser::EvaluateOperators(TTie* node)
{
    QVarLengthArray<TTie*, 16> chain;
    TTie* leaf = node;
    while (leaf && !leaf->IsNumber && !leaf->IsConstant && isOperatorNode(*leaf)) {
        chain.append(leaf);
        leaf = leaf->Left;
    }
    long double value = Evaluate(leaf);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        TTie& op = **it;
        const long double r = Evaluate(op.Right);
        if (evalError_) return 0;
        const QChar sign = op.Name.at(0);
        if (sign == u'/' && r == 0) {
            ReportError(op.Pos, PARSER_ERR_DIV_ZERO);
            evalError_ = true;
            return 0;
        }
        value = op.Sign * applyOperator(sign, value, r);
    }
    return value;
}
