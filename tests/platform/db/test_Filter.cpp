// Filter expressions: what each form the program writes selects, the messages
// of bad expressions, and that the SQL form picks exactly the rows that the
// in-memory test picks, on a real SQLite table holding the rows as the data
// layer stores them (blank strings as NULL, dates as text, logicals as 0/1).
#include "platform/db/Error.h"
#include "platform/db/Filter.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>

#include <map>
#include <vector>

using db::FieldType;
using db::FilterExpression;
using db::FilterOptions;

namespace {

// The position of an entry in kFields doubles as the column number everywhere below: inputRows()
// lists its values in this order, and the fixture binds value i as parameter i + 1 of the INSERT.
// Adding or moving a field means changing the rows, the CREATE TABLE and the number of question
// marks together.
struct FieldSpec
{
    const char* name;
    FieldType type;
};

const FieldSpec kFields[] = {
    {"ID", FieldType::Integer}, {"KONTO", FieldType::String},  {"NAZWA", FieldType::String},
    {"TYP", FieldType::String}, {"ZNAK", FieldType::SmallInt}, {"KWOTA", FieldType::Money},
    {"DATA", FieldType::Date},  {"CZAS", FieldType::DateTime}, {"AKT", FieldType::Logical},
};

// Text that does not fit the pattern gives an invalid QDateTime with no error raised, so a
// mistyped row would show up as wrong ids further on, not here.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// An invalid QVariant, which marks a value as absent whatever the type of its column. It differs
// from t(""), which is a present but empty string and takes another path through stored().
const QVariant null;

// The literals hold Polish letters as UTF-8, so they need fromUtf8; fromLatin1 would turn each
// such letter into two wrong characters, and the byte order and case tests would compare garbage.
QVariant t(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The rows as a program would set them; KONTO and NAZWA blanks are NULL except
// row 6's NAZWA, stored as '' (as a key part would be).
std::vector<std::vector<QVariant>> inputRows()
{
    return {
        {1, t("201"), t("Łódź"), t("A"), 1, 85.5, day("2024-01-31"), at("2024-01-31 10:00:00"), true},
        {2, t("201-1"), t("łódź"), t("P"), -1, 209.0, day("2024-02-01"), at("2024-01-31 00:00:00"), false},
        {3, t("2010"), t("Kraków"), t("a"), 3, 0.0, null, null, null},
        {4, t("202"), null, t("S"), null, null, day("2024-01-30"), at("2024-02-01 23:59:59"), true},
        {5, null, t("O'Brien"), null, 86, -0.5, day("2024-01-31"), at("2024-01-30 12:00:00"), false},
        {6, t("20"), t(""), t("10"), 209, 1000000.25, day("2023-12-31"), at("2023-12-31 23:59:59"), true},
        {7, t("201*"), t("straße"), t("1"), 0, 85.5, day("2024-02-29"), at("2024-02-01 00:00:00"), false},
    };
}

// The lookup that bind() calls for the fields of an expression. Case is ignored so that "typ" and
// "id" resolve. For an unknown name it returns false and leaves type untouched, which bind() must
// turn into an error.
bool typeOf(const QString& name, FieldType& type)
{
    for (const FieldSpec& f : kFields) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            type = f.type;
            return true;
        }
    }
    return false;
}

// Gives the index of a field in a row, or -1 for an unknown name. Callers cast it to size_t and
// use at(), so -1 becomes a huge index and throws instead of reading outside the row.
int fieldPos(const QString& name)
{
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        if (name.compare(QLatin1String(kFields[i].name), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Stored form of a value, keeping '' where the row says ''.
QVariant stored(FieldType type, const QVariant& v)
{
    // This has to come before toStorage, which would store the blank as NULL. It keeps row 6's
    // NAZWA as '' beside row 4's NULL, so that NAZWA='' can be shown to select both, "4,6". An
    // absent value is not a QString and falls through to toStorage.
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()) return QStringLiteral("");
    return db::toStorage(type, v);
}

// Each row as a dataset holds it in memory: read back from its stored form.
std::vector<std::vector<QVariant>> memoryRows()
{
    // The detour through the stored form matters: the in-memory test then sees what a dataset
    // would have read from the table, so a difference from the SQL result comes from the filter
    // and not from differing input.
    std::vector<std::vector<QVariant>> rows;
    for (const auto& in : inputRows()) {
        std::vector<QVariant> row;
        for (size_t i = 0; i < in.size(); ++i)
            row.push_back(db::fromStorage(kFields[i].type, stored(kFields[i].type, in[i])));
        rows.push_back(row);
    }
    return rows;
}

// Parses and binds in one go, since matches() refuses an expression that was not bound. Errors of
// either step leave as exceptions, which fail the calling test.
FilterExpression bound(const QString& text, FilterOptions options = {})
{
    FilterExpression e = FilterExpression::parse(text, options);
    e.bind(typeOf);
    return e;
}

// Runs the expression over the rows in memory and joins the ids that pass, as in "1,3". Both ways
// of fetching values, by field name and by index, are tried on each row and must agree.
std::string idsMatching(const FilterExpression& e)
{
    QStringList ids;
    for (const auto& row : memoryRows()) {
        const bool byName = e.matches([&](const QString& f) { return row.at(size_t(fieldPos(f))); });
        const QStringList names = e.fieldNames();
        // The index counts the expression's own field names, not the columns of the row, so it is
        // mapped back through the name. With names IDs "TYP", "ZNAK", index 1 means ZNAK, which is
        // column 4 of the row.
        const bool byIndex = e.matchesIndexed([&](int i) { return row.at(size_t(fieldPos(names.at(i)))); });
        EXPECT_EQ(byName, byIndex) << "row " << row[0].toInt();
        if (byName) ids << row[0].toString();
    }
    return ids.join(u',').toStdString();
}

// The first flag makes string compares ignore case, the second switches off the prefix match on a
// trailing '*'. With both false, compares are byte-wise and '201*' after '=' is a prefix.
constexpr FilterOptions kPlain{};
constexpr FilterOptions kCaseless{true, false};
constexpr FilterOptions kNoPartial{false, true};
constexpr FilterOptions kCaselessNoPartial{true, true};

// One entry serves two tests, which evaluate it in memory and as SQL, so an expected result added
// here has to hold for both. For instance ZNAK<>1 leaves out row 4, whose ZNAK is null, while not
// ZNAK=1 includes it.
struct Case
{
    const char* text;
    FilterOptions options;
    // Compared as text, so the order and the commas count. An empty string means that no row
    // passes.
    const char* ids; // rows selected, in ID order
};

// Forms the program writes, then the edges of each field type.
const Case kCases[] = {
    // blank text
    {"", kPlain, "1,2,3,4,5,6,7"},
    {"   ", kPlain, "1,2,3,4,5,6,7"},
    // strings, byte-wise
    {"TYP='A'", kPlain, "1"},
    {"typ = 'a'", kPlain, "3"},
    {"[TYP]='A'", kPlain, "1"},
    {"TYP<>'A'", kPlain, "2,3,4,5,6,7"},
    {"TYP != 'A'", kPlain, "2,3,4,5,6,7"},
    {"TYP=''", kPlain, "5"},
    {"TYP=NULL", kPlain, "5"},
    {"TYP<>null", kPlain, "1,2,3,4,6,7"},
    {"NAZWA=''", kPlain, "4,6"},
    {"NAZWA<>''", kPlain, "1,2,3,5,7"},
    {"NAZWA='O''Brien'", kPlain, "5"},
    {"NAZWA='łódź'", kPlain, "2"},
    {"NAZWA='ŁÓDŹ'", kPlain, ""},
    {"NAZWA>'Z'", kPlain, "1,2,7"},
    {"NAZWA<='Kraków'", kPlain, "3,4,6"},
    {"TYP = 10", kPlain, "6"},
    {"TYP=1", kPlain, "7"},
    {"KONTO>'201'", kPlain, "2,3,4,7"},
    {"KONTO >= '201-1' and KONTO <= '2010'", kPlain, "2,3"},
    // case-insensitive, on QString::toUpper (Polish letters, ß grows to SS)
    {"TYP='A'", kCaseless, "1,3"},
    {"NAZWA='ŁÓDŹ'", kCaseless, "1,2"},
    {"NAZWA='STRASSE'", kCaseless, "7"},
    {"NAZWA<'l'", kCaseless, "3,4,6"},
    {"NAZWA=''", kCaseless, "4,6"},
    // partial compare: a trailing '*' with '=' is a prefix match
    {"KONTO = '201*'", kPlain, "1,2,3,7"},
    {"KONTO = '201*'", kNoPartial, "7"},
    {"KONTO <> '201*'", kPlain, "4,5,6"},
    {"KONTO <> '201*'", kNoPartial, "1,2,3,4,5,6"},
    {"KONTO = '*'", kPlain, "1,2,3,4,5,6,7"},
    {"KONTO > '201*'", kPlain, "2,3,4"},
    {"NAZWA='ŁÓ*'", kCaseless, "1,2"},
    {"NAZWA='STRAS*'", kCaseless, "7"},
    {"NAZWA='ŁÓ*'", kCaselessNoPartial, ""},
    {"not KONTO='201*'", kPlain, "4,5,6"},
    // numbers
    {"ZNAK=1", kPlain, "1"},
    {"ZNAK=-1", kPlain, "2"},
    {"ZNAK>85 and ZNAK<=209", kPlain, "5,6"},
    {"ZNAK<>1", kPlain, "2,3,5,6,7"},
    {"ZNAK=NULL", kPlain, "4"},
    {"ZNAK=''", kPlain, "4"},
    {"ZNAK<>NULL", kPlain, "1,2,3,5,6,7"},
    {"ZNAK<NULL", kPlain, ""},
    {"ZNAK='3'", kPlain, "3"},
    {"ZNAK>=2.5", kPlain, "3,5,6"},
    {"KWOTA=85.5", kPlain, "1,7"},
    {"KWOTA=209", kPlain, "2"},
    {"KWOTA<0", kPlain, "5"},
    {"KWOTA>=209", kPlain, "2,6"},
    {"KWOTA = 1000000.25", kPlain, "6"},
    {"id=-1", kPlain, ""},
    {"(id=1) or (id=3)", kPlain, "1,3"},
    // dates: a date means midnight, also against a date-time on the boundary day
    {"DATA='31-01-2024'", kPlain, "1,5"},
    {"(ZNAK=1) and (DATA='31-01-2024')", kPlain, "1"},
    {"DATA<='2024-01-31'", kPlain, "1,4,5,6"},
    {"DATA>31-01-2024", kPlain, "2,7"},
    {"DATA=NULL", kPlain, "3"},
    {"DATA<>'31-01-2024'", kPlain, "2,4,6,7"},
    {"DATA='29-02-2024'", kPlain, "7"},
    {"CZAS<='31-01-2024'", kPlain, "2,5,6"},
    {"CZAS>='31-01-2024' and CZAS<'01-02-2024'", kPlain, "1,2"},
    {"(CZAS<=31-01-2024) and (CZAS>=01-01-2024)", kPlain, "2,5"},
    {"CZAS='2024-01-31 10:00:00'", kPlain, "1"},
    {"CZAS>'2024-02-01 23:59:58'", kPlain, "4"},
    // logicals
    {"AKT='T'", kPlain, "1,4,6"},
    {"AKT='true'", kPlain, "1,4,6"},
    {"AKT=1", kPlain, "1,4,6"},
    {"AKT='F'", kPlain, "2,5,7"},
    {"AKT='N'", kPlain, "2,5,7"},
    {"AKT<>'T'", kPlain, "2,5,7"},
    {"AKT<'T'", kPlain, "2,5,7"},
    {"AKT=NULL", kPlain, "3"},
    // and / or / not: not binds tightest, then and, then or
    {"TYP='P' and ZNAK=1 or TYP='A'", kPlain, "1"},
    {"TYP='P' and (ZNAK=1 or TYP='A')", kPlain, ""},
    {"TYP='A' OR TYP='P' AnD ZNAK=-1", kPlain, "1,2"},
    {"(TYP='A' or TYP='P') and ZNAK=-1", kPlain, "2"},
    {"not TYP='A' and ZNAK=1", kPlain, ""},
    {"not (TYP='A' and ZNAK=1)", kPlain, "2,3,4,5,6,7"},
    {"NOT not TYP='A'", kPlain, "1"},
    {"((TYP='S')) and (ZNAK=NULL) and (KONTO<>'S')", kPlain, "4"},
    // not over nulls: a null number fails every comparison, so its negation passes
    {"not ZNAK=1", kPlain, "2,3,4,5,6,7"},
    {"not (ZNAK<>1)", kPlain, "1,4"},
    {"not (DATA>='2024-01-31' or AKT='T')", kPlain, "3"},
    {"not (NAZWA>'Z')", kPlain, "3,4,5,6"},
    {"not NAZWA='Kraków'", kCaseless, "1,2,4,5,6,7"},
};

// Passed to toSql() to write a field as an SQL column. The double quotes make it an identifier in
// SQLite, and upper case matches the names in the table, so typ becomes "TYP".
QString columnOf(const QString& field)
{
    return u'"' + field.toUpper() + u'"';
}

// Gives each test its own database file with the rows of inputRows() in table T. The columns carry
// plain storage types, because values arrive already converted by stored().
class FilterSql : public ::testing::Test
{
protected:
    void SetUp() override
    {
        conn.open(dir.path() + QStringLiteral("/filter.sqlite"), true);
        conn.exec(
            QStringLiteral("CREATE TABLE T (ID INT NOT NULL PRIMARY KEY, KONTO TEXT, NAZWA TEXT, TYP TEXT, "
                           "ZNAK INT, KWOTA REAL, DATA TEXT, CZAS TEXT, AKT INT)"));
        db::Statement insert(conn, QStringLiteral("INSERT INTO T VALUES (?,?,?,?,?,?,?,?,?)"));
        // One prepared statement serves all the rows. SQLite takes new bindings only after a
        // reset, so the reset has to follow each exec before the next row is bound.
        for (const auto& in : inputRows()) {
            // SQLite numbers parameters from 1 while the row counts from 0, so KONTO at index 1
            // goes to parameter 2.
            for (size_t i = 0; i < in.size(); ++i)
                insert.bind(int(i) + 1, stored(kFields[i].type, in[i]));
            insert.exec();
            insert.reset();
        }
    }

    // Runs the expression as the WHERE clause of a real query and returns the ids in the same form
    // as idsMatching(), so the two can be compared directly. sqlOut, when given, receives the
    // condition for failure messages.
    std::string idsSelected(const FilterExpression& e, QString* sqlOut = nullptr)
    {
        QVariantList binds;
        // WHERE is written in any case, so a blank filter must also give a valid condition that
        // holds for every row; empty text here would be a syntax error.
        const QString where = e.toSql(binds, columnOf);
        if (sqlOut) *sqlOut = where;
        db::Statement select(conn, QStringLiteral("SELECT ID FROM T WHERE ") + where +
                                       QStringLiteral(" ORDER BY ID"));
        // Catches a placeholder without a value and a value without a placeholder. SQLite treats
        // an unbound parameter as NULL, so without this check the query would run and just select
        // the wrong rows.
        EXPECT_EQ(select.parameterCount(), binds.size()) << where.toStdString();
        select.bindAll(binds);
        QStringList ids;
        while (select.step())
            ids << QString::number(select.int64(0));
        return ids.join(u',').toStdString();
    }

    // Declared before conn because members are destroyed in reverse order: the connection goes
    // first, and the directory that holds its file after it.
    zotest::TempDir dir;
    db::Connection conn;
};

} // namespace

// Checks the in-memory evaluation alone, without a database, so a failure here points to parsing,
// binding or matching and not to the SQL form.
TEST(FilterCases, SelectExpectedRows)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const FilterExpression e = bound(QString::fromUtf8(c.text), c.options);
        EXPECT_EQ(idsMatching(e), c.ids);
    }
}

TEST_F(FilterSql, SelectsTheSameRowsAsMatches)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const FilterExpression e = bound(QString::fromUtf8(c.text), c.options);
        QString sql;
        const std::string selected = idsSelected(e, &sql);
        // Compared with the in-memory result as well as with the expected ids, so the output tells
        // whether the two forms disagree or both differ from the table of cases.
        EXPECT_EQ(selected, idsMatching(e)) << sql.toStdString();
        EXPECT_EQ(selected, c.ids) << sql.toStdString();
        // LIKE in SQLite ignores the case of ASCII letters by default and gives % and _ a meaning
        // of their own, so it could not reproduce the byte-wise prefix match.
        EXPECT_FALSE(sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive)) << sql.toStdString();
    }
}

TEST_F(FilterSql, ValuesAreBoundNeverPasted)
{
    // The doubled quote inside the literal stands for one quote, so the whole of x'); DROP TABLE
    // T; -- is a single value and has to reach the engine as data.
    const FilterExpression e = bound(QStringLiteral("NAZWA='x''); DROP TABLE T; --' or KONTO='20*'"));
    QVariantList binds;
    const QString sql = e.toSql(binds, columnOf);
    EXPECT_FALSE(sql.contains(QLatin1String("DROP"))) << sql.toStdString();
    EXPECT_FALSE(sql.contains(QLatin1String("20"))) << sql.toStdString();
    // The prefix is bound without its '*', so '20*' arrives as 20, and the binds follow the order
    // of the terms.
    EXPECT_EQ(binds, (QVariantList{QStringLiteral("x'); DROP TABLE T; --"), QStringLiteral("20")}));
    // No NAZWA equals the odd text, so the rows come from the prefix 20 alone: 201, 201-1, 2010,
    // 202, 20 and 201*. Row 5 has a null KONTO and stays out.
    EXPECT_EQ(idsSelected(e), "1,2,3,4,6,7");
}

TEST(FilterErrors, SyntaxErrorsNameTheExpressionAndThePlace)
{
    const struct
    {
        const char* text;
        // Counted from 1. Where something is missing at the end it is one past the last character:
        // "TYP=" has four, so 5. An unclosed quote or bracket is reported where it opens, as 5 in
        // "TYP='A" and 1 in "[TYP='A'".
        int position;
    } cases[] = {
        {"TYP=", 5},       {"TYP 'A'", 5},      {"TYP='A", 5},        {"(TYP='A'", 9},
        {"TYP='A')", 8},   {"TYP='A' and", 12}, {"and TYP='A'", 1},   {"TYP='A' TYP='B'", 9},
        {"=1", 1},         {"TYP==1", 5},       {"TYP=#", 5},         {"TYP=KONTO", 5},
        {"ZNAK=12abc", 8}, {"[TYP='A'", 1},     {"TYP='%1' and", 13}, {"not", 4},
        {"()", 2},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        try {
            (void)FilterExpression::parse(text);
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            // The message must quote the expression unchanged. The case with '%1' in its text
            // guards this: if the message were filled in by successive arg() calls, a later value
            // would replace the %1 that belongs to the expression.
            EXPECT_TRUE(e.message().contains(u'"' + text + u'"')) << e.message().toStdString();
            // The closing parenthesis ends the number, so an expected position 1 is not satisfied
            // by a message that says 12.
            EXPECT_TRUE(e.message().contains(QStringLiteral("znak %1)").arg(c.position)))
                << e.message().toStdString();
        }
    }
}

TEST(FilterErrors, DeepNestingIsRefusedNotOverflowed)
{
    // The parentheses balance and the comparison is valid, so depth is the one thing left to
    // object to. A parser that recursed without a limit would use stack for each of the 10000
    // levels and could crash the whole test program.
    const QString text = QString(10000, u'(') + QStringLiteral("TYP='A'") + QString(10000, u')');
    EXPECT_THROW((void)FilterExpression::parse(text), db::Error);
}

// Chains of a hundred thousand comparisons, as a program builds them from a list
// of ids: evaluated in a loop, written as SQL the engine takes (the equalities of
// one column as an IN list), the same rows. A chain of other comparisons that
// long is refused as SQL, so the dataset tests its rows in memory.
TEST_F(FilterSql, LongChainsRunInMemoryAndAsSql)
{
    constexpr int kTerms = 100000;
    // The numbers run from 100 to 100099, above every ID, so the first and last terms decide the
    // ID chains: ID=2, ID=5 and TYP='S' (row 4) give "2,4,5". In the third chain KWOTA<100 is the
    // tightest limit; it leaves rows 1, 3, 5 and 7, and not (ZNAK=1) drops row 1.
    const struct
    {
        const char* first; // a term before the long run
        const char* term;  // %1: 100, 101, …
        const char* join;
        const char* last;
        const char* ids;
        bool asSql;
    } chains[] = {
        {"ID=2", "ID=%1", " or ", "ID=5 or TYP='S'", "2,4,5", true},
        {"ID<>2", "ID<>%1", " and ", "TYP<>'A'", "3,4,5,6,7", true},
        {"not (ZNAK=1)", "KWOTA<%1", " and ", "KWOTA<200", "3,5,7", false},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.term);
        QString text = QString::fromLatin1(c.first);
        text.reserve(kTerms * 16);
        const QString term = QString::fromLatin1(c.term);
        const QString join = QString::fromLatin1(c.join);
        for (int i = 0; i < kTerms; ++i)
            text += join + term.arg(100 + i);
        // A term after the long run proves that evaluation reaches the end of the chain: row 4 of
        // the first chain passes by TYP='S' alone.
        text += join + QString::fromLatin1(c.last);
        const FilterExpression e = bound(text);
        const std::string inMemory = idsMatching(e);
        EXPECT_EQ(inMemory, c.ids);
        if (c.asSql) {
            EXPECT_EQ(idsSelected(e), inMemory);
        } else {
            QVariantList binds;
            EXPECT_THROW(e.toSql(binds, columnOf), db::Error);
            // A refused conversion must not leave half-gathered values in the caller's list.
            EXPECT_TRUE(binds.isEmpty());
        }
    }
}

// Nesting up to the bound, in the shapes that cost the engine's parser most, is
// SQL the engine takes; one level more is refused by the filter's own parser.
TEST_F(FilterSql, NestingUpToTheBoundIsSqlTheEngineTakesAndDeeperIsRefused)
{
    // Must equal the limit in the filter's parser, as the test checks both sides of it: the
    // deepest accepted text and the first refused one.
    constexpr int kBound = 20;
    const struct
    {
        const char* open; // one level: an operand and the opening of the next level
        const char* close;
        // An opening parenthesis and a not each count as one level. "ID=1 or (ID=2 and (" adds
        // two, so 10 repeats reach 20; "not (KONTO='2*' or not (" adds four, so 5 repeats do.
        int levels; // levels of the shape within the bound
        const char* leaf;
        FilterOptions options;
    } shapes[] = {
        {"ID=1 or (ID=2 and (", "))", kBound / 2, "NAZWA='Kr*'", kPlain},
        {"not (KONTO='2*' or not (", "))", kBound / 4, "NAZWA<>'x*'", kCaseless},
        {"ZNAK=1 and (", ")", kBound - 1, "not NAZWA='ł*'", kCaseless}, // the leaf's not is a level
        {"(", ")", kBound, "TYP='A'", kPlain},
    };
    for (const auto& sh : shapes) {
        SCOPED_TRACE(sh.open);
        const QString open = QString::fromUtf8(sh.open);
        const QString close = QString::fromUtf8(sh.close);
        const QString leaf = QString::fromUtf8(sh.leaf);
        // Wraps the leaf in the given number of repeats of the shape. For the plain parentheses, 2
        // gives ((TYP='A')).
        auto nested = [&](int levels) {
            QString text;
            for (int i = 0; i < levels; ++i)
                text += open;
            text += leaf;
            for (int i = 0; i < levels; ++i)
                text += close;
            return text;
        };
        const FilterExpression e = bound(nested(sh.levels), sh.options);
        QString sql;
        EXPECT_EQ(idsSelected(e, &sql), idsMatching(e)) << sql.toStdString();
        try {
            (void)FilterExpression::parse(nested(sh.levels + 1), sh.options);
            ADD_FAILURE() << "one level more was taken";
        } catch (const db::Error& err) {
            EXPECT_TRUE(err.message().contains(QStringLiteral("zbyt głębokie zagnieżdżenie")))
                << err.message().toStdString();
        }
    }
}

TEST(FilterErrors, BindRefusesUnknownFieldsAndValuesOfTheWrongKind)
{
    // These texts are all valid to the parser and fail only once the field types are known. An
    // unquoted 31-01-2024 is a proper literal, for instance, but no value for the integer ZNAK.
    const struct
    {
        const char* text;
        const char* named; // the field the message must name
    } cases[] = {
        {"(TYP='A') and (NIEMA=3)", "NIEMA"},
        {"ZNAK='abc'", "ZNAK"},
        {"KWOTA='1,5'", "KWOTA"},
        {"ZNAK=31-01-2024", "ZNAK"},
        {"DATA='32-01-2024'", "DATA"},
        {"DATA=5", "DATA"},
        {"AKT='X'", "AKT"},
        {"AKT=2", "AKT"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // Kept outside the try block, so a text already refused by parse() fails the test instead
        // of passing for a bind error.
        FilterExpression e = FilterExpression::parse(text);
        try {
            e.bind(typeOf);
            ADD_FAILURE() << "no error";
        } catch (const db::Error& err) {
            EXPECT_TRUE(err.message().contains(u'"' + text + u'"')) << err.message().toStdString();
            // The quotes around the name matter. The message quotes the expression too, which
            // contains the name, but "ZNAK='abc'" does not contain "ZNAK" with a quote right after
            // it, so the field has to be named separately.
            EXPECT_TRUE(err.message().contains(u'"' + QString::fromLatin1(c.named) + u'"'))
                << err.message().toStdString();
        }
    }
}

TEST(FilterExpression, FieldNamesOnceEachAndUnboundUseIsRefused)
{
    FilterExpression e =
        FilterExpression::parse(QStringLiteral("IDBILANS>85 and idbilans<=209 or [TYP]='A'"));
    EXPECT_FALSE(e.isEmpty());
    // Names come in order of first use and in the spelling used there: idbilans is folded into
    // IDBILANS, and the brackets of [TYP] are not part of the name.
    EXPECT_EQ(e.fieldNames(), (QStringList{QStringLiteral("IDBILANS"), QStringLiteral("TYP")}));
    // The getter would supply a value for each field, so the error can come only from the missing
    // bind().
    EXPECT_THROW(e.matches([](const QString&) { return QVariant(1); }), db::Error);

    // A blank filter has no fields to resolve, so it works without bind() and accepts a record
    // even when its values are null.
    const FilterExpression blank = FilterExpression::parse(QStringLiteral("  "));
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(blank.matches([](const QString&) { return QVariant(); }));
}
