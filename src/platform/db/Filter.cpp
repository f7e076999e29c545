// Dataset filter expressions: a small parser into a tree of comparisons, a
// bind step that turns every literal into the form of its field once, and two
// evaluators that must agree row for row: one over the values a dataset holds
// in memory (run on every row of a scan, so it builds no strings) and one that
// writes the same predicate as an SQLite condition with bound values.
#include "platform/db/Filter.h"

#include "platform/db/Error.h"

#include <QDate>
#include <QDateTime>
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
constexpr int kMaxDepth = 200;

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

struct Node
{
    enum Kind { And, Or, Not, Cmp } kind;
    int left = -1;  // And/Or/Not operand, or the comparison index
    int right = -1; // And/Or
};

// What the parser produces: the field names, the comparisons and the tree.
struct Tree
{
    QString text;
    QStringList names; // each field once, as first written
    std::vector<Comparison> cmps;
    std::vector<Node> nodes;
    int root = -1;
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

    template <typename Getter> bool eval(int n, const Getter& get) const
    {
        const Node& node = nodes[n];
        switch (node.kind) {
        case Node::And:
            return eval(node.left, get) && eval(node.right, get);
        case Node::Or:
            return eval(node.left, get) || eval(node.right, get);
        case Node::Not:
            return !eval(node.left, get);
        case Node::Cmp: {
            const Comparison& c = cmps[node.left];
            return evalComparison(c, get(c.field));
        }
        }
        return false;
    }

    void bindComparison(Comparison& c, FieldType type);
    QString sql(int n, bool underNot, QVariantList& binds,
                const std::function<QString(const QString&)>& column) const;
    QString comparisonSql(const Comparison& c, bool underNot, QVariantList& binds,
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

    int addNode(Node::Kind kind, int left, int right = -1)
    {
        d_.nodes.push_back(Node{kind, left, right});
        return int(d_.nodes.size()) - 1;
    }

    int parseOr(int depth)
    {
        int left = parseAnd(depth);
        for (;;) {
            skipBlanks();
            if (!atKeyword(QLatin1String("or"))) return left;
            i_ += 2;
            left = addNode(Node::Or, left, parseAnd(depth));
        }
    }

    int parseAnd(int depth)
    {
        int left = parseNot(depth);
        for (;;) {
            skipBlanks();
            if (!atKeyword(QLatin1String("and"))) return left;
            i_ += 3;
            left = addNode(Node::And, left, parseNot(depth));
        }
    }

    int parseNot(int depth)
    {
        if (depth > kMaxDepth) fail(i_, QStringLiteral("zbyt głębokie zagnieżdżenie"));
        skipBlanks();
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
QString FilterExpression::Impl::comparisonSql(const Comparison& c, bool underNot, QVariantList& binds,
                                              const std::function<QString(const QString&)>& column) const
{
    const QString col = column(names[c.field]);
    auto bound = [&](const QString& lhs) -> QString {
        binds.append(c.sqlValue);
        return lhs + QLatin1String(sqlOp(c.op)) + u'?';
    };
    switch (c.eval) {
    case Eval::StringCmp:
    case Eval::StringPrefix: {
        // A NULL column stands for ''; where '' would pass, spell it out.
        const bool blankPasses = evalString(c, QString());
        QString lhs = (blankPasses || underNot) ? QStringLiteral("IFNULL(%1,'')").arg(col) : col;
        if (options.caseInsensitive) lhs = QStringLiteral("upper(%1)").arg(lhs);
        if (c.eval == Eval::StringPrefix) {
            if (c.prefixChars == 0) return c.op == Op::Eq ? QStringLiteral("1") : QStringLiteral("0");
            lhs = QStringLiteral("substr(%1,1,%2)").arg(lhs).arg(c.prefixChars);
        }
        return bound(lhs);
    }
    case Eval::NullTest:
        if (c.op == Op::Eq) return col + QLatin1String(" IS NULL");
        if (c.op == Op::Ne) return col + QLatin1String(" IS NOT NULL");
        return QStringLiteral("0");
    case Eval::Number:
    case Eval::Date:
    case Eval::Logical:
        if (underNot) return u'(' + col + QLatin1String(" IS NOT NULL AND ") + bound(col) + u')';
        return bound(col);
    }
    return QStringLiteral("0");
}

QString FilterExpression::Impl::sql(int n, bool underNot, QVariantList& binds,
                                    const std::function<QString(const QString&)>& column) const
{
    const Node& node = nodes[n];
    switch (node.kind) {
    case Node::And:
    case Node::Or: {
        const QString a = sql(node.left, underNot, binds, column);
        const QString b = sql(node.right, underNot, binds, column);
        return u'(' + a + (node.kind == Node::And ? QLatin1String(" AND ") : QLatin1String(" OR ")) + b +
               u')';
    }
    case Node::Not:
        return QLatin1String("NOT (") + sql(node.left, true, binds, column) + u')';
    case Node::Cmp:
        return comparisonSql(cmps[node.left], underNot, binds, column);
    }
    return QStringLiteral("0");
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
    return d->sql(d->root, false, binds, column);
}

} // namespace db
