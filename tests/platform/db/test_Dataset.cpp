// What every dataset does, checked on a table of a real location and on a
// memory table holding the same rows: navigation and record numbers under
// filters, filters (expression and callback, switched), calculated and lookup
// fields, texts, locate and lookup, bookmarks, the order of events, controls
// and data-source notifications, and refresh.
#include "DatasetFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/MemTable.h"
#include "platform/sys/Format.h"

#include <QDate>

using namespace db;
using dstest::u;

namespace {

// Fixture for all the tests below. SetUp puts the same five rows into KONTA, konta() opens a fresh
// dataset on them, and ids() flattens what a dataset currently shows into text such as "1,3,5", so
// a filter result is checked with one string comparison.
class DatasetTest : public dstest::LocationTest
{
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        // ID, NUMER, NAZWA, TYP, KWOTA, DATA
        const struct
        {
            int id;
            const char* numer;
            const char* nazwa;
            const char* typ;
            double kwota;
            const char* data;
        } rows[] = {
            {1, "201", "Łódź", "A", 85.5, "2024-01-31 00:00:00"},
            {2, "201-1", "łódź", "B", 209, "2024-02-01 00:00:00"},
            {3, "2010", "Kraków", "A", 0, nullptr},
            {4, "202", nullptr, "P", 100, "2024-01-31 00:00:00"},
            {5, "300", "Warszawa", "A", -5, "2024-03-01 00:00:00"},
        };
        // The rows are picked to sit on edges: 201, 201-1 and 2010 share a prefix, IDs 1 and 2
        // differ only in the case of a Polish letter, the amounts include 0 and -5. Changing one
        // shifts expected ids in many tests. A null nazwa (ID 4) or data (ID 3) is bound as an
        // empty QVariant, so the column holds NULL and not blank text.
        for (const auto& r : rows)
            exec(QStringLiteral(
                     "INSERT INTO KONTA (ID, NUMER, NAZWA, TYP, KWOTA, DATA, AKT) VALUES (?,?,?,?,?,?,1)"),
                 {r.id, QString::fromUtf8(r.numer),
                  r.nazwa ? QVariant(QString::fromUtf8(r.nazwa)) : QVariant(), QString::fromUtf8(r.typ),
                  r.kwota, r.data ? QVariant(QString::fromLatin1(r.data)) : QVariant()});
    }

    // Each call makes a separate dataset with its own cursor and bookmarks, owned by the caller;
    // some tests open two on the same rows.
    std::unique_ptr<Table> konta()
    {
        auto t = table(QStringLiteral("KONTA"));
        t->open();
        return t;
    }

    static QString ids(Dataset& ds) { return values(ds, QStringLiteral("ID")); }
};

// One cursor is driven through a fixed chain of moves, so each expectation depends on the position
// left by the step before it. Record numbers are 1-based.
TEST_F(DatasetTest, NavigationAndRecordNumbersFollowTheFilter)
{
    auto t = konta();
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->recordCount(), 5);

    // moveBy returns the distance really covered: from record 3 a request for 10 finds only
    // records 4 and 5 ahead, so it returns 2 and raises eof.
    EXPECT_EQ(t->moveBy(2), 2);
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 3);
    EXPECT_FALSE(t->bof());
    EXPECT_EQ(t->moveBy(10), 2); // stops on the last record
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recNo(), 5);
    t->next(); // at the end: no move
    EXPECT_EQ(t->recNo(), 5);
    t->prior();
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->recNo(), 4);
    // From record 4 only three steps back are possible, hence -3 and bof on record 1.
    EXPECT_EQ(t->moveBy(-10), -3);
    EXPECT_TRUE(t->bof());
    t->last();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 5);
    t->setRecNo(2);
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 2);

    // With the filter on, counts and numbers cover only the passing rows 1, 3 and 5, so record
    // number 3 is ID 5, and prior() from there skips ID 4 and lands on ID 3 as number 2.
    t->setFilter(QStringLiteral("TYP='A'"));
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->recNo(), 1);
    t->setRecNo(3);
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 5);
    t->prior();
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 3);
    EXPECT_EQ(t->recNo(), 2);

    // A new expression takes effect at once while filtering is on. With nothing left, bof and eof
    // hold together, the record number is 0, and reading a field gives null instead of throwing.
    t->setFilter(QStringLiteral("TYP='Z'"));
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->bof() && t->eof());
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_TRUE(t->fieldByName(QStringLiteral("NUMER")).isNull());

    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 5);
}

// One expression with the rows it must select, as comma-joined IDs in record order; an empty
// string means that no row passes.
struct FilterCase
{
    const char* expression;
    bool caseInsensitive;
    const char* ids;
};

// The same selections from the table (the expression goes into SQL) and from a
// memory copy (evaluated on each record).
TEST_F(DatasetTest, FilterExpressionsSelectTheSameRowsFromSqlAndMemory)
{
    // Worked cases: '201*' is a prefix match that takes 2010 but not 202. The range '201' to '202'
    // compares as text, so 2010 falls inside it. ID 4 has the same date as ID 1 but type P, so the
    // date case gives only 1. NAZWA='' finds the NULL name. Ignoring case must also fold Ł, Ó and
    // Ź, otherwise the last pair could not differ.
    const FilterCase cases[] = {
        {"TYP='A'", false, "1,3,5"},
        {"NUMER = '201*'", false, "1,2,3"},
        {"KWOTA>85 and KWOTA<=209", false, "1,2,4"},
        {"(TYP='A') and (DATA='31-01-2024')", false, "1"},
        {"NAZWA=''", false, "4"},
        {"not (TYP='A')", false, "2,4"},
        {"NUMER >= '201' and NUMER <= '202'", false, "1,2,3,4"},
        {"NAZWA='ŁÓDŹ'", true, "1,2"},
        {"NAZWA='ŁÓDŹ'", false, ""},
    };
    auto t = konta();
    MemTable m;
    m.setName(QStringLiteral("mdKonta"));
    m.loadFrom(*t);
    // The memory copy was loaded while the table was still unfiltered, so both datasets start from
    // all five rows.
    for (Dataset* ds : {static_cast<Dataset*>(t.get()), static_cast<Dataset*>(&m)}) {
        ds->setFiltered(true);
        for (const FilterCase& c : cases) {
            ds->setFilterOptions({c.caseInsensitive, false});
            ds->setFilter(u(c.expression));
            EXPECT_EQ(ids(*ds), QLatin1String(c.ids)) << c.expression << " on " << ds->name().toStdString();
            // SkipEmptyParts makes the empty expectation count as 0 rows; a plain split of ""
            // would give one empty part.
            EXPECT_EQ(ds->recordCount(),
                      int(QString::fromLatin1(c.ids).split(u',', Qt::SkipEmptyParts).size()));
        }
        // Twenty thousand terms: a list of ids goes into SQL, other comparisons
        // that many are tested in memory; the same rows either way.
        for (const char* term : {"ID<>%1", "KWOTA<%1"}) {
            // The extra terms are true for every row: the numbers run from 1000 to 20999, while
            // the IDs end at 5 and the largest amount is 209. Only TYP='A' decides, which gives
            // 1,3,5.
            QString text = QStringLiteral("TYP='A'");
            for (int i = 0; i < 20000; ++i)
                text += QStringLiteral(" and ") + QString::fromLatin1(term).arg(1000 + i);
            ds->setFilterOptions({});
            ds->setFilter(text);
            EXPECT_EQ(ids(*ds), QStringLiteral("1,3,5")) << term << " on " << ds->name().toStdString();
        }
    }
}

// A row must pass both tests: the expression leaves 1, 3 and 5, then the callback rejects 1.
// Neither has any effect until setFiltered(true).
TEST_F(DatasetTest, FilterCallbackAndExpressionActTogetherAndSwitch)
{
    auto t = konta();
    t->setFilter(QStringLiteral("TYP='A'"));
    // During the callback the dataset is in the Filter state and its fields read the record being
    // tested, not the one under the cursor.
    t->onFilterRecord = [](Dataset& ds, bool& accept) {
        EXPECT_EQ(ds.state(), Dataset::State::Filter);
        accept = ds.fieldByName(QStringLiteral("ID")).asInt() != 1;
    };
    EXPECT_EQ(ids(*t), QLatin1String("1,2,3,4,5")); // not filtered yet
    t->setFiltered(true);
    EXPECT_EQ(ids(*t), QLatin1String("3,5"));
    t->setFiltered(false);
    EXPECT_EQ(ids(*t), QLatin1String("1,2,3,4,5"));
    t->setFiltered(true);
    t->onFilterRecord = nullptr;
    // onFilterRecord is a plain member, so assigning it does not re-evaluate the rows; refilter()
    // does. setFilter and setFiltered need no such call.
    t->refilter();
    EXPECT_EQ(ids(*t), QLatin1String("1,3,5"));
    t->setFilter(QString());
    EXPECT_EQ(ids(*t), QLatin1String("1,2,3,4,5"));
}

// The expression is checked when it is set, even with filtering off, so both a broken syntax and
// an unknown field throw from setFilter itself. The message must carry the offending text so that
// a user can find it.
TEST_F(DatasetTest, BadFilterThrowsNamingTheExpression)
{
    auto t = konta();
    try {
        t->setFilter(QStringLiteral("TYP = "));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TYP = "))) << e.what();
    }
    try {
        t->setFilter(QStringLiteral("XYZ = 1"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("XYZ"))) << e.what();
    }
    // The old filter stays in force.
    t->setFilter(QStringLiteral("TYP='B'"));
    t->setFiltered(true);
    EXPECT_EQ(ids(*t), QLatin1String("2"));
}

// The fields are added by hand before open(), because a calculated field has no column behind it
// and has to be declared next to the real ones.
TEST_F(DatasetTest, CalculatedFieldsWithHandlerAttachedAndDetachedAtRunTime)
{
    auto t = table(QStringLiteral("KONTA"));
    t->addField(QStringLiteral("ID"), FieldType::Integer);
    t->addField(QStringLiteral("NUMER"), FieldType::String, 20);
    t->addField(QStringLiteral("NAZWA"), FieldType::String, 30);
    // The width of 8 is counted in characters: "201 Łódź" fits exactly, although it is longer in
    // UTF-8 bytes, and "201-1 łódź" with its 10 characters is cut to "201-1 łó".
    Field& calc = t->addCalcField(QStringLiteral("OPIS"), FieldType::String, 8);
    t->open();
    EXPECT_TRUE(calc.isNull()); // no handler yet

    int calls = 0;
    t->onCalcFields = [&calls](Dataset& ds) {
        ++calls;
        EXPECT_EQ(ds.state(), Dataset::State::CalcFields);
        ds.fieldByName(QStringLiteral("OPIS"))
            .setAsString(ds.fieldByName(QStringLiteral("NUMER")).asString() + QLatin1Char(' ') +
                         ds.fieldByName(QStringLiteral("NAZWA")).asString());
    };
    // The record was already read without a handler, so a refresh is needed before the current row
    // shows a calculated value.
    t->refresh();
    EXPECT_EQ(calc.asString(), u("201 Łódź"));
    // valueAt takes a 0-based row, so 1 is the second record. The handler runs for that row, yet
    // the cursor and the current value of the field must stay as they were.
    EXPECT_EQ(t->valueAt(1, calc.index()).toString(), u("201-1 łó")); // cut to 8
    EXPECT_EQ(t->recNo(), 1);                                         // reading another row does not move
    EXPECT_EQ(calc.asString(), u("201 Łódź"));
    EXPECT_THROW(calc.setAsString(QStringLiteral("x")), Error); // only inside the handler

    t->onCalcFields = nullptr;
    t->next();
    EXPECT_TRUE(calc.isNull());
    // Only the fact that the handler ran is checked; how often it runs is left to the dataset.
    EXPECT_GT(calls, 0);
}

TEST_F(DatasetTest, LookupFieldsAndTextHandlersAndFormats)
{
    exec(QStringLiteral(
        "INSERT INTO POZYCJE (IDKONTA, LP, OPIS, KWOTA) VALUES (3, 1, 'a', 1234.5), (9, 1, 'b', 2)"));
    auto k = konta();
    auto p = table(QStringLiteral("POZYCJE"));
    p->addField(QStringLiteral("IDKONTA"), FieldType::Integer);
    p->addField(QStringLiteral("LP"), FieldType::Integer);
    p->addField(QStringLiteral("KWOTA"), FieldType::Float).setDisplayFormat(QStringLiteral("### ##0.00"));
    // The description names the dataset to search, the key field here, the key field there and the
    // field to return: IDKONTA 3 finds ID 3 and gives "Kraków". The pointer does not own k, which
    // is declared before p and so outlives it.
    p->addLookupField(QStringLiteral("KONTO"), FieldType::String, 30,
                      {k.get(), QStringLiteral("IDKONTA"), QStringLiteral("ID"), QStringLiteral("NAZWA")});
    p->open();
    EXPECT_EQ(p->fieldByName(QStringLiteral("KONTO")).asString(), u("Kraków"));
    // The expected text comes from the same formatter, which proves that the display format is
    // used; the next check pins the digits themselves. editText leaves the format out, so an
    // editor gets 1234,5 without a thousands gap.
    EXPECT_EQ(p->fieldByName(QStringLiteral("KWOTA")).displayText(),
              sys::formatFloat(u("### ##0.00"), 1234.5));
    EXPECT_TRUE(p->fieldByName(QStringLiteral("KWOTA")).displayText().endsWith(u("1 234,50")));
    EXPECT_EQ(p->fieldByName(QStringLiteral("KWOTA")).editText(), u("1234,5"));
    EXPECT_EQ(k->recNo(), 1); // the lookup did not move the looked-up dataset
    p->next();
    EXPECT_TRUE(p->fieldByName(QStringLiteral("KONTO")).isNull()); // no account 9

    Field& typ = k->fieldByName(QStringLiteral("TYP"));
    // The handler supplies the whole text, and the flag tells a shown value from an edited one. It
    // must assign text in every case that should be visible: the second row has TYP B, no branch
    // sets anything, and the cell stays empty. That also shows f reading the row being drawn,
    // since the cursor is on a row with A.
    typ.onGetText = [](const Field& f, QString& text, bool display) {
        if (f.asString() == QLatin1String("A"))
            text = display ? QStringLiteral("aktywne") : QStringLiteral("A");
    };
    EXPECT_EQ(typ.displayText(), QStringLiteral("aktywne"));
    EXPECT_EQ(k->displayTextAt(1, typ.index()), QString()); // the handler starts from ""
    k->fieldByName(QStringLiteral("ID")).setDisplayFormat(QStringLiteral("000000"));
    EXPECT_EQ(k->fieldByName(QStringLiteral("ID")).displayText(), QStringLiteral("000001"));
    // editText gives this amount with two decimals, 85,50, while asString on the same field below
    // gives 85,5.
    EXPECT_EQ(k->fieldByName(QStringLiteral("KWOTA")).editText(), QStringLiteral("85,50"));
    Field& data = k->fieldByName(QStringLiteral("DATA"));
    // The column holds a date with a midnight time. Without a display format only the day is
    // shown, as dd-mm-yyyy, and asDate drops the time.
    EXPECT_EQ(data.displayText(), QStringLiteral("31-01-2024"));
    EXPECT_EQ(data.asDate(), QDate(2024, 1, 31));
    data.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(data.displayText(), QStringLiteral("31.01.2024"));
    EXPECT_TRUE(k->fieldByName(QStringLiteral("AKT")).asBool());
    EXPECT_EQ(k->fieldByName(QStringLiteral("KWOTA")).asString(), QStringLiteral("85,5"));
}

// One locate call. Several fields are separated by semicolons and then need a list with one value
// for each. The first option ignores case, the second accepts a partial key.
struct LocateCase
{
    const char* fields;
    QVariant values;
    LocateOptions options;
    int id; // 0: not found
};

TEST_F(DatasetTest, LocateOptionsAndLookup)
{
    // When several rows match, the first in record order wins: the partial key "20" fits IDs 1 to
    // 4 and gives 1. Text is converted for a numeric field, so "5" finds ID 5, and "abc" is simply
    // not found instead of raising an error. Field names may be written in any case.
    const LocateCase cases[] = {
        {"NUMER", u("201"), {}, 1},
        {"NUMER", u("2"), {}, 0},
        {"NUMER", u("2010"), {false, true}, 3},
        {"NUMER", u("20"), {false, true}, 1},
        {"NAZWA", u("łÓDŹ"), {true, false}, 1},
        {"NAZWA", u("łÓDŹ"), {}, 0},
        {"NAZWA", u("krak"), {true, true}, 3},
        {"TYP;KWOTA", QVariantList{u("A"), 0}, {}, 3},
        {"typ;kwota", QVariantList{u("A"), 1}, {}, 0},
        {"NAZWA", u(""), {}, 4}, // blank matches a null string
        {"ID", u("5"), {}, 5},
        {"ID", u("abc"), {}, 0},
        {"DATA", QDate(2024, 3, 1), {}, 5},
    };
    auto t = konta();
    MemTable m;
    m.loadFrom(*t);
    for (Dataset* ds : {static_cast<Dataset*>(t.get()), static_cast<Dataset*>(&m)}) {
        for (const LocateCase& c : cases) {
            // Starting on the last record proves two things: the search covers rows before the
            // cursor, and a failed locate leaves the cursor on ID 5. For the case that expects ID
            // 5 only the returned flag tells success from failure.
            ds->last();
            const bool found = ds->locate(QLatin1String(c.fields), c.values, c.options);
            EXPECT_EQ(found, c.id != 0) << c.fields << " " << c.values.toString().toStdString();
            EXPECT_EQ(ds->fieldByName(QStringLiteral("ID")).asInt(), c.id ? c.id : 5) << c.fields;
        }
        ds->first();
        // lookup answers like locate but without moving, hence the record number still 1 below.
        // Two result fields come back as a list, and a missing key gives a null variant.
        EXPECT_EQ(ds->lookup(QStringLiteral("ID"), 3, QStringLiteral("NUMER;NAZWA")),
                  QVariant(QVariantList{u("2010"), u("Kraków")}));
        EXPECT_TRUE(ds->lookup(QStringLiteral("ID"), 42, QStringLiteral("NUMER")).isNull());
        EXPECT_EQ(ds->recNo(), 1);
        EXPECT_THROW(ds->locate(QStringLiteral("NUMER;TYP"), u("201")), Error); // one value for two fields
        // An unknown field name is an error, unlike a value that is not found.
        EXPECT_THROW(ds->locate(QStringLiteral("BRAK"), 1), Error);
    }
}

// A Null key finds the row whose value is Null (a blank outside keys is stored
// as Null), never a blank key part, and with a partial key it is no wildcard;
// a blank key still finds a blank. Checked on a small table, a memory table and
// a table large enough for the database to search it.
TEST_F(DatasetTest, ANullKeyMatchesOnlyNullAndIsNoWildcard)
{
    exec(QStringLiteral("INSERT INTO KLUCZE (KOD, PODKOD) VALUES ('A', ''), ('B', 'x')"));
    auto t = konta();
    MemTable m;
    m.loadFrom(*t);
    auto klucze = table(QStringLiteral("KLUCZE"));
    klucze->open();
    const auto id = [](Dataset& ds) { return ds.fieldByName(QStringLiteral("ID")).asInt(); };
    for (Dataset* ds : {static_cast<Dataset*>(t.get()), static_cast<Dataset*>(&m)}) {
        // The only NULL name belongs to ID 4, whose TYP is P, so the pair A and Null has no match.
        // If Null acted as a wildcard, the first row of type A would be returned. The cursor must
        // stay on 4 after the failure.
        for (const bool partial : {false, true}) {
            SCOPED_TRACE(partial);
            ds->last();
            EXPECT_TRUE(ds->locate(QStringLiteral("NAZWA"), QVariant(), {false, partial}));
            EXPECT_EQ(id(*ds), 4);
            EXPECT_FALSE(
                ds->locate(QStringLiteral("TYP;NAZWA"), QVariantList{u("A"), QVariant()}, {true, partial}));
            EXPECT_EQ(id(*ds), 4);
        }
    }
    EXPECT_FALSE(klucze->locate(QStringLiteral("PODKOD"), QVariant(), {false, true}));
    EXPECT_TRUE(klucze->locate(QStringLiteral("PODKOD"), u("")));
    EXPECT_EQ(klucze->fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("A"));

    // Adds 690 named rows to the first five, 695 in all, which passes the size check below and
    // leaves ID 4 as the only row with a NULL name. ASSERT stops the test if the table is too
    // small, since the locate after it would then prove nothing new.
    for (int i = 10; i < 700; ++i)
        addKonto(i, QStringLiteral("9%1").arg(i), QStringLiteral("konto %1").arg(i));
    auto large = konta();
    ASSERT_GE(large->recordCount(), 512);
    large->last();
    EXPECT_TRUE(large->locate(QStringLiteral("NAZWA"), QVariant(), {false, true}));
    EXPECT_EQ(id(*large), 4);
}

// A bookmark is tied to the dataset that made it and to a record, not to a position. An invalid
// one is reported by bookmarkValid and makes gotoBookmark throw.
TEST_F(DatasetTest, BookmarksGoBackAndBecomeInvalidWhenTheRecordGoes)
{
    auto t = konta();
    EXPECT_TRUE(t->bookmark().isNull() == false);
    t->setRecNo(3);
    const Dataset::Bookmark b = t->bookmark();
    t->first();
    EXPECT_TRUE(t->bookmarkValid(b));
    t->gotoBookmark(b);
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 3);

    // The same table and the same rows, but another dataset: the bookmark is refused. A
    // default-constructed one is refused as well.
    auto other = konta();
    EXPECT_FALSE(other->bookmarkValid(b));
    EXPECT_FALSE(t->bookmarkValid(Dataset::Bookmark{}));
    EXPECT_THROW(other->gotoBookmark(b), Error);

    // A filter makes the bookmark invalid only while it hides the record; once it is off, the same
    // bookmark leads back to ID 3. Deleting the record ends it for good.
    t->setFilter(QStringLiteral("TYP='B'"));
    t->setFiltered(true);
    EXPECT_FALSE(t->bookmarkValid(b)); // filtered out
    t->setFiltered(false);
    t->gotoBookmark(b);
    t->remove();
    EXPECT_FALSE(t->bookmarkValid(b));
    EXPECT_THROW(t->gotoBookmark(b), Error);
}

// Every handler appends its name to one log, and take() compares and empties it, so each expected
// string covers only the steps since the previous take().
TEST_F(DatasetTest, EventsComeInTheOrderTheHandlersExpect)
{
    MemTable m;
    m.addField(QStringLiteral("ID"), FieldType::Integer);
    m.addField(QStringLiteral("NAZWA"), FieldType::String, 10);
    QStringList log;
    // Builds a handler that keeps the name pointer by value, so the name must outlive it; the
    // string literals passed below do.
    auto record = [&log](const char* name) { return [&log, name](Dataset&) { log << QLatin1String(name); }; };
    m.beforeOpen = record("beforeOpen");
    m.afterOpen = record("afterOpen");
    m.beforeClose = record("beforeClose");
    m.afterClose = record("afterClose");
    m.beforeInsert = record("beforeInsert");
    m.afterInsert = record("afterInsert");
    m.beforeEdit = record("beforeEdit");
    m.afterEdit = record("afterEdit");
    m.beforePost = record("beforePost");
    m.afterPost = record("afterPost");
    m.beforeCancel = record("beforeCancel");
    m.afterCancel = record("afterCancel");
    m.beforeDelete = record("beforeDelete");
    m.afterDelete = record("afterDelete");
    m.beforeScroll = record("beforeScroll");
    m.afterScroll = record("afterScroll");
    // Runs when the dataset is already in Insert, which is what allows it to fill in default
    // values.
    m.onNewRecord = [&log](Dataset& ds) {
        log << QStringLiteral("onNewRecord");
        EXPECT_EQ(ds.state(), Dataset::State::Insert);
        ds.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("nowy"));
    };
    auto take = [&log] {
        const QString s = log.join(u',');
        log.clear();
        return s.toStdString();
    };

    m.open();
    EXPECT_EQ(take(), "beforeOpen,afterOpen"); // empty: no scroll
    // onNewRecord comes before afterInsert, so an afterInsert handler already sees the defaults.
    m.append();
    EXPECT_EQ(take(), "beforeInsert,beforeScroll,onNewRecord,afterInsert,afterScroll");
    EXPECT_FALSE(m.isModified()); // defaults of onNewRecord do not count
    m.fieldByName(QStringLiteral("ID")).setAsInt(1);
    m.post();
    EXPECT_EQ(take(), "beforePost,afterPost");
    EXPECT_EQ(m.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("nowy"));

    m.edit();
    EXPECT_EQ(m.state(), Dataset::State::Edit);
    m.cancel();
    EXPECT_EQ(take(), "beforeEdit,afterEdit,beforeCancel,afterCancel");

    // There is only one record, so next() has nowhere to go, yet it still posts the change and
    // fires the scroll pair. The cursor stays on that record, which is why the new name can be
    // read straight after.
    m.edit();
    m.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("zmiana"));
    m.next(); // a modified edit is posted by moving
    EXPECT_EQ(take(), "beforeEdit,afterEdit,beforePost,afterPost,beforeScroll,afterScroll");
    EXPECT_EQ(m.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("zmiana"));

    // The events of append() are thrown away so that the next check shows only what first() does.
    m.append();
    take();
    m.first(); // an untouched new record is dropped
    EXPECT_EQ(take(), "beforeCancel,afterCancel,beforeScroll,afterScroll");
    EXPECT_EQ(m.recordCount(), 1);

    // An exception from beforePost vetoes the post: the dataset stays in Insert with the entered
    // value 2, so the user can correct it and try again, or cancel.
    m.beforePost = [](Dataset&) { throw Error(QStringLiteral("odmowa")); };
    m.append();
    m.fieldByName(QStringLiteral("ID")).setAsInt(2);
    EXPECT_THROW(m.post(), Error);
    EXPECT_EQ(m.state(), Dataset::State::Insert);
    EXPECT_EQ(m.fieldByName(QStringLiteral("ID")).asInt(), 2);
    m.cancel();
    m.beforePost = nullptr;
    take();

    // The deletion counts as a move even though no record is left: beforeScroll fires inside the
    // delete, and afterDelete comes before afterScroll.
    m.remove();
    EXPECT_EQ(take(), "beforeDelete,beforeScroll,afterDelete,afterScroll");
    EXPECT_TRUE(m.isEmpty());
    m.close();
    EXPECT_EQ(take(), "beforeClose,afterClose");
}

// A single new row goes through a refused post, a correction and a successful post. The text
// entered before the refusal must survive it and reach the database.
TEST_F(DatasetTest, EditingStatesAndRequiredFields)
{
    auto p = table(QStringLiteral("POZYCJE"));
    p->open();
    p->edit(); // empty: becomes an insert
    EXPECT_EQ(p->state(), Dataset::State::Insert);
    // The row being inserted is visible to a grid but is not yet a record, so the two counts
    // differ by one until the post.
    EXPECT_EQ(p->visibleRowCount(), 1);
    EXPECT_EQ(p->recordCount(), 0);
    p->fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("bez klucza"));
    try {
        p->post();
        FAIL() << "posted without a key";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("IDKONTA"))) << e.what();
    }
    EXPECT_EQ(p->state(), Dataset::State::Insert);
    p->fieldByName(QStringLiteral("IDKONTA")).setAsInt(1);
    // A numeric field accepts text and converts it; the query below finds the row by the number 7.
    p->fieldByName(QStringLiteral("LP")).setAsString(QStringLiteral("7"));
    p->post();
    EXPECT_EQ(p->state(), Dataset::State::Browse);
    EXPECT_EQ(column(QStringLiteral("SELECT OPIS FROM POZYCJE WHERE LP = 7")), QStringLiteral("bez klucza"));
    EXPECT_THROW(p->fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("x")), Error); // browsing
    EXPECT_THROW(p->fieldByName(QStringLiteral("BRAK")), Error);
    // The message names both the field and the dataset, because the field name alone would not
    // tell which table was asked.
    try {
        p->fieldByName(QStringLiteral("BRAK"));
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("BRAK")) &&
                    e.message().contains(QStringLiteral("tblPOZYCJE")));
    }
    // findField ignores case and returns nullptr for a missing field, where fieldByName throws.
    // Both give the same Field object.
    EXPECT_EQ(p->findField(QStringLiteral("brak")), nullptr);
    EXPECT_EQ(p->findField(QStringLiteral("opis")), &p->fieldByName(QStringLiteral("OPIS")));
}

// A control bound through a data source: it hears moves, changes and states,
// writes its text before a post, and hears nothing while controls are disabled.
class ControlLink : public DataLink
{
public:
    void dataSetChanged(DataSource&) override { log << QStringLiteral("data"); }
    void recordChanged(DataSource&, Field* f) override
    {
        // The field may be null, in which case the entry is just "record:".
        log << QStringLiteral("record:") + (f ? f->name() : QString());
    }
    void scrolled(DataSource&) override { log << QStringLiteral("scroll"); }
    void stateChanged(DataSource& s) override
    {
        // The state is logged as its number; in the checks below 2 follows edit() and 1 follows a
        // return to browsing.
        log << QStringLiteral("state:") + QString::number(int(s.state()));
    }
    void updateData(DataSource& s) override
    {
        // Setting a field while browsing throws, so pending text is written only in an editing
        // state. It is cleared afterwards so that it is written once.
        if (!typed.isEmpty() && s.dataSet()->state() != Dataset::State::Browse) {
            s.dataSet()->fieldByName(QStringLiteral("NAZWA")).setAsString(typed);
            typed.clear();
        }
    }
    QString take()
    {
        const QString s = log.join(u',');
        log.clear();
        return s;
    }
    QStringList log;
    // Text the user has entered but the dataset has not received yet; updateData moves it into
    // NAZWA.
    QString typed;
};

TEST_F(DatasetTest, ControlsFollowThroughTheDataSourceAndCanBeDisabled)
{
    auto t = konta();
    ControlLink link;
    DataSource source(t.get());
    source.addLink(&link);
    int changes = 0;
    source.onDataChange = [&changes](DataSource&, Field*) { ++changes; };

    t->next();
    EXPECT_EQ(link.take(), QStringLiteral("scroll"));
    t->edit();
    EXPECT_EQ(link.take(), QStringLiteral("state:2"));
    link.typed = QStringLiteral("Wpisana");
    t->post();
    // post() first collects the control's text, which raises the record change, then returns to
    // browsing and last reports the data. The query shows that the collected text was part of what
    // was saved.
    EXPECT_EQ(link.take(), QStringLiteral("record:NAZWA,state:1,data"));
    EXPECT_EQ(column(QStringLiteral("SELECT NAZWA FROM KONTA WHERE ID = 2")), QStringLiteral("Wpisana"));

    // Disabling is counted, so two calls need two enables. The moves and the refresh in between
    // are not queued: the last enable sends a single "data", and onDataChange runs once.
    t->disableControls();
    t->disableControls();
    EXPECT_TRUE(t->controlsDisabled());
    const int before = changes;
    t->first();
    t->last();
    t->refresh();
    t->enableControls();
    EXPECT_TRUE(t->controlsDisabled());
    EXPECT_EQ(link.take(), QString());
    t->enableControls();
    EXPECT_FALSE(t->controlsDisabled());
    EXPECT_EQ(link.take(), QStringLiteral("data"));
    EXPECT_EQ(changes, before + 1);

    // A disabled source passes nothing on, though the dataset still moves. Enabling it sends data
    // and state together, so the controls catch up with what they missed.
    source.setEnabled(false);
    t->first();
    EXPECT_EQ(link.take(), QString());
    source.setEnabled(true);
    EXPECT_EQ(link.take(), QStringLiteral("data,state:1"));

    t.reset(); // the source forgets a destroyed dataset
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_EQ(source.state(), Dataset::State::Inactive);
}

// A walk under the guards: the controls hear one change, after the cursor is
// back on its record, on the normal way out and when the walk throws; a record
// that went away leaves the cursor where the walk left it.
TEST_F(DatasetTest, GuardsQuietTheControlsAndBringTheCursorBack)
{
    auto t = konta();
    ControlLink link;
    DataSource source(t.get());
    source.addLink(&link);
    // Holds the ID under the cursor at the moment of each notification, which shows whether the
    // position was restored before the controls woke up.
    QList<int> seenAtWake;
    source.onDataChange = [&](DataSource&, Field*) {
        seenAtWake << t->fieldByName(QStringLiteral("ID")).asInt();
    };
    t->setRecNo(3);
    link.take();
    seenAtWake.clear();
    for (bool throws : {false, true}) {
        try {
            // The order of the two guards matters: they are destroyed in reverse, so keep returns
            // to record 3 while the controls are still quiet, and quiet wakes them afterwards.
            // Swapped, the controls would wake at the end of the walk. An exception unwinds them
            // in the same order.
            db::ControlsDisabled quiet(*t);
            db::KeepPosition keep(*t);
            for (t->first(); !t->eof(); t->next()) {
                // An inner guard only raises and lowers the count, so its end must not wake the
                // controls during the walk.
                db::ControlsDisabled nested(*t);
            }
            if (throws) throw Error(QStringLiteral("w środku"));
        } catch (const Error&) {
        }
        EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 3) << throws;
        EXPECT_FALSE(t->controlsDisabled());
        EXPECT_EQ(link.take(), QStringLiteral("data")) << throws;
    }
    // One entry for each pass, both on record 3: the walk over all the rows was never seen.
    EXPECT_EQ(seenAtWake, (QList<int>{3, 3}));

    {
        db::KeepPosition keep(*t);
        // Deleting ID 3 puts the cursor on the following record, ID 4. The guard then has no
        // record to return to, and must neither throw nor move away from the first record.
        t->remove(); // the kept record itself
        EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 4);
        t->first();
    }
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 1);
}

// The current record is followed by its identity, not by its number. The new row with ID 0 comes
// ahead of the others, so ID 4 moves from number 4 to number 5.
TEST_F(DatasetTest, RefreshKeepsTheCurrentRecordAndShowsNewRows)
{
    auto t = konta();
    t->setRecNo(4);
    exec(QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (0, '100')"));
    t->refresh();
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 4);
    EXPECT_EQ(t->recNo(), 5);
    EXPECT_EQ(t->recordCount(), 6);

    // Now 0, 1, 2, 3 and 5 remain. The cursor keeps number 5, which is the row that followed the
    // deleted one.
    exec(QStringLiteral("DELETE FROM KONTA WHERE ID = 4"));
    t->refresh(); // gone: the nearest place
    EXPECT_EQ(t->recNo(), 5);
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 5);
}

TEST_F(DatasetTest, ViewsReadRowsWithoutMovingAndSeeTheRecordBeingInserted)
{
    auto t = konta();
    const int numer = t->fieldByName(QStringLiteral("NUMER")).index();
    EXPECT_EQ(t->visibleRowCount(), 5);
    EXPECT_EQ(t->valueAt(4, numer).toString(), QStringLiteral("300"));
    t->setRecNo(2);
    // insert() places the new row before the current one: it takes 0-based row 1, and 201-1 moves
    // down to row 2. Until a post the extra row counts only as visible.
    t->insert();
    t->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("nowe"));
    EXPECT_EQ(t->visibleRowCount(), 6);
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_EQ(t->currentRow(), 1);
    EXPECT_EQ(t->displayTextAt(1, numer), QStringLiteral("nowe"));
    EXPECT_EQ(t->displayTextAt(2, numer), QStringLiteral("201-1"));
    // Cancelling removes the extra row and returns the cursor to ID 2. Rows are again 0 to 4, so
    // asking for row 5 throws.
    t->cancel();
    EXPECT_EQ(t->visibleRowCount(), 5);
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 2);
    EXPECT_THROW(t->valueAt(5, numer), Error);
}

} // namespace
