// Queries on a real location: parameters (one name used twice), the SQL forms
// the program writes read whole, field types of results, forward-only scans,
// statements run for their changes, engine errors, and live results that write
// back to their table (with record locks and cached appends).
#include "DatasetFixture.h"

#include "platform/db/Query.h"

using namespace db;
using dstest::u;

namespace {

// Every expected string in these tests comes from the rows set up here: accounts 1 to 3 with
// amounts 100, 50 and 25.5, three entries and one document. Changing a value means tracing the
// literals in the tests again.
class QueryTest : public dstest::LocationTest
{
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"), QStringLiteral("A"), 100);
        addKonto(2, QStringLiteral("202"), QStringLiteral("Bank"), QStringLiteral("A"), 50);
        // The lower-case name and the type P set this account apart: it tells a case-sensitive
        // LIKE from an insensitive one, and it is the single row for TYP = 'P'.
        addKonto(3, QStringLiteral("300"), QStringLiteral("kasa walutowa"), QStringLiteral("P"), 25.5);
        // Account 3 gets no entry. The outer join that counts 0 and the NOT IN query both depend
        // on that.
        exec(QStringLiteral(
            "INSERT INTO POZYCJE (IDKONTA, LP, OPIS, KWOTA) VALUES (1,1,'a',10), (1,2,'b',20), "
            "(2,1,'c',5)"));
        exec(QStringLiteral("INSERT INTO DOKUMENTY (ID, NUMER, DATA, KWOTA) VALUES (1, 'FV/1', "
                            "'2024-01-31 00:00:00', 10)"));
    }

    // Returns the query closed, so a test can still set parameters, live mode or a filter before
    // open().
    std::unique_ptr<Query> query(const QString& sql)
    {
        auto q = std::make_unique<Query>();
        q->setName(QStringLiteral("qryTest"));
        q->setDatabaseName(QStringLiteral("dbTest"));
        q->setSql(sql);
        return q;
    }

    // The first column of every row, joined with ",".
    static QString firstColumn(Query& q)
    {
        // Starts from first(), so the current position does not matter, but it leaves the query at
        // eof. A test that edits afterwards has to call first() again.
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out.join(u',');
    }
};

TEST_F(QueryTest, ParametersAreBoundByNameAndOneNameServesTwice)
{
    // With MIN = 60, account 1 passes by 100 >= 60 and account 3 by type P and 25.5 < 600. Account
    // 2 fails both, since 50 is too small and its type is A, which gives "1,3". With MIN = 1 all
    // three pass the first condition.
    auto q =
        query(QStringLiteral("SELECT ID FROM KONTA WHERE KWOTA >= :MIN OR (TYP = :TYP AND KWOTA < :min * 10) "
                             "ORDER BY ID"));
    // :MIN and :min are one parameter, because names are matched without regard to case. With :TYP
    // that makes two.
    EXPECT_EQ(q->paramCount(), 2);
    EXPECT_THROW(q->open(), Error); // values missing
    q->paramByName(QStringLiteral("min")).setAsDouble(60);
    // The name is found with its leading colon as well as without it.
    q->paramByName(QStringLiteral(":TYP")).setAsString(QStringLiteral("P"));
    q->open();
    EXPECT_EQ(firstColumn(*q), QStringLiteral("1,3"));
    q->close();
    // A new value takes effect at the next open(), which runs the statement again. TYP keeps its
    // "P" across the close.
    q->paramByName(QStringLiteral("MIN")).setAsInt(1);
    q->open();
    EXPECT_EQ(firstColumn(*q), QStringLiteral("1,2,3"));
    EXPECT_THROW(q->paramByName(QStringLiteral("BRAK")), Error);
    EXPECT_EQ(q->findParam(QStringLiteral("BRAK")), nullptr);

    // Changing the text keeps the values of names it still uses.
    q->setSql(QStringLiteral("SELECT COUNT(*) FROM KONTA WHERE KWOTA >= :MIN"));
    // The query was still open from the last read, so it is the new text that closed it.
    EXPECT_FALSE(q->isActive());
    // MIN still holds the 1 set before the text changed, and all three amounts reach it.
    EXPECT_EQ(q->firstColumnAsInt(), 3);
    // The column holds '2024-01-31 00:00:00'. A parameter bound as the bare text '2024-01-31'
    // would sort below that, and <= would miss the row, so the count of 1 shows that the date is
    // bound in a form that compares as the same day.
    q->paramByName(QStringLiteral("MIN")).setAsDate(QDate(2024, 1, 31));
    q->setSql(QStringLiteral("SELECT COUNT(*) FROM DOKUMENTY WHERE DATA <= :MIN"));
    EXPECT_EQ(q->firstColumnAsInt(), 1); // a date parameter against a date column on the day
}

// One statement, the values for its parameters by name, and the expected output of firstColumn().
struct SqlCase
{
    const char* sql;
    QVariantMap params;
    const char* first; // first column of the rows
};

TEST_F(QueryTest, TheProgramsSqlFormsAreReadWhole)
{
    // The casts cut 25.5 to 25, so the sums are 100+1, 50+2 and 25+3. LIKE has to respect case
    // here, although SQLite by default ignores it for ASCII letters: 'Kasa%' must not find "kasa
    // walutowa", which appears only once upper() is applied. The last statement checks that a
    // result without rows opens normally and joins to an empty string.
    const SqlCase cases[] = {
        {"SELECT NUMER FROM KONTA WHERE TYP='A' UNION SELECT NUMER FROM KONTA WHERE KWOTA < 30 ORDER BY 1",
         {},
         "201,202,300"},
        {"SELECT K.NUMER, COUNT(P.LP) FROM KONTA K LEFT JOIN POZYCJE P ON P.IDKONTA = K.ID GROUP BY K.NUMER "
         "ORDER BY K.NUMER",
         {},
         "201,202,300"},
        {"SELECT COUNT(P.LP) FROM KONTA K LEFT JOIN POZYCJE P ON P.IDKONTA = K.ID GROUP BY K.ID ORDER BY "
         "K.ID",
         {},
         "2,1,0"},
        {"SELECT ID FROM KONTA WHERE ID IN (SELECT IDKONTA FROM POZYCJE) ORDER BY ID", {}, "1,2"},
        {"SELECT ID FROM KONTA WHERE ID NOT IN (SELECT IDKONTA FROM POZYCJE) ORDER BY ID", {}, "3"},
        {"SELECT ID FROM KONTA K WHERE EXISTS (SELECT 1 FROM POZYCJE P WHERE P.IDKONTA = K.ID AND P.KWOTA > "
         "15)",
         {},
         "1"},
        {"SELECT CAST(KWOTA AS INTEGER) + CAST(ID AS INTEGER) FROM KONTA ORDER BY ID", {}, "101,52,28"},
        {"SELECT NAZWA FROM KONTA WHERE NAZWA LIKE :WZOR ORDER BY ID",
         {{QStringLiteral("WZOR"), u("Kasa%")}},
         "Kasa"},
        {"SELECT NAZWA FROM KONTA WHERE upper(NAZWA) LIKE :WZOR ORDER BY ID",
         {{QStringLiteral("WZOR"), u("KASA%")}},
         "Kasa,kasa walutowa"},
        {"SELECT SUM(KWOTA) FROM POZYCJE WHERE IDKONTA = :ID", {{QStringLiteral("ID"), 1}}, "30"},
        {"SELECT NUMER FROM KONTA WHERE ID = -1", {}, ""},
    };
    for (const SqlCase& c : cases) {
        auto q = query(QString::fromUtf8(c.sql));
        // Values go in before open(), which throws while a parameter has none.
        for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
            q->paramByName(it.key()).setValue(it.value());
        q->open();
        // Live mode was never requested, so even the plain one-table selects in the list are
        // read-only and edit() throws.
        EXPECT_FALSE(q->isLive()) << c.sql;
        EXPECT_EQ(firstColumn(*q), QString::fromUtf8(c.first)) << c.sql;
        EXPECT_THROW(q->edit(), Error) << c.sql;
    }
}

TEST_F(QueryTest, ResultFieldsTakeTheirTypesFromTheCatalogueOrTheValues)
{
    // Document 1 joins account 1, so there is exactly one row. Both tables supply a column called
    // ID, and the second one is renamed ID_1 to keep field names unique.
    auto q = query(QStringLiteral("SELECT D.ID, D.DATA, K.ID, K.NUMER, D.KWOTA * 2 AS PODWOJNA, 'x' AS STALA "
                                  "FROM DOKUMENTY D LEFT JOIN KONTA K ON K.ID = D.ID"));
    q->open();
    ASSERT_EQ(q->fieldCount(), 6);
    // The value is stored as text, so the Date type can only come from the table's definition. The
    // size of 20 for NUMER below is likewise the declared size, not the length of "201".
    EXPECT_EQ(q->field(1).type(), FieldType::Date);
    EXPECT_EQ(q->field(1).displayText(), QStringLiteral("31-01-2024"));
    EXPECT_EQ(q->field(2).name(), QStringLiteral("ID_1"));
    EXPECT_EQ(q->field(3).type(), FieldType::String);
    EXPECT_EQ(q->field(3).size(), 20);
    // An expression has no column definition to consult, so its type follows the value: 10 * 2
    // comes out as a float, and 'x' as a string.
    EXPECT_EQ(q->fieldByName(QStringLiteral("PODWOJNA")).type(), FieldType::Float);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("PODWOJNA")).asDouble(), 20.0);
    EXPECT_EQ(q->fieldByName(QStringLiteral("STALA")).type(), FieldType::String);
}

TEST_F(QueryTest, EngineErrorsCarryTheEngineText)
{
    auto q = query(QStringLiteral("SELEC ID FROM KONTA"));
    // Each lambda has its own type. The unary plus turns them into plain function pointers, which
    // gives the braced list the single element type it needs. The same bad text must fail alike
    // through open(), prepare() and execSql().
    for (auto run :
         {+[](Query& x) { x.open(); }, +[](Query& x) { x.prepare(); }, +[](Query& x) { x.execSql(); }}) {
        try {
            run(*q);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("syntax error"))) << e.what();
        }
    }
    // This text is well formed but names an unknown column, so the error comes from resolving
    // names and not from parsing.
    q->setSql(QStringLiteral("SELECT BRAK FROM KONTA"));
    try {
        q->open();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such column: BRAK"))) << e.what();
    }
    // A failed open() must leave the query closed, not half open.
    EXPECT_FALSE(q->isActive());
}

TEST_F(QueryTest, StatementsRunForTheirChanges)
{
    auto q = query(QStringLiteral("UPDATE KONTA SET KWOTA = KWOTA + :ILE WHERE TYP = :TYP"));
    q->paramByName(QStringLiteral("ILE")).setAsInt(1);
    q->paramByName(QStringLiteral("TYP")).setAsString(QStringLiteral("A"));
    // execSql() returns the number of rows changed: accounts 1 and 2 have type A and go from 100
    // to 101 and from 50 to 51, while account 3 stays at 25.5.
    EXPECT_EQ(q->execSql(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT KWOTA FROM KONTA ORDER BY ID")),
              QStringLiteral("101.0,51.0,25.5"));
    // ID 1 is taken, and the duplicate has to surface as KeyViolation and not just as a general
    // Error.
    q->setSql(QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (1, 'x')"));
    EXPECT_THROW(q->execSql(), KeyViolation);
    // MAX over no rows still yields one row, holding NULL, which firstColumnAsInt() turns into 0.
    q->setSql(QStringLiteral("SELECT MAX(ID) FROM KONTA WHERE ID > 99"));
    EXPECT_EQ(q->firstColumnAsInt(), 0); // null
}

TEST_F(QueryTest, ForwardOnlyScan)
{
    auto q = query(QStringLiteral("SELECT ID, NUMER FROM KONTA WHERE ID >= :OD ORDER BY ID DESC"));
    q->paramByName(QStringLiteral("OD")).setAsInt(2);
    q->setUnidirectional(true);
    q->open();
    QStringList seen;
    // The loop begins where open() leaves the query, on the first row, and does not call first().
    // With OD = 2 in descending order it sees accounts 3 and 2.
    for (; !q->eof(); q->next())
        seen << q->fieldByName(QStringLiteral("NUMER")).asString();
    EXPECT_EQ(seen.join(u','), QStringLiteral("300,202"));
    // At eof the record number stays at the last row read.
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_THROW(q->prior(), Error);
    // ID 2 is the row just read, yet locate() still throws: a forward-only query refuses searching
    // as well as stepping back.
    EXPECT_THROW(q->locate(QStringLiteral("ID"), 2), Error);
    q->close();
    // Reopening with a value that matches nothing must give an empty result that is at eof at
    // once, so the loop above would run zero times.
    q->paramByName(QStringLiteral("OD")).setAsInt(9);
    q->open();
    EXPECT_TRUE(q->isEmpty());
    EXPECT_TRUE(q->eof());
}

TEST_F(QueryTest, LiveResultEditsWriteBackByKeyWithLocks)
{
    // Lower-case keywords, a table alias, a parameter and a sort order must all still allow a live
    // result. Accounts 1 and 2 reach 30, and descending NUMER puts 202 before 201, hence "2,1".
    auto q = query(QStringLiteral("select k.* from KONTA k where k.KWOTA >= :MIN order by k.NUMER desc"));
    q->setRequestLive(true);
    q->paramByName(QStringLiteral("MIN")).setAsInt(30);
    q->open();
    ASSERT_TRUE(q->isLive());
    EXPECT_EQ(firstColumn(*q), QStringLiteral("2,1"));
    // firstColumn() ended at eof. This returns to account 2, and edit() then takes the lock on
    // that record.
    q->first();
    q->edit();
    q->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Bank PKO"));

    // A second Database on the same folder stands in for another user, so the lock is tested
    // between two connections and not within one.
    Database db2(QStringLiteral("dbOther"));
    db2.setFolder(folder);
    db2.open();
    auto t = table(QStringLiteral("KONTA"));
    t->setDatabaseName(QStringLiteral("dbOther"));
    t->open();
    t->locate(QStringLiteral("ID"), 2);
    // Fails while q is in edit on the same record, before anything has been posted.
    EXPECT_THROW(t->edit(), RecordLocked);

    q->post();
    EXPECT_EQ(column(QStringLiteral("SELECT NAZWA FROM KONTA WHERE ID = 2")), QStringLiteral("Bank PKO"));
    // Succeeds only because post() released the lock. The cancel() gives up the lock taken here,
    // which would otherwise stand in the way of the remove() below.
    t->edit();
    t->cancel();
    // Deletes the current row, account 2, from the table itself. The open result shrinks to one
    // row without being reopened.
    q->remove();
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KONTA ORDER BY ID")), QStringLiteral("1,3"));
    EXPECT_EQ(q->recordCount(), 1);
}

TEST_F(QueryTest, CachedLiveQueryAppendsRowsAppliedLater)
{
    // No document has ID -1, so this opens an empty live result that serves only for appending.
    auto q = query(QStringLiteral("select * from DOKUMENTY where id=-1"));
    q->setRequestLive(true);
    q->setCachedUpdates(true);
    q->open();
    EXPECT_TRUE(q->isEmpty());
    for (int i = 2; i <= 4; ++i) {
        q->append();
        q->fieldByName(QStringLiteral("ID")).setAsInt(i);
        q->fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("FV/%1").arg(i));
        q->fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 2, i));
        // With cached updates post() keeps the row in memory. The count read from the table below
        // is therefore still 1, the document from SetUp().
        q->post();
    }
    EXPECT_EQ(q->recordCount(), 3); // the cached rows are the result until applied
    EXPECT_TRUE(q->locate(QStringLiteral("NUMER"), QStringLiteral("FV/3")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOKUMENTY")).toInt(), 1);
    // Writes the three cached rows. The dates were set without a time and are stored with
    // midnight, in the same form as the row inserted by SQL.
    q->applyUpdates();
    EXPECT_EQ(column(QStringLiteral("SELECT NUMER || ' ' || DATA FROM DOKUMENTY ORDER BY ID")),
              QStringLiteral("FV/1 2024-01-31 00:00:00,FV/2 2024-02-02 00:00:00,FV/3 2024-02-03 00:00:00,"
                             "FV/4 2024-02-04 00:00:00"));
    q->refresh();
    EXPECT_TRUE(q->isEmpty()); // the result again: where id=-1
}

TEST_F(QueryTest, OnlyPlainSelectsOfOneTableAreLive)
{
    // In order: DISTINCT, a join, grouping, a union, and a parameter used as a result column. The
    // last reads a single table and still does not qualify.
    const char* notLive[] = {
        "select distinct NUMER from KONTA",
        "select K.ID from KONTA K join POZYCJE P on P.IDKONTA = K.ID",
        "select TYP, count(*) from KONTA group by TYP",
        "select ID from KONTA union select IDKONTA from POZYCJE",
        "select ID, :X as P from KONTA",
    };
    for (const char* sql : notLive) {
        auto q = query(QString::fromLatin1(sql));
        // Only the last statement has :X, and open() would throw if it were left without a value.
        if (q->findParam(QStringLiteral("X"))) q->paramByName(QStringLiteral("X")).setAsInt(1);
        q->setRequestLive(true);
        // Asking for a live result that the statement cannot give is not an error: the query opens
        // and is read-only.
        q->open();
        EXPECT_FALSE(q->isLive()) << sql;
        EXPECT_FALSE(q->canModify()) << sql;
    }
    // Neither a table named only inside a subquery nor a computed column prevents a live result.
    // Only accounts 1 and 2 have entries.
    auto q =
        query(QStringLiteral("select ID, NAZWA, KWOTA * 2 as DWA from KONTA where ID in (select IDKONTA from "
                             "POZYCJE)"));
    q->setRequestLive(true);
    q->open();
    EXPECT_TRUE(q->isLive());
    EXPECT_EQ(firstColumn(*q), QStringLiteral("1,2"));
    q->first();
    q->edit();
    EXPECT_THROW(q->fieldByName(QStringLiteral("DWA")).setAsInt(5), Error); // not a column: read-only
    q->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Kasa 2"));
    q->post();
    EXPECT_EQ(column(QStringLiteral("SELECT NAZWA FROM KONTA WHERE ID = 1")), QStringLiteral("Kasa 2"));
}

} // namespace

// A join read three ways gives the same rows, fields and order: whole, keyed by
// the rowid of the table each row stands for, and copied into a temporary table.
// More rows than one chunk, the join's condition in WHERE with a parameter (so
// chunk reads must apply it too), an expression column, a record filter applied
// again, and a refresh that sees a row added since.
TEST_F(QueryTest, LargeJoinsReadKeyedOrCopiedGiveTheRowsOfAWholeRead)
{
    // Clears the entries from SetUp() so that LP runs from 1 to 1300 with no other rows in
    // between.
    exec(QStringLiteral("DELETE FROM POZYCJE"));
    exec(QStringLiteral(
        "WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 1300) "
        "INSERT INTO POZYCJE (IDKONTA, LP, OPIS, KWOTA) SELECT 1 + X % 3, X, 'o' || X, X / 4.0 "
        "FROM N"));
    // KWOTA is LP / 4, so the minimum of 10 set below keeps LP 40 to 1300, which is 1261 rows.
    // Entries are spread over the accounts by 1 + LP % 3, so the order differs from the order of
    // insertion.
    const QString sql = QStringLiteral(
        "SELECT K.NUMER, P.LP, P.OPIS, P.KWOTA, substr(K.NAZWA, 1, 2) AS SKROT FROM KONTA K, POZYCJE P "
        "WHERE (K.ID = P.IDKONTA) AND (P.KWOTA >= :OD) ORDER BY K.NUMER DESC, P.LP");
    enum class Mode { Whole, RowsOf, Copied };
    // Runs the query in one mode and returns everything observable as text: field names with
    // types, each row, and the row last() lands on. Comparing two such lists compares the modes
    // completely.
    const auto rows = [&](Mode mode, bool even, bool refreshAfterInsert) {
        auto q = query(sql);
        q->paramByName(QStringLiteral("OD")).setAsDouble(10);
        if (mode == Mode::RowsOf) q->setRowsOf(QStringLiteral("P"));
        if (mode == Mode::Copied) q->setCopied(true);
        // False during open(), so the first pass keeps every row. Setting it afterwards and
        // calling refilter() makes the filter work on a result already read.
        bool onlyEven = false;
        q->onFilterRecord = [&onlyEven](Dataset& ds, bool& accept) {
            accept = !onlyEven || ds.fieldByName(QStringLiteral("LP")).asInt() % 2 == 0;
        };
        q->setFiltered(true);
        q->open();
        EXPECT_FALSE(q->canModify());
        EXPECT_FALSE(q->isLive());
        onlyEven = even;
        q->refilter();
        if (refreshAfterInsert) {
            // The new row passes both conditions, as 99 >= 10 and 5000 is even, so it must show up
            // after refresh() in filtered and unfiltered runs alike.
            exec(QStringLiteral(
                "INSERT INTO POZYCJE (IDKONTA, LP, OPIS, KWOTA) VALUES (3, 5000, 'nowa', 99)"));
            q->refresh();
        }
        QStringList out;
        for (const Field* f : q->fields())
            out << f->name() + u':' + QString::number(int(f->type()));
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (const Field* f : q->fields())
                row << f->asString();
            out << row.join(u'|');
        }
        // Jumps to the end without walking there. Account 201 sorts last and owns the multiples of
        // 3, so the row is LP 1299, or 1296 when only even ones are kept.
        q->last();
        out << QStringLiteral("last ") + q->fieldByName(QStringLiteral("OPIS")).asString();
        // Puts the table back, so the next mode starts from the same 1300 entries.
        if (refreshAfterInsert) exec(QStringLiteral("DELETE FROM POZYCJE WHERE LP = 5000"));
        return out;
    };
    for (const bool even : {false, true}) {
        for (const bool refresh : {false, true}) {
            SCOPED_TRACE(QStringLiteral("even %1 refresh %2").arg(even).arg(refresh).toStdString());
            const QStringList whole = rows(Mode::Whole, even, refresh);
            // Keeps the comparison from passing on short or empty lists. The smallest case has 631
            // even rows, plus five field lines and the "last" line.
            ASSERT_GT(whole.size(), 600);
            EXPECT_EQ(rows(Mode::RowsOf, even, refresh), whole);
            EXPECT_EQ(rows(Mode::Copied, even, refresh), whole);
        }
    }
    // The copy goes with the query.
    Statement temp(db->connection(), QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master"));
    // Temporary tables are visible only to the connection that made them, so the count is taken on
    // db's own. Each query was destroyed when its rows() call returned, and its copy must be gone
    // by then.
    ASSERT_TRUE(temp.step());
    EXPECT_EQ(temp.int64(0), 0);
}

// A keyed list is filtered converting only the columns the filter has read so
// far: a filter that reaches for a field on late rows only (directly, through a
// calculated field or through its expression) still sees that field's values,
// and picks the rows a whole read picks.
TEST_F(QueryTest, KeyedListsFilterOnFieldsTheFilterReadsLate)
{
    exec(QStringLiteral("DELETE FROM POZYCJE"));
    exec(QStringLiteral(
        "WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 1300) "
        "INSERT INTO POZYCJE (IDKONTA, LP, OPIS, KWOTA) SELECT 1 + X % 3, X, 'o' || X, X / 4.0 "
        "FROM N"));
    const QString sql = QStringLiteral("SELECT K.NUMER, P.LP, P.OPIS, P.KWOTA FROM KONTA K, POZYCJE P "
                                       "WHERE (K.ID = P.IDKONTA) ORDER BY K.NUMER, P.LP");
    enum class Mode { Whole, RowsOf, Copied };
    enum class Reach { Field, Calculated, Expression };
    const auto rows = [&](Mode mode, Reach reach) {
        auto q = query(sql);
        if (mode == Mode::RowsOf) q->setRowsOf(QStringLiteral("P"));
        if (mode == Mode::Copied) q->setCopied(true);
        // PODWOJNA is derived from KWOTA, a column the filter never names. A keyed read must
        // notice that the calculation needs it.
        q->addCalcField(QStringLiteral("PODWOJNA"), FieldType::Float);
        q->onCalcFields = [](Dataset& ds) {
            ds.fieldByName(QStringLiteral("PODWOJNA"))
                .setAsDouble(ds.fieldByName(QStringLiteral("KWOTA")).asDouble() * 2);
        };
        // Rows before LP 900 pass on LP alone; later ones by another field.
        q->onFilterRecord = [reach](Dataset& ds, bool& accept) {
            // Returning without touching accept lets the row pass. No field but LP has been read
            // up to this point, so the others are first needed in the middle of the pass: the
            // first account's rows run 3, 6 and so on to 897 before one reaches 900.
            if (ds.fieldByName(QStringLiteral("LP")).asInt() < 900) return;
            if (reach == Reach::Field)
                accept = ds.fieldByName(QStringLiteral("OPIS")).asString().endsWith(u'7');
            else if (reach == Reach::Calculated)
                accept = ds.fieldByName(QStringLiteral("PODWOJNA")).asDouble() > 600;
        };
        // In this mode the handler accepts every row and the expression alone decides. It keeps
        // the 433 entries of account 201.
        if (reach == Reach::Expression) q->setFilter(QStringLiteral("NUMER = '201'"));
        q->setFiltered(true);
        q->open();
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QStringLiteral("NUMER")).asString() + u'|' +
                       q->fieldByName(QStringLiteral("LP")).asString() + u'|' +
                       q->fieldByName(QStringLiteral("OPIS")).asString();
        return out;
    };
    for (const Reach reach : {Reach::Field, Reach::Calculated, Reach::Expression}) {
        SCOPED_TRACE(int(reach));
        const QStringList whole = rows(Mode::Whole, reach);
        // The bounds prove that the filter both kept and rejected rows. Field leaves 899 + 40
        // rows, Calculated 899 + 100 (LP above 1200), and Expression 433.
        ASSERT_GT(whole.size(), 100);
        ASSERT_LT(whole.size(), 1300);
        EXPECT_EQ(rows(Mode::RowsOf, reach), whole);
        EXPECT_EQ(rows(Mode::Copied, reach), whole);
    }
}
