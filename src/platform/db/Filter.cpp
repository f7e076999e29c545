// Dataset filter expressions: a small parser into a tree of comparisons, a
// bind step that turns every literal into the form of its field once, and two
// evaluators that must agree row for row: one over the values a dataset holds
// in memory (run on every row of a scan, so it builds no strings) and one that
// writes the same predicate as an SQLite condition with bound values.
#include "platform/db/Filter.h"

#include "platform/db/Error.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace db {

namespace {

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// The kind of literal as written.
enum class Lit { String, Number, BareDate, Null };

// How a bound comparison is evaluated.
enum class Eval {
    StringCmp,    // code-point (or upper-case) comparison with `str`
    StringPrefix, // `str` is a prefix of the value (Eq) or not (Ne)
    Number,       // numeric comparison with `num` / `integer`
    Date,         // comparison of date keys
    Logical,      // 0/1 comparison
    NullTest,     // non-string field against NULL or ''
};

constexpr qint64 kMsecsPerDay = 86400000;
// Parentheses and nots one inside another. Deeper text is refused by the parser:
// within the bound the SQL form stays inside what the engine's parser takes
// (its stack holds about a hundred entries, three or four per level), and the
// recursion of parsing and evaluating stays shallow.
constexpr int kMaxDepth = 20;
// A chain of and/or longer than this is written in groups of it, one inside
// another, since the engine builds a chain as a tree as deep as the chain is
// long and refuses a tree deeper than a thousand.
constexpr int kSqlGroup = 64;
// What the SQL form may reach (tree depth, parenthesis levels); past it the
// predicate is not pushed into SQL and runs in memory instead.
constexpr int kMaxSqlHeight = 900;
constexpr int kMaxSqlNesting = 28;
// The engine's time to compile grows faster than the number of terms; past this
// many (a thousand compile in a few tens of milliseconds) memory is quicker.
constexpr int kMaxSqlTerms = 1000;

struct Comparison
{
    int field = 0; // index into Impl::names
    Op op = Op::Eq;
    Lit lit = Lit::String;
    QString text; // literal as written, quotes removed
    int pos = 0;  // 1-based position of the literal, for messages

    // Filled by bind().
    Eval eval = Eval::StringCmp;
    FieldType type = FieldType::String;
    QString str;         // string literal (upper-cased when case-insensitive)
    int prefixChars = 0; // code points of a prefix, for substr()
    bool isInteger = false;
    qint64 integer = 0; // integer literal, date key or 0/1
    double real = 0;
    QVariant sqlValue; // what toSql binds
};

// And and or hold any number of operands (a chain "a or b or c" is one node, so
// that neither evaluation nor SQL grows deeper with its length).
struct Node
{
    enum Kind { And, Or, Not, Cmp } kind;
    int arg = -1;  // Not: the operand node; Cmp: the comparison index
    int first = 0; // And/Or: operands are Tree::operands[first, first + count)
    int count = 0;
};

// What the parser produces: the field names, the comparisons and the tree.
struct Tree
{
    QString text;
    QStringList names; // each field once, as first written
    std::vector<Comparison> cmps;
    std::vector<Node> nodes;
    std::vector<int> operands;
    int root = -1;
};

// An SQL fragment with the values of its placeholders (in order) and what it
// costs the engine, for its limits.
struct SqlPart
{
    QString text;
    QVariantList binds;
    int height = 1;  // depth of the engine's expression tree
    int nesting = 0; // parenthesis levels
    int terms = 1;   // comparisons written out (an IN list counts once)
};

// How a comparison is written: `lhs op ?`, with `col IS NOT NULL AND` before it
// where it must never be NULL; or a constant.
struct ComparisonSql
{
    QString lhs;
    QString guardColumn; // non-empty: "(guard IS NOT NULL AND lhs op ?)"
    int functions = 0;   // calls around the column
    QString constant;    // non-empty: the whole term ("1", "0", "col IS NULL")
};

// ---- string helpers ---------------------------------------------------------

// Code-point order, which is the byte order of UTF-8 that SQLite compares.
int compareCodePoints(const QChar* a, qsizetype na, const QChar* b, qsizetype nb)
{
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode();
        char16_t cb = b[i].unicode();
        if (ca == cb) continue;
        if (ca >= 0xD800 && cb >= 0xD800) {
            // Surrogates stand for code points above every BMP character.
            ca = ca >= 0xE000 ? ca - 0x800 : ca + 0x2000;
            cb = cb >= 0xE000 ? cb - 0x800 : cb + 0x2000;
        }
        return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int compareCodePoints(const QString& a, const QString& b)
{
    return compareCodePoints(a.constData(), a.size(), b.constData(), b.size());
}

// Characters whose QString::toUpper is one character: ASCII, Latin-1 and
// Latin Extended-A (the Polish letters) except ß and ŉ, which grow.
inline bool hasSimpleUpper(char16_t c)
{
    return c < 0xDF || (c > 0xDF && c < 0x180 && c != 0x149);
}

// Compares upper(value) with an upper-cased literal without building the upper
// case of the value, except for the rare characters whose upper case grows.
// With prefix, returns 0 when the literal is a prefix of upper(value).
int compareUpper(const QString& value, const QString& upperLit, bool prefix)
{
    const qsizetype n = value.size();
    const qsizetype m = upperLit.size();
    const qsizetype k = std::min(n, m);
    const QChar* v = value.constData();
    const QChar* l = upperLit.constData();
    for (qsizetype i = 0; i < k; ++i) {
        const char16_t c = v[i].unicode();
        if (!hasSimpleUpper(c)) {
            const QString upper = value.toUpper();
            if (prefix) return upper.startsWith(upperLit) ? 0 : 1;
            return compareCodePoints(upper, upperLit);
        }
        const char16_t u = c < 0x80 ? ((c >= u'a' && c <= u'z') ? char16_t(c - 32) : c)
                                    : char16_t(QChar::toUpper(char32_t(c)));
        // u is below the surrogates, so unit order is code-point order here.
        if (u != l[i].unicode()) return u < l[i].unicode() ? -1 : 1;
    }
    if (n == m || (prefix && n > m)) return 0;
    return n < m ? -1 : 1;
}

bool apply(Op op, int c)
{
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Le:
        return c <= 0;
    case Op::Gt:
        return c > 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

const char* sqlOp(Op op)
{
    switch (op) {
    case Op::Eq:
        return " = ";
    case Op::Ne:
        return " <> ";
    case Op::Lt:
        return " < ";
    case Op::Le:
        return " <= ";
    case Op::Gt:
        return " > ";
    case Op::Ge:
        return " >= ";
    }
    return " = ";
}

// ---- literal conversions ----------------------------------------------------

qint64 dateKey(const QDate& d, const QTime& t)
{
    return d.toJulianDay() * kMsecsPerDay + t.msecsSinceStartOfDay();
}

// "dd-mm-yyyy" (the program's form), "yyyy-mm-dd", either with " hh:mm:ss".
bool parseDateLiteral(const QString& text, QDate& date, QTime& time)
{
    const QString s = text.trimmed();
    const QString datePart = s.section(u' ', 0, 0);
    const QString timePart = s.section(u' ', 1, -1, QString::SectionSkipEmpty);
    static const QString kDateForms[] = {QStringLiteral("d-M-yyyy"), QStringLiteral("yyyy-M-d")};
    date = QDate();
    for (const QString& form : kDateForms) {
        date = QDate::fromString(datePart, form);
        if (date.isValid()) break;
    }
    if (!date.isValid()) return false;
    time = QTime(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!time.isValid()) time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!time.isValid()) return false;
    }
    return true;
}

bool parseNumber(const QString& text, bool& isInteger, qint64& integer, double& real)
{
    const QString s = text.trimmed();
    bool ok = false;
    integer = s.toLongLong(&ok);
    if (ok) {
        isInteger = true;
        real = double(integer);
        return true;
    }
    real = s.toDouble(&ok);
    isInteger = false;
    return ok && std::isfinite(real);
}

bool parseLogical(const Comparison& c, bool& value)
{
    const QString s = c.text.trimmed().toUpper();
    if (s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("1"))
        value = true;
    else if (s == QLatin1String("F") || s == QLatin1String("FALSE") || s == QLatin1String("N") ||
             s == QLatin1String("0"))
        value = false;
    else
        return false;
    return true;
}

// ---- values as the dataset holds them -----------------------------------------

bool numberOf(const QVariant& v, bool& isInteger, qint64& integer, double& real)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
        integer = *static_cast<const int*>(v.constData());
        isInteger = true;
        return true;
    case QMetaType::LongLong:
        integer = *static_cast<const qlonglong*>(v.constData());
        isInteger = true;
        return true;
    case QMetaType::Double:
        real = *static_cast<const double*>(v.constData());
        isInteger = false;
        return true;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Bool:
        integer = v.toLongLong();
        isInteger = true;
        return true;
    default: {
        bool ok = false;
        real = v.toDouble(&ok);
        isInteger = false;
        return ok;
    }
    }
}

bool dateKeyOf(const QVariant& v, qint64& key)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        if (!dt.isValid()) return false;
        key = dateKey(dt.date(), dt.time());
        return true;
    }
    case QMetaType::QDate: {
        const QDate& d = *static_cast<const QDate*>(v.constData());
        if (!d.isValid()) return false;
        key = dateKey(d, QTime(0, 0));
        return true;
    }
    default: {
        const QDateTime dt = dateTimeFromStorage(v.toString());
        if (!dt.isValid()) return false;
        key = dateKey(dt.date(), dt.time());
        return true;
    }
    }
}

bool logicalOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return *static_cast<const bool*>(v.constData());
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        return s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
               s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    default:
        return v.toLongLong() != 0;
    }
}

bool isBlank(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

struct FilterExpression::Impl : Tree
{
    FilterOptions options;
    bool bound = false;

    [[noreturn]] void notBound() const
    {
        throw Error(QStringLiteral("Filtr \"%1\" nie został powiązany z polami zbioru danych").arg(text));
    }

    bool evalString(const Comparison& c, const QString& value) const
    {
        const bool ci = options.caseInsensitive;
        if (c.eval == Eval::StringPrefix) {
            // QString::startsWith is false for a null value even with an empty prefix.
            const bool starts =
                c.str.isEmpty() || (ci ? compareUpper(value, c.str, true) == 0 : value.startsWith(c.str));
            return c.op == Op::Eq ? starts : !starts;
        }
        return apply(c.op, ci ? compareUpper(value, c.str, false) : compareCodePoints(value, c.str));
    }

    bool evalComparison(const Comparison& c, const QVariant& v) const
    {
        switch (c.eval) {
        case Eval::StringCmp:
        case Eval::StringPrefix:
            if (isBlank(v)) return evalString(c, QString());
            if (v.metaType().id() == QMetaType::QString)
                return evalString(c, *static_cast<const QString*>(v.constData()));
            return evalString(c, v.toString());
        case Eval::NullTest:
            return c.op == Op::Eq ? isBlank(v) : (c.op == Op::Ne && !isBlank(v));
        case Eval::Number: {
            if (isBlank(v)) return false;
            bool isInt = false;
            qint64 i = 0;
            double d = 0;
            if (!numberOf(v, isInt, i, d)) return false;
            if (isInt && c.isInteger) return apply(c.op, threeWay(i, c.integer));
            return apply(c.op, threeWay(isInt ? double(i) : d, c.real));
        }
        case Eval::Date: {
            qint64 key = 0;
            if (isBlank(v) || !dateKeyOf(v, key)) return false;
            return apply(c.op, threeWay(key, c.integer));
        }
        case Eval::Logical:
            if (isBlank(v)) return false;
            return apply(c.op, threeWay(qint64(logicalOf(v)), c.integer));
        }
        return false;
    }

    // Recursion only per level of nesting (bounded by the parser); a chain is a loop.
    template <typename Getter> bool eval(int n, const Getter& get) const
    {
        const Node& node = nodes[n];
        switch (node.kind) {
        case Node::And:
        case Node::Or: {
            const bool stopOn = node.kind == Node::Or; // the value that decides the chain
            for (int i = node.first; i < node.first + node.count; ++i) {
                if (eval(operands[i], get) == stopOn) return stopOn;
            }
            return !stopOn;
        }
        case Node::Not:
            return !eval(node.arg, get);
        case Node::Cmp: {
            const Comparison& c = cmps[node.arg];
            return evalComparison(c, get(c.field));
        }
        }
        return false;
    }

    void bindComparison(Comparison& c, FieldType type);
    SqlPart sql(int n, bool underNot, const std::function<QString(const QString&)>& column) const;
    SqlPart chainSql(const Node& node, bool underNot,
                     const std::function<QString(const QString&)>& column) const;
    ComparisonSql comparisonSql(const Comparison& c, bool underNot,
                                const std::function<QString(const QString&)>& column) const;
};

// ---- parser -------------------------------------------------------------------

namespace {

class Parser
{
public:
    explicit Parser(Tree& d) : d_(d), s_(d.text) {}

    int parse()
    {
        skipBlanks();
        const int root = parseOr(0);
        skipBlanks();
        if (i_ < s_.size()) fail(i_, QStringLiteral("nieoczekiwany tekst po końcu wyrażenia"));
        return root;
    }

private:
    [[noreturn]] void fail(qsizetype at, const QString& what) const
    {
        throw Error(QStringLiteral("Błąd składni w filtrze \"%1\" (znak %2): %3")
                        .arg(s_, QString::number(at + 1), what));
    }

    void skipBlanks()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }

    static bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    // The keyword at the current place (and, or, not, null), whole words only.
    bool atKeyword(QLatin1String word) const
    {
        const qsizetype n = word.size();
        if (i_ + n > s_.size() || QStringView(s_).mid(i_, n).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        return i_ + n == s_.size() || !isNameChar(s_[i_ + n]);
    }

    int addNode(Node::Kind kind, int arg)
    {
        d_.nodes.push_back(Node{kind, arg, 0, 0});
        return int(d_.nodes.size()) - 1;
    }

    // One node for the whole chain; an operand of the same kind ("(a or b) or c")
    // gives its operands to it.
    int addChain(Node::Kind kind, const std::vector<int>& terms)
    {
        if (terms.size() == 1) return terms.front();
        Node node{kind, -1, int(d_.operands.size()), 0};
        for (int t : terms) {
            const Node& term = d_.nodes[size_t(t)];
            if (term.kind == kind) {
                for (int i = term.first; i < term.first + term.count; ++i)
                    d_.operands.push_back(d_.operands[size_t(i)]);
            } else {
                d_.operands.push_back(t);
            }
        }
        node.count = int(d_.operands.size()) - node.first;
        d_.nodes.push_back(node);
        return int(d_.nodes.size()) - 1;
    }

    int parseOr(int depth)
    {
        std::vector<int> terms{parseAnd(depth)};
        for (;;) {
            skipBlanks();
            if (!atKeyword(QLatin1String("or"))) return addChain(Node::Or, terms);
            i_ += 2;
            terms.push_back(parseAnd(depth));
        }
    }

    int parseAnd(int depth)
    {
        std::vector<int> terms{parseNot(depth)};
        for (;;) {
            skipBlanks();
            if (!atKeyword(QLatin1String("and"))) return addChain(Node::And, terms);
            i_ += 3;
            terms.push_back(parseNot(depth));
        }
    }

    int parseNot(int depth)
    {
        skipBlanks();
        if (depth >= kMaxDepth && i_ < s_.size() && (s_[i_] == u'(' || atKeyword(QLatin1String("not"))))
            fail(i_, QStringLiteral("zbyt głębokie zagnieżdżenie (więcej niż %1 poziomów)").arg(kMaxDepth));
        if (atKeyword(QLatin1String("not"))) {
            i_ += 3;
            return addNode(Node::Not, parseNot(depth + 1));
        }
        if (i_ < s_.size() && s_[i_] == u'(') {
            ++i_;
            const int inner = parseOr(depth + 1);
            skipBlanks();
            if (i_ >= s_.size() || s_[i_] != u')') fail(i_, QStringLiteral("oczekiwano ')'"));
            ++i_;
            return inner;
        }
        return parseComparison();
    }

    int parseComparison()
    {
        Comparison c;
        c.field = fieldIndex(parseFieldName());
        skipBlanks();
        c.op = parseOperator();
        skipBlanks();
        c.pos = int(i_) + 1;
        parseValue(c);
        d_.cmps.push_back(std::move(c));
        return addNode(Node::Cmp, int(d_.cmps.size()) - 1);
    }

    QString parseFieldName()
    {
        if (i_ < s_.size() && s_[i_] == u'[') {
            const qsizetype close = s_.indexOf(u']', i_ + 1);
            if (close < 0) fail(i_, QStringLiteral("brak ']' po nazwie pola"));
            const QString name = s_.mid(i_ + 1, close - i_ - 1).trimmed();
            if (name.isEmpty()) fail(i_, QStringLiteral("pusta nazwa pola"));
            i_ = close + 1;
            return name;
        }
        if (i_ >= s_.size() || !isNameStart(s_[i_]) || atKeyword(QLatin1String("and")) ||
            atKeyword(QLatin1String("or")) || atKeyword(QLatin1String("null")))
            fail(i_, QStringLiteral("oczekiwano nazwy pola"));
        const qsizetype start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_]))
            ++i_;
        return s_.mid(start, i_ - start);
    }

    int fieldIndex(const QString& name)
    {
        for (int k = 0; k < d_.names.size(); ++k) {
            if (d_.names[k].compare(name, Qt::CaseInsensitive) == 0) return k;
        }
        d_.names.append(name);
        return int(d_.names.size()) - 1;
    }

    Op parseOperator()
    {
        const QChar c = i_ < s_.size() ? s_[i_] : QChar();
        const QChar next = i_ + 1 < s_.size() ? s_[i_ + 1] : QChar();
        if (c == u'=') {
            ++i_;
            return Op::Eq;
        }
        if (c == u'!' && next == u'=') {
            i_ += 2;
            return Op::Ne;
        }
        if (c == u'<') {
            if (next == u'>' || next == u'=') {
                i_ += 2;
                return next == u'>' ? Op::Ne : Op::Le;
            }
            ++i_;
            return Op::Lt;
        }
        if (c == u'>') {
            if (next == u'=') {
                i_ += 2;
                return Op::Ge;
            }
            ++i_;
            return Op::Gt;
        }
        fail(i_, QStringLiteral("oczekiwano operatora porównania"));
    }

    bool isDigitAt(qsizetype k) const { return k < s_.size() && s_[k].isDigit(); }

    qsizetype digitsFrom(qsizetype k) const
    {
        qsizetype n = 0;
        while (isDigitAt(k + n))
            ++n;
        return n;
    }

    // A bare date "31-12-2024" or "2024-12-31": the program pastes its short
    // date form into filters without quotes.
    bool tryBareDate(Comparison& c)
    {
        const qsizetype a = digitsFrom(i_);
        if (i_ + a >= s_.size() || s_[i_ + a] != u'-') return false;
        const qsizetype b = digitsFrom(i_ + a + 1);
        if (b < 1 || b > 2 || i_ + a + 1 + b >= s_.size() || s_[i_ + a + 1 + b] != u'-') return false;
        const qsizetype e = digitsFrom(i_ + a + b + 2);
        const bool dayFirst = a >= 1 && a <= 2 && e == 4;
        const bool yearFirst = a == 4 && e >= 1 && e <= 2;
        if (!dayFirst && !yearFirst) return false;
        const qsizetype end = i_ + a + b + 2 + e;
        if (end < s_.size() && (isNameChar(s_[end]) || s_[end] == u'.' || s_[end] == u'-')) return false;
        c.lit = Lit::BareDate;
        c.text = s_.mid(i_, end - i_);
        i_ = end;
        return true;
    }

    void parseValue(Comparison& c)
    {
        if (i_ >= s_.size()) fail(i_, QStringLiteral("oczekiwano wartości"));
        const QChar ch = s_[i_];
        if (ch == u'\'') {
            QString text;
            for (qsizetype k = i_ + 1;; ++k) {
                if (k >= s_.size()) fail(i_, QStringLiteral("brak apostrofu zamykającego tekst"));
                if (s_[k] == u'\'') {
                    if (k + 1 < s_.size() && s_[k + 1] == u'\'') {
                        text += u'\'';
                        ++k;
                        continue;
                    }
                    i_ = k + 1;
                    break;
                }
                text += s_[k];
            }
            c.lit = Lit::String;
            c.text = text;
            return;
        }
        if (ch.isDigit() && tryBareDate(c)) return;
        if (ch.isDigit() || (ch == u'-' && isDigitAt(i_ + 1))) {
            const qsizetype start = i_;
            if (ch == u'-') ++i_;
            i_ += digitsFrom(i_);
            if (i_ < s_.size() && s_[i_] == u'.' && isDigitAt(i_ + 1)) {
                ++i_;
                i_ += digitsFrom(i_);
            }
            if (i_ < s_.size() && (isNameChar(s_[i_]) || s_[i_] == u'.'))
                fail(i_, QStringLiteral("niepoprawna liczba"));
            c.lit = Lit::Number;
            c.text = s_.mid(start, i_ - start);
            return;
        }
        if (atKeyword(QLatin1String("null"))) {
            i_ += 4;
            c.lit = Lit::Null;
            return;
        }
        if (isNameStart(ch) || ch == u'[') fail(i_, QStringLiteral("oczekiwano wartości, nie nazwy pola"));
        fail(i_, QStringLiteral("oczekiwano wartości"));
    }

    Tree& d_;
    const QString& s_;
    qsizetype i_ = 0;
};

} // namespace

// ---- bind -------------------------------------------------------------------

void FilterExpression::Impl::bindComparison(Comparison& c, FieldType type)
{
    const QString& field = names[c.field];
    auto bad = [&]() {
        const QString shown = c.lit == Lit::String ? u'\'' + c.text + u'\'' : c.text;
        throw Error(QStringLiteral("Wartość %1 nie pasuje do pola \"%2\" w filtrze \"%3\" (znak %4)")
                        .arg(shown, field, text, QString::number(c.pos)));
    };
    c.type = type;
    c.sqlValue = QVariant();
    if (isStringType(type)) {
        // NULL, '' and a blank field are all the empty string.
        c.str = c.lit == Lit::Null ? QString() : c.text;
        c.eval = Eval::StringCmp;
        const bool partial = c.lit == Lit::String && !options.noPartialCompare && c.str.endsWith(u'*') &&
                             (c.op == Op::Eq || c.op == Op::Ne);
        if (partial) {
            c.str.chop(1);
            c.eval = Eval::StringPrefix;
        }
        if (options.caseInsensitive) c.str = c.str.toUpper();
        c.prefixChars = int(c.str.toUcs4().size());
        // A null QString would be bound as NULL; '' must stay ''.
        c.sqlValue = c.str.isNull() ? QVariant(QStringLiteral("")) : QVariant(c.str);
        return;
    }
    if (c.lit == Lit::Null || (c.lit == Lit::String && c.text.isEmpty())) {
        c.eval = Eval::NullTest;
        return;
    }
    if (isNumericType(type)) {
        if (c.lit == Lit::BareDate || !parseNumber(c.text, c.isInteger, c.integer, c.real)) bad();
        c.eval = Eval::Number;
        c.sqlValue = c.isInteger ? QVariant(c.integer) : QVariant(c.real);
        return;
    }
    if (isDateType(type)) {
        QDate date;
        QTime time;
        if (c.lit == Lit::Number || !parseDateLiteral(c.text, date, time)) bad();
        c.eval = Eval::Date;
        c.integer = dateKey(date, time);
        c.sqlValue = dateTimeToStorage(QDateTime(date, time));
        return;
    }
    if (type == FieldType::Logical) {
        bool value = false;
        if (c.lit == Lit::BareDate || !parseLogical(c, value)) bad();
        c.eval = Eval::Logical;
        c.integer = value ? 1 : 0;
        c.sqlValue = c.integer;
        return;
    }
    throw Error(QStringLiteral("Pole \"%1\" nie może być użyte w filtrze \"%2\"").arg(field, text));
}

// ---- SQL ----------------------------------------------------------------------

// Rows must come out exactly as matches() picks them. Under a NOT a comparison
// with a NULL column must give 0 rather than NULL, so there every term is
// written to be never NULL; elsewhere NULL and 0 reject alike and the plain
// column is kept, which lets SQLite use an index.
ComparisonSql
FilterExpression::Impl::comparisonSql(const Comparison& c, bool underNot,
                                      const std::function<QString(const QString&)>& column) const
{
    const QString col = column(names[c.field]);
    ComparisonSql out;
    switch (c.eval) {
    case Eval::StringCmp:
    case Eval::StringPrefix: {
        // A NULL column stands for ''; where '' would pass, spell it out.
        const bool blankPasses = evalString(c, QString());
        out.lhs = col;
        if (blankPasses || underNot) {
            out.lhs = QStringLiteral("IFNULL(%1,'')").arg(out.lhs);
            ++out.functions;
        }
        if (options.caseInsensitive) {
            out.lhs = QStringLiteral("upper(%1)").arg(out.lhs);
            ++out.functions;
        }
        if (c.eval == Eval::StringPrefix) {
            if (c.prefixChars == 0) out.constant = c.op == Op::Eq ? QStringLiteral("1") : QStringLiteral("0");
            out.lhs = QStringLiteral("substr(%1,1,%2)").arg(out.lhs).arg(c.prefixChars);
            ++out.functions;
        }
        return out;
    }
    case Eval::NullTest:
        out.constant = c.op == Op::Eq   ? col + QLatin1String(" IS NULL")
                       : c.op == Op::Ne ? col + QLatin1String(" IS NOT NULL")
                                        : QStringLiteral("0");
        return out;
    case Eval::Number:
    case Eval::Date:
    case Eval::Logical:
        out.lhs = col;
        if (underNot) out.guardColumn = col;
        return out;
    }
    out.constant = QStringLiteral("0");
    return out;
}

namespace {

// `lhs op ?`, or `lhs IN (?, …)` / `lhs NOT IN (?, …)` for several values.
SqlPart writeComparison(const ComparisonSql& c, const char* op, const char* listOp, QVariantList values)
{
    SqlPart part;
    part.nesting = c.functions;
    part.height = 2 + c.functions;
    if (values.size() == 1) {
        part.text = c.lhs + QLatin1String(op) + u'?';
    } else {
        QString marks;
        marks.reserve(values.size() * 2);
        for (qsizetype i = 0; i < values.size(); ++i)
            marks += i ? QLatin1String(",?") : QLatin1String("?");
        part.text = c.lhs + QLatin1String(listOp) + u'(' + marks + u')';
        part.nesting += 1;
    }
    if (!c.guardColumn.isEmpty()) {
        part.text = u'(' + c.guardColumn + QLatin1String(" IS NOT NULL AND ") + part.text + u')';
        part.nesting += 1;
        part.height += 1;
    }
    part.binds = std::move(values);
    return part;
}

} // namespace

SqlPart FilterExpression::Impl::chainSql(const Node& node, bool underNot,
                                         const std::function<QString(const QString&)>& column) const
{
    const bool isOr = node.kind == Node::Or;
    const QLatin1String op = isOr ? QLatin1String(" OR ") : QLatin1String(" AND ");
    // Equalities joined by or (inequalities by and) on the same column expression
    // become one IN (NOT IN) list: a chain built from a list of ids costs the
    // engine one term instead of thousands.
    const Op listed = isOr ? Op::Eq : Op::Ne;
    std::vector<SqlPart> parts;
    QHash<QString, size_t> listAt; // the list of a column expression: its place in parts
    std::vector<std::pair<ComparisonSql, QVariantList>> lists;
    std::vector<int> listOfPart; // -1, or the list a part stands for
    for (int i = node.first; i < node.first + node.count; ++i) {
        const Node& operand = nodes[size_t(operands[size_t(i)])];
        if (operand.kind == Node::Cmp) {
            const Comparison& c = cmps[size_t(operand.arg)];
            const ComparisonSql written = comparisonSql(c, underNot, column);
            if (written.constant.isEmpty() && c.op == listed && c.eval != Eval::StringPrefix) {
                const QString key = written.lhs + u'|' + written.guardColumn;
                const auto found = listAt.constFind(key);
                if (found != listAt.constEnd()) {
                    lists[size_t(listOfPart[*found])].second.append(c.sqlValue);
                    continue;
                }
                listAt.insert(key, parts.size());
                listOfPart.push_back(int(lists.size()));
                lists.push_back({written, {c.sqlValue}});
                parts.emplace_back();
                continue;
            }
        }
        listOfPart.push_back(-1);
        parts.push_back(sql(operands[size_t(i)], underNot, column));
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        if (listOfPart[p] < 0) continue;
        auto& [written, values] = lists[size_t(listOfPart[p])];
        parts[p] = writeComparison(written, sqlOp(listed), isOr ? " IN " : " NOT IN ", std::move(values));
    }
    // Groups of kSqlGroup, one inside another, until one group is left.
    do {
        std::vector<SqlPart> groups;
        for (size_t at = 0; at < parts.size(); at += kSqlGroup) {
            const size_t end = std::min(parts.size(), at + kSqlGroup);
            SqlPart group{QStringLiteral("("), {}, 0, 0, 0};
            for (size_t i = at; i < end; ++i) {
                if (i > at) group.text += op;
                group.text += parts[i].text;
                group.binds += parts[i].binds;
                // In the engine's left-deep chain the i-th operand sits end - i levels down.
                group.height = std::max(group.height, parts[i].height + int(end - i));
                group.nesting = std::max(group.nesting, parts[i].nesting + 1);
                group.terms += parts[i].terms;
            }
            group.text += u')';
            groups.push_back(std::move(group));
        }
        parts = std::move(groups);
    } while (parts.size() > 1);
    return std::move(parts.front());
}

SqlPart FilterExpression::Impl::sql(int n, bool underNot,
                                    const std::function<QString(const QString&)>& column) const
{
    const Node& node = nodes[size_t(n)];
    switch (node.kind) {
    case Node::And:
    case Node::Or:
        return chainSql(node, underNot, column);
    case Node::Not: {
        SqlPart inner = sql(node.arg, true, column);
        inner.text = QLatin1String("NOT (") + inner.text + u')';
        inner.height += 1;
        inner.nesting += 1;
        return inner;
    }
    case Node::Cmp: {
        const Comparison& c = cmps[size_t(node.arg)];
        const ComparisonSql written = comparisonSql(c, underNot, column);
        if (!written.constant.isEmpty()) return SqlPart{written.constant, {}, 2, 0, 1};
        return writeComparison(written, sqlOp(c.op), nullptr, {c.sqlValue});
    }
    }
    return SqlPart{QStringLiteral("0"), {}, 1, 0, 1};
}

// ---- FilterExpression ----------------------------------------------------------

FilterExpression::FilterExpression() : d(std::make_unique<Impl>()) {}
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text, FilterOptions options)
{
    FilterExpression e;
    e.d->text = text;
    e.d->options = options;
    if (!text.trimmed().isEmpty()) {
        Parser parser(*e.d);
        e.d->root = parser.parse();
    }
    return e;
}

bool FilterExpression::isEmpty() const
{
    return !d || d->root < 0;
}

const QString& FilterExpression::text() const
{
    static const QString kNone;
    return d ? d->text : kNone; // a moved-from expression reads as empty
}

QStringList FilterExpression::fieldNames() const
{
    return d ? d->names : QStringList();
}

void FilterExpression::bind(const TypeGetter& types)
{
    if (!d) d = std::make_unique<Impl>();
    d->bound = false;
    std::vector<FieldType> fieldTypes(d->names.size());
    for (int k = 0; k < d->names.size(); ++k) {
        if (!types(d->names[k], fieldTypes[k]))
            throw Error(QStringLiteral("Nieznane pole \"%1\" w filtrze \"%2\"").arg(d->names[k], d->text));
    }
    for (Comparison& c : d->cmps)
        d->bindComparison(c, fieldTypes[c.field]);
    d->bound = true;
}

bool FilterExpression::matches(const ValueGetter& value) const
{
    if (isEmpty()) return true;
    if (!d->bound) d->notBound();
    return d->eval(d->root, [&](int field) { return value(d->names[field]); });
}

bool FilterExpression::matchesIndexed(const IndexedValueGetter& value) const
{
    if (isEmpty()) return true;
    if (!d->bound) d->notBound();
    return d->eval(d->root, value);
}

QString FilterExpression::toSql(QVariantList& binds,
                                const std::function<QString(const QString& field)>& column) const
{
    if (isEmpty()) return QStringLiteral("1");
    if (!d->bound) d->notBound();
    SqlPart part = d->sql(d->root, false, column);
    if (part.height > kMaxSqlHeight || part.nesting > kMaxSqlNesting || part.terms > kMaxSqlTerms)
        throw Error(QStringLiteral("Filtr \"%1\" jest zbyt złożony, aby go zapisać w SQL").arg(d->text));
    binds += part.binds;
    return part.text;
}

} // namespace db
