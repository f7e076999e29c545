// Table definitions on real files: keys that always collide, dates that compare
// right on the boundary day, a location brought from an older catalogue, and
// table copies between locations that replace whole or not at all.
#include "platform/db/Schema.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Single-column key and a unique order on NUMER. In an index the two flags after the field list
// are unique and polish; in a field the size is followed by the required flag.
TableDef accounts()
{
    TableDef t;
    t.name = QStringLiteral("KONTA");
    t.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                {QStringLiteral("NUMER"), FieldType::String, 20, false},
                {QStringLiteral("NAZWA"), FieldType::String, 40, false}};
    t.primaryKey = {QStringLiteral("ID")};
    t.indexes = {{QStringLiteral("NUMER"), {QStringLiteral("NUMER")}, true, false}};
    return t;
}

// The key has two parts, and SYMBOL may be an empty string, which the collision tests depend on.
TableDef entries()
{
    TableDef t;
    t.name = QStringLiteral("RW");
    t.fields = {{QStringLiteral("SYMBOL"), FieldType::String, 3, false},
                {QStringLiteral("NR"), FieldType::Integer, 0, false},
                {QStringLiteral("DATA"), FieldType::Date, 0, false},
                {QStringLiteral("KWOTA"), FieldType::Money, 0, false}};
    t.primaryKey = {QStringLiteral("SYMBOL"), QStringLiteral("NR")};
    return t;
}

// Opens an empty location in a temporary folder and leaves creating tables to each test. The
// leading :: is needed because db has a testing namespace too, and the using directive would make
// the bare name ambiguous.
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { open(db, QStringLiteral("loc")); }

    void open(Database& d, const QString& sub)
    {
        d.setFolder(tmp.path() + QLatin1Char('/') + sub);
        d.open(true);
    }

    // Static, so that the upgrade steps, whose lambdas do not capture this, can call it with the
    // database they are handed.
    static void exec(Database& d, const QString& sql, const QVariantList& params = {})
    {
        Statement st(d.connection(), sql);
        st.bindAll(params);
        st.exec();
    }

    // Without a row the result is an invalid QVariant, for which isNull() is also true. A test
    // that expects NULL should therefore be sure that its row exists.
    static QVariant scalar(Database& d, const QString& sql, const QVariantList& params = {})
    {
        Statement st(d.connection(), sql);
        st.bindAll(params);
        return st.step() ? st.value(0) : QVariant();
    }

    // Declared before db, so it is destroyed after it: the database closes before its folder is
    // removed.
    zotest::TempDir tmp;
    Database db{QStringLiteral("dbSchemaTest")};
};

TEST(Identifiers, OnlyPlainNamesMayBePasted)
{
    // A plain name is made of ASCII letters, digits and underscores and does not start with a
    // digit. The Polish letters in the list are refused, as is the dot of a qualified name.
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"R00013QZ", true}, {"_tmp1", true}, {"", false},        {"1ABC", false},
        {"A B", false},     {"A\"B", false}, {"X;DROP", false},  {"a-b", false},
        {"main.T", false},  {"ŁĄKA", false}, {"NAZWA--", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(isSafeIdentifier(name), c.safe) << c.name;
        // For a plain name quoting only adds the quotes. A name that is not plain is refused, not
        // escaped.
        if (c.safe)
            EXPECT_EQ(quoteIdentifier(name), QLatin1Char('"') + name + QLatin1Char('"'));
        else
            EXPECT_THROW((void)quoteIdentifier(name), Error) << c.name;
    }
}

TEST(Identifiers, SiblingModuleNamesWithAmpersandAreQuotedButNeverPastedBare)
{
    // An ampersand inside a name is allowed when quoted, but isSafeIdentifier() still says no, so
    // such a name must go through quoteIdentifier(). It may not come first, nor does it excuse a
    // quote, semicolon or space elsewhere in the name.
    const QString sibling = QStringLiteral("F0001Y&W");
    EXPECT_FALSE(isSafeIdentifier(sibling));
    EXPECT_EQ(quoteIdentifier(sibling), QStringLiteral("\"F0001Y&W\""));
    for (const char* bad : {"&A", "A&\"", "A&;B", "A& B"})
        EXPECT_THROW((void)quoteIdentifier(QString::fromUtf8(bad)), Error) << bad;
}

TEST_F(SchemaTest, KeyIsNotNullAndNeverTheRowid)
{
    // In SQLite a column declared INTEGER PRIMARY KEY becomes another name for the rowid, and a
    // missing value is then filled in silently. The checks below show that the key is not built
    // that way.
    Schema schema(1);
    schema.add(accounts());
    bringToVersion(db, schema);

    exec(db, QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (70, '201')"));
    // A rowid alias would make the row's rowid 70.
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT rowid FROM KONTA WHERE ID = 70")).toLongLong(), 1);
    // A missing id is an error, not a made-up number.
    EXPECT_THROW(exec(db, QStringLiteral("INSERT INTO KONTA (NUMER) VALUES ('202')")), Error);
    // NUMER differs from the stored one here, so only the ID can collide. In the last insert it is
    // the other way round: the ID is new and the number is taken.
    EXPECT_THROW(exec(db, QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (70, '203')")), KeyViolation);
    // Unique orders collide too.
    EXPECT_THROW(exec(db, QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (71, '201')")), KeyViolation);
}

TEST_F(SchemaTest, CompositeKeyWithEmptyStringPartCollides)
{
    Schema schema(1);
    schema.add(entries());
    bringToVersion(db, schema);

    const QString insert = QStringLiteral("INSERT INTO RW (SYMBOL, NR) VALUES (?, ?)");
    // An empty string that is not null, unlike the QVariant() further down. The two must be kept
    // apart, since the first is a valid key part and the second is not.
    exec(db, insert, {QString(QLatin1String("")), 1});
    EXPECT_THROW(exec(db, insert, {QString(QLatin1String("")), 1}), KeyViolation);
    // The same empty symbol with another number is accepted: only the whole key has to be unique.
    exec(db, insert, {QString(QLatin1String("")), 2});
    // NULL is refused outright: it would never collide with another NULL.
    try {
        // KeyViolation has its own handler ahead of the general one, because the test must tell a
        // refused NULL from a duplicate. Any other Error is the expected outcome.
        exec(db, insert, {QVariant(), 3});
        FAIL() << "a NULL key part was stored";
    } catch (const KeyViolation&) {
        FAIL() << "a NULL key part must not pass for a duplicate";
    } catch (const Error&) {
    }
}

TEST_F(SchemaTest, DateColumnAgainstDateTimeParameterOnBoundaryDay)
{
    Schema schema(1);
    schema.add(entries());
    bringToVersion(db, schema);
    const QDate day(2024, 12, 31);
    // The date goes through toStorage(), so the test compares against the form that the storage
    // rules produce and not a literal written by hand.
    exec(db, QStringLiteral("INSERT INTO RW (SYMBOL, NR, DATA) VALUES ('WB', 1, ?)"),
         {toStorage(FieldType::Date, day)});

    // The stored day has to behave as its midnight. It equals both the bare date and 00:00:00,
    // lies after 23:59:59 of the day before, and is not later than 00:00:01. If the column held
    // just '2024-12-31' and the parameter '2024-12-31 00:00:00', text comparison would put the
    // column first, and the >= and = cases would fail.
    const struct
    {
        const char* op;
        QVariant param;
        bool matches;
    } cases[] = {
        {"<=", QDateTime(day, QTime(23, 59, 59)), true},
        {">=", QDateTime(day, QTime(0, 0)), true},
        {"=", QDate(day), true},
        {"=", QDateTime(day, QTime(0, 0)), true},
        {"<", QDate(day), false},
        {">", QDateTime(day.addDays(-1), QTime(23, 59, 59)), true},
        {"<=", QDateTime(day.addDays(-1), QTime(23, 59, 59)), false},
        {">", QDateTime(day, QTime(0, 0, 1)), false},
    };
    for (const auto& c : cases) {
        // Only the operator is pasted into the text; the value is bound. The table has one row, so
        // the count is 1 for a match and 0 otherwise.
        const QString sql = QStringLiteral("SELECT count(*) FROM RW WHERE DATA ") + QLatin1String(c.op) +
                            QStringLiteral(" ?");
        EXPECT_EQ(scalar(db, sql, {c.param}).toInt(), c.matches ? 1 : 0)
            << c.op << " " << qPrintable(c.param.toString());
    }
}

TEST_F(SchemaTest, FreshLocationGetsTablesOrdersAndVersion)
{
    // A location that has never been brought to a version reports 0, so any schema from version 1
    // up counts as newer.
    EXPECT_EQ(recordedVersion(db), 0);
    TableDef names = accounts();
    // An order over two columns, not unique and with the polish flag. It must come back from the
    // file with its column order and both flags intact.
    names.indexes.append(
        {QStringLiteral("NAZWA"), {QStringLiteral("NAZWA"), QStringLiteral("ID")}, false, true});
    Schema schema(4);
    schema.add(names);
    schema.add(entries());
    bringToVersion(db, schema);

    EXPECT_EQ(recordedVersion(db), 4);
    // The table was added as "RW"; lookup ignores case.
    EXPECT_TRUE(tableExists(db, QStringLiteral("rw")));
    const TableDef read = readTableDef(db, QStringLiteral("KONTA"));
    ASSERT_EQ(read.fields.size(), 3);
    EXPECT_EQ(read.primaryKey, QStringList{QStringLiteral("ID")});
    // The definition says not required, but being part of the key makes the column NOT NULL, and
    // that is what is read back.
    EXPECT_TRUE(read.fields.at(0).required);
    EXPECT_TRUE(isNumericType(read.fields.at(0).type));
    EXPECT_EQ(read.fields.at(1).type, FieldType::String);
    // The two declared orders and nothing else: the primary key is reported separately and must
    // not appear as an index.
    ASSERT_EQ(read.indexes.size(), 2);
    const IndexDef* byName = read.index(QStringLiteral("NAZWA"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->fields, (QStringList{QStringLiteral("NAZWA"), QStringLiteral("ID")}));
    EXPECT_TRUE(byName->polish);
    EXPECT_FALSE(byName->unique);
    const IndexDef* byNumber = read.index(QStringLiteral("NUMER"));
    ASSERT_TRUE(byNumber);
    EXPECT_TRUE(byNumber->unique);
    EXPECT_FALSE(byNumber->polish);

    const TableDef rw = readTableDef(db, QStringLiteral("RW"));
    EXPECT_EQ(rw.primaryKey, (QStringList{QStringLiteral("SYMBOL"), QStringLiteral("NR")}));
    // An unknown table is an error, not an empty definition.
    EXPECT_THROW(readTableDef(db, QStringLiteral("BRAK")), Error);
}

TEST_F(SchemaTest, OlderLocationGainsColumnsOrdersTablesAndSteps)
{
    Schema v1(1);
    v1.add(accounts());
    bringToVersion(db, v1);
    exec(db, QStringLiteral("INSERT INTO KONTA (ID, NUMER, NAZWA) VALUES (1, '201', 'Rozrachunki')"));
    // Closing and opening again stands for a later run of the program that finds the older file on
    // disk.
    db.close();

    TableDef k2 = accounts();
    // Required, and added to a table that already has a row. SQLite accepts a NOT NULL column
    // there only with a default that is not NULL, which is why account 2 below reads 0. OTWARTE is
    // optional, so the old row keeps NULL in it.
    k2.fields.append({QStringLiteral("AKTYWNE"), FieldType::Logical, 0, true});
    k2.fields.append({QStringLiteral("OTWARTE"), FieldType::Date, 0, false});
    k2.indexes.append({QStringLiteral("NAZWA"), {QStringLiteral("NAZWA")}, false, true});
    Schema v2(2);
    v2.add(k2);
    v2.add(entries());
    int runs = 0;
    // The step writes to AKTYWNE, so the new columns have to be in place before the steps run.
    // Account 1 gets its 1 from here; account 2, inserted later, gets the default 0.
    const QList<UpgradeStep> steps = {{2, [&runs](Database& d) {
                                           ++runs;
                                           exec(d, QStringLiteral("UPDATE KONTA SET AKTYWNE = 1"));
                                       }}};

    db.open();
    bringToVersion(db, v2, steps);
    EXPECT_EQ(recordedVersion(db), 2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT NAZWA FROM KONTA WHERE ID = 1")).toString(),
              QStringLiteral("Rozrachunki"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT AKTYWNE FROM KONTA WHERE ID = 1")).toInt(), 1);
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT OTWARTE FROM KONTA WHERE ID = 1")).isNull());
    // The added required column holds a value for rows inserted without it.
    exec(db, QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (2, '202')"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT AKTYWNE FROM KONTA WHERE ID = 2")).toInt(), 0);
    EXPECT_TRUE(readTableDef(db, QStringLiteral("KONTA")).index(QStringLiteral("NAZWA")));
    EXPECT_TRUE(tableExists(db, QStringLiteral("RW")));

    // The recorded version is already 2, so the step for 2 must be skipped. Running it again would
    // overwrite the 0 of account 2.
    bringToVersion(db, v2, steps);
    EXPECT_EQ(runs, 1) << "a step below the recorded version ran again";
}

TEST_F(SchemaTest, FailingStepKeepsTheStepsBeforeIt)
{
    Schema v1(1);
    v1.add(accounts());
    bringToVersion(db, v1);

    Schema v3(3);
    v3.add(accounts());
    bool fail = true;
    // The step for 3 is listed before the step for 2, yet they must run in order of version. The
    // step for 3 inserts its row before it throws, so there is something to undo.
    const QList<UpgradeStep> steps = {
        {3,
         [&fail](Database& d) {
             exec(d, QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (3, 'trzy')"));
             if (fail) throw Error(QStringLiteral("krok 3"));
         }},
        {2, [](Database& d) { exec(d, QStringLiteral("INSERT INTO KONTA (ID, NUMER) VALUES (2, 'dwa')")); }},
    };
    EXPECT_THROW(bringToVersion(db, v3, steps), Error);
    // Each step is kept together with its version number. Step 2 stays with its row, while step 3
    // loses the row it had already inserted, so only ID 2 is left.
    EXPECT_EQ(recordedVersion(db), 2);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT group_concat(ID) FROM KONTA")).toString(),
              QStringLiteral("2"));

    // The lambda holds fail by reference, so the same list now succeeds. Only step 3 runs: a
    // second run of step 2 would collide on ID 2 and throw.
    fail = false;
    bringToVersion(db, v3, steps);
    EXPECT_EQ(recordedVersion(db), 3);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM KONTA")).toInt(), 2);
}

TEST_F(SchemaTest, NewerLocationIsRefused)
{
    Schema v5(5);
    v5.add(accounts());
    bringToVersion(db, v5);
    Schema v3(3);
    v3.add(accounts());
    // Refused before anything changes: the recorded version is still 5 and is not lowered to 3.
    EXPECT_THROW(bringToVersion(db, v3), Error);
    EXPECT_EQ(recordedVersion(db), 5);
}

TEST_F(SchemaTest, DropTable)
{
    Schema schema(1);
    schema.add(accounts());
    bringToVersion(db, schema);
    // The table was created as KONTA; the name is matched without regard to case.
    dropTable(db, QStringLiteral("konta"));
    EXPECT_FALSE(tableExists(db, QStringLiteral("KONTA")));
    // This table is not in the schema but is there after bringToVersion(), and dropTable() refuses
    // to remove it.
    EXPECT_THROW(dropTable(db, QStringLiteral("zo_meta")), Error);
    EXPECT_TRUE(tableExists(db, QStringLiteral("zo_meta")));
}

// Prepares two locations whose KONTA tables differ by one column each way. The inherited db is the
// target of the copy.
class CopyTablesTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        // Opens db, which the rest of this method fills.
        SchemaTest::SetUp();
        // The source has a column the target lacks; the target one the source lacks.
        TableDef old = accounts();
        old.fields.append({QStringLiteral("STARE"), FieldType::String, 10, false});
        Schema sourceSchema(1);
        sourceSchema.add(old);
        sourceSchema.add(entries());
        open(source, QStringLiteral("source"));
        bringToVersion(source, sourceSchema);
        exec(source,
             QStringLiteral("INSERT INTO KONTA (ID, NUMER, NAZWA, STARE) VALUES (1, '100', 'Kasa', 'x'), "
                            "(2, '130', 'Bank', 'y')"));
        // The row has an empty symbol, so the copy must carry an empty string through without
        // turning it into NULL, which the key would refuse.
        exec(source, QStringLiteral("INSERT INTO RW (SYMBOL, NR, KWOTA) VALUES ('', 1, 12.5)"));

        TableDef current = accounts();
        current.fields.append({QStringLiteral("NOWE"), FieldType::Integer, 0, false});
        target.add(current);
        target.add(entries());
        // The schema is handed over by pointer and is needed again when the copy creates RW, long
        // after this method has returned. It therefore has to be a member and not a local.
        db.setSchema(&target);
        bringToVersion(db, target);
        dropTable(db, QStringLiteral("RW")); // made from the catalogue by the copy
        // This row marks the old content: "9:999" means the target was not touched, and
        // "1:100,2:130" means it was replaced.
        exec(db, QStringLiteral("INSERT INTO KONTA (ID, NUMER, NAZWA, NOWE) VALUES (9, '999', 'Stare', 5)"));
    }

    // The inner select sorts by ID before the values are joined, which keeps the text stable for
    // comparison.
    QString accountsText()
    {
        return scalar(db, QStringLiteral("SELECT group_concat(ID || ':' || NUMER) FROM "
                                         "(SELECT * FROM KONTA ORDER BY ID)"))
            .toString();
    }

    Database source{QStringLiteral("dbCopySource")};
    Schema target{1};
};

TEST_F(CopyTablesTest, ReplacesRowsMappingColumnsByName)
{
    copyTables(source, db, {QStringLiteral("KONTA"), QStringLiteral("RW")});
    EXPECT_EQ(accountsText(), QStringLiteral("1:100,2:130"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT NAZWA FROM KONTA WHERE ID = 2")).toString(),
              QStringLiteral("Bank"));
    // A target column that the source lacks stays NULL, and the source's STARE is dropped.
    // Matching by position would have put STARE's text into NOWE.
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT NOWE FROM KONTA WHERE ID = 1")).isNull());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT KWOTA FROM RW WHERE SYMBOL = '' AND NR = 1")).toDouble(),
              12.5);
    // RW did not exist in the target. It must be created with its full two-part key, not merely
    // with the right columns.
    EXPECT_EQ(readTableDef(db, QStringLiteral("RW")).primaryKey.size(), 2);
}

TEST_F(CopyTablesTest, FailureLeavesTargetUntouched)
{
    // In the first case KONTA can be copied but BRAK exists in neither location, so one bad name
    // must spoil the whole copy.
    const struct
    {
        QStringList tables;
        int failingWrite; // 0: no injected failure
    } cases[] = {
        {{QStringLiteral("KONTA"), QStringLiteral("BRAK")}, 0},
        {{QStringLiteral("KONTA"), QStringLiteral("RW")}, 4}, // after KONTA was replaced
    };
    for (const auto& c : cases) {
        // Before :: only namespaces and types are looked up, so db means the namespace here
        // although the fixture has a member of that name.
        db::testing::failNthWrite(c.failingWrite);
        EXPECT_THROW(copyTables(source, db, c.tables), Error);
        // Turns the injection off before anything else is done, so that it cannot hit a later
        // write.
        db::testing::failNthWrite(0);
        EXPECT_EQ(accountsText(), QStringLiteral("9:999"));
        // RW was dropped during set-up, so if it exists now, the failed copy left behind a table
        // it had created.
        EXPECT_FALSE(tableExists(db, QStringLiteral("RW")));
        EXPECT_FALSE(db.inTransaction());
    }
    // A location cannot be copied onto itself: replacing the rows would empty the very table being
    // read.
    EXPECT_THROW(copyTables(db, db, {QStringLiteral("KONTA")}), Error);
    EXPECT_EQ(accountsText(), QStringLiteral("9:999"));
    // The source was detached on the way out: a second copy can attach it again.
    copyTables(source, db, {QStringLiteral("KONTA")});
    EXPECT_EQ(accountsText(), QStringLiteral("1:100,2:130"));
}

} // namespace
