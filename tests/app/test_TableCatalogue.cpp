// The table catalogue against real locations: an empty location of each kind
// brought to the catalogue holds exactly its tables, columns, keys and orders;
// an older one gains what it lacks and keeps its rows; the statements of the
// data modules find their columns; the notation refuses malformed declarations.
#include "app/TableCatalogue.h"

#include "app/UniqueOrders.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The result becomes a part of test names and of folder names, so it must stay a plain word.
// GoogleTest accepts only letters, digits and underscores there, which "?" is not; that value is
// for a number outside the enumeration.
const char* kindName(LocationKind kind)
{
    switch (kind) {
    case LocationKind::Global:
        return "Global";
    case LocationKind::Firm:
        return "Firm";
    case LocationKind::Year:
        return "Year";
    }
    return "?";
}

// Builds the names from first to last, both included, with the number padded to five digits.
// numbered("D", 2, 19, {11}) gives D00002QZ to D00019QZ without D00011QZ, 17 names.
QStringList numbered(const char* prefix, int first, int last, const QList<int>& gaps = {})
{
    QStringList names;
    for (int n = first; n <= last; ++n) {
        if (!gaps.contains(n))
            names << QStringLiteral("%1%2QZ").arg(QLatin1String(prefix)).arg(n, 5, 10, QLatin1Char('0'));
    }
    return names;
}

// Written out by hand and not taken from the catalogue, so a table dropped or added there by
// mistake makes the comparison fail. A deliberate change of the catalogue's tables has to be made
// here too.
QStringList expectedTables(LocationKind kind)
{
    switch (kind) {
    case LocationKind::Global:
        return numbered("D", 2, 19, {11}) + QStringList{QStringLiteral("UZKFIR"), QStringLiteral("UZKOPC")};
    case LocationKind::Firm:
        return numbered("F", 1, 34) + QStringList{QStringLiteral("DeklaracjaVat7Dv8"),
                                                  QStringLiteral("DeklaracjeVat27v02"),
                                                  QStringLiteral("DeklaracjeVat7Mv21Vat7Kv15"),
                                                  QStringLiteral("DeklaracjeVAT7MVAT7KStart"),
                                                  QStringLiteral("DeklaracjeVat7v17Vat7Kv11"),
                                                  QStringLiteral("DeklaracjeVat7v18Vat7Kv12"),
                                                  QStringLiteral("DeklaracjeVat7v20Vat7Kv14"),
                                                  QStringLiteral("DeklaracjeVatUEKv04"),
                                                  QStringLiteral("DeklaracjeVatUEKv05"),
                                                  QStringLiteral("DeklaracjeVatUEv04"),
                                                  QStringLiteral("DeklaracjeVatUEv05"),
                                                  QStringLiteral("plikiJPK"),
                                                  QStringLiteral("GENERATOR_ID"),
                                                  QStringLiteral("DeklaracjaVat27v02Zalaczniki"),
                                                  QStringLiteral("DeklaracjaVatUEv04Zalaczniki"),
                                                  QStringLiteral("DeklaracjaVatUEKv04Zalaczniki"),
                                                  QStringLiteral("DeklaracjaVatUEv05Zalaczniki"),
                                                  QStringLiteral("DeklaracjaVatUEKv05Zalaczniki")};
    case LocationKind::Year:
        // Number 28 is left out, so 43 numbered tables and one named one make 44.
        return numbered("R", 1, 44, {28}) + QStringList{QStringLiteral("OchronaDanych")};
    }
    return {};
}

// Keeps the order and spelling of the declarations; callers that compare sets of tables sort the
// result first.
QStringList tableNames(const db::Schema& schema)
{
    QStringList names;
    for (const db::TableDef& t : schema.tables())
        names << t.name;
    return names;
}

// Tables of the file other than the data layer's own zo_ tables.
QStringList tablesInFile(db::Database& d)
{
    // In LIKE an underscore matches any character, so it is escaped. Without that, 'zo_%' would
    // also hide a table whose name merely starts with "zo" and one more letter.
    db::Statement st(d.connection(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                    "AND name NOT LIKE 'zo\\_%' ESCAPE '\\'"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

// Prepares, binds and runs one statement. A failure arrives as an exception, which the tests on
// keys and unique orders rely on; elsewhere it ends the test as a failure.
void exec(db::Database& d, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(d.connection(), sql);
    st.bindAll(params);
    st.exec();
}

// Ordering ignores case because the names mix cases, such as plikiJPK and GENERATOR_ID. The
// comparison made afterwards is still case-sensitive, so a table spelt differently is noticed.
QStringList sorted(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

// Compares what the file holds with the declaration: names as spelt, storage
// classes, NOT NULL on key fields, the key, and every order with its collation.
// Columns are matched by name: a column added later stands at the end.
void expectMatches(const db::TableDef& declared, const db::TableDef& held)
{
    SCOPED_TRACE(declared.name.toStdString());
    EXPECT_EQ(held.name, declared.name);
    // Together with the search by name below, equal counts show that the file has no column beyond
    // the declared ones.
    EXPECT_EQ(held.fields.size(), declared.fields.size());
    for (const db::FieldDef& want : declared.fields) {
        const db::FieldDef* got = held.field(want.name);
        // The assertion guards the uses of the pointer below. It leaves only this helper; the
        // calling test carries on with its next step.
        ASSERT_NE(got, nullptr) << want.name.toStdString();
        EXPECT_EQ(got->name, want.name);
        // Compares the SQL type names, so two field types that share one SQL name are not told
        // apart here. The exact declared types are tested through kFieldCases.
        EXPECT_EQ(db::sqlTypeName(got->type), db::sqlTypeName(want.type)) << want.name.toStdString();
        // Works in both directions: a key field must be NOT NULL, and any other field must not be.
        EXPECT_EQ(got->required, declared.isKeyField(want.name)) << want.name.toStdString();
    }
    // The lists are compared in order, so a combined key with its fields swapped does not match.
    EXPECT_EQ(held.primaryKey, declared.primaryKey);
    // The unique orders come from an upgrade step, not from the declaration.
    const auto uniqueOrders = std::count_if(held.indexes.begin(), held.indexes.end(),
                                            [](const db::IndexDef& i) { return i.unique; });
    // Unique orders are taken off before counting. A table declared with one order that also got a
    // unique one holds two, and 2 - 1 = 1 matches the declaration.
    ASSERT_EQ(held.indexes.size() - uniqueOrders, declared.indexes.size());
    for (const db::IndexDef& want : declared.indexes) {
        const db::IndexDef* got = held.index(want.name);
        ASSERT_NE(got, nullptr) << want.name.toStdString();
        EXPECT_EQ(got->fields, want.fields);
        EXPECT_EQ(got->polish, want.polish) << want.name.toStdString();
        // A unique order must not take the place of a declared one under the same name.
        EXPECT_FALSE(got->unique);
    }
}

class LocationTest : public ::testing::Test
{
protected:
    // Two databases given the same sub share a folder, which is how a test reopens a location it
    // has already built.
    QString folder(const QString& sub) const { return tmp.path() + QLatin1Char('/') + sub; }

    // GoogleTest makes a new fixture object for each test, so no location is carried over from one
    // test to the next.
    zotest::TempDir tmp;
};

// ---- every location kind -----------------------------------------------------

class EveryLocation : public LocationTest, public ::testing::WithParamInterface<LocationKind>
{
};

// Looks at the declarations alone, without a database, so a failure here points to the catalogue
// and not to the upgrade.
TEST_P(EveryLocation, CatalogueHoldsEveryTableOfItsLocation)
{
    EXPECT_EQ(sorted(tableNames(Catalogue(GetParam()))), sorted(expectedTables(GetParam())));
    EXPECT_EQ(Catalogue(GetParam()).version(), kCatalogueVersion);
}

TEST_P(EveryLocation, EmptyLocationIsBroughtToTheCatalogue)
{
    // Kept as a reference because its address is compared below; a copy would make that comparison
    // fail.
    const db::Schema& schema = Catalogue(GetParam());
    db::Database d(QStringLiteral("dbCatalogueEmpty"));
    d.setFolder(folder(QStringLiteral("empty")));
    d.open(true);
    // No version has been written yet, and that reads as 0.
    EXPECT_EQ(db::recordedVersion(d), 0);

    BringToCatalogue(d, GetParam());
    EXPECT_EQ(db::recordedVersion(d), kCatalogueVersion);
    // Compares addresses: the database must point to the very schema object that Catalogue
    // returns, not to an equal one.
    EXPECT_EQ(d.schema(), &schema);
    // Checks the whole set of names, so a helper table left behind by the upgrade would be found
    // as well.
    EXPECT_EQ(sorted(tablesInFile(d)), sorted(tableNames(schema)));
    for (const db::TableDef& table : schema.tables()) {
        const db::TableDef held = db::readTableDef(d, table.name);
        expectMatches(table, held);
        // A new table has the columns in the catalogue's order.
        for (int i = 0; i < table.fields.size() && i < held.fields.size(); ++i)
            EXPECT_EQ(held.fields.at(i).name, table.fields.at(i).name) << table.name.toStdString();
    }

    // A second pass finds nothing to do.
    BringToCatalogue(d, GetParam());
    // The pass must also leave the version where it was; a step that ran again could raise it or
    // throw on a table that exists.
    EXPECT_EQ(db::recordedVersion(d), kCatalogueVersion);
    EXPECT_EQ(sorted(tablesInFile(d)), sorted(tableNames(schema)));
}

// Runs each TEST_P above once per location kind. The last argument supplies the end of the test
// name, so a failure shows Global, Firm or Year and not just an index.
INSTANTIATE_TEST_SUITE_P(TableCatalogue, EveryLocation,
                         ::testing::Values(LocationKind::Global, LocationKind::Firm, LocationKind::Year),
                         [](const auto& info) { return std::string(kindName(info.param)); });

TEST(TableCatalogue, NoTableBelongsToTwoLocations)
{
    // The three lists are joined before looking for duplicates, so a name given twice within one
    // catalogue fails the test as well.
    QStringList all =
        tableNames(GlobalCatalogue()) + tableNames(FirmCatalogue()) + tableNames(YearCatalogue());
    for (QString& name : all)
        name = name.toUpper();
    // Taken before removeDuplicates shortens the list in place; afterwards there would be nothing
    // to compare with. The names are in upper case by then because SQLite does not tell table
    // names apart by case.
    const qsizetype total = all.size();
    all.removeDuplicates();
    EXPECT_EQ(all.size(), total);
}

// ---- older locations -----------------------------------------------------------

TEST_F(LocationTest, OlderYearGainsTablesColumnsAndOrdersAndKeepsItsRows)
{
    // Starts from two tables made by hand with only a few of their columns and no recorded
    // version, so the upgrade has to fill gaps inside existing tables as well as add whole ones.
    db::Database d(QStringLiteral("dbCatalogueOld"));
    d.setFolder(folder(QStringLiteral("old")));
    d.open(true);
    // Three of the table's twelve columns; the other nine must be added around the row stored
    // below.
    exec(d,
         QStringLiteral("CREATE TABLE R00032QZ (ID INT NOT NULL, IDDOK INT, KWOTA REAL, PRIMARY KEY (ID))"));
    exec(d, QStringLiteral("INSERT INTO R00032QZ (ID, IDDOK, KWOTA) VALUES (?, ?, ?)"), {5, 17, 123.45});
    exec(d, QStringLiteral("CREATE TABLE R00013QZ (NUMER TEXT, ID INT NOT NULL, PRIMARY KEY (ID))"));
    exec(d, QStringLiteral("INSERT INTO R00013QZ (NUMER, ID) VALUES (?, ?)"), {QStringLiteral("201-1"), 3});
    // Version 0 is also what an empty location reports, so the number does not show that tables
    // with rows are already there.
    ASSERT_EQ(db::recordedVersion(d), 0);

    BringToCatalogue(d, LocationKind::Year);

    EXPECT_EQ(db::recordedVersion(d), kCatalogueVersion);
    EXPECT_EQ(sorted(tablesInFile(d)), sorted(tableNames(YearCatalogue())));
    for (const QString& name : {QStringLiteral("R00032QZ"), QStringLiteral("R00013QZ")})
        expectMatches(*YearCatalogue().table(name), db::readTableDef(d, name));

    // Reads two columns that held data and two that the upgrade added. The old values must be
    // unchanged and the new ones NULL, not zero or an empty text.
    db::Statement posting(
        d.connection(),
        QStringLiteral("SELECT IDDOK, KWOTA, KONTOWN, ID_ZNACZNIKA FROM R00032QZ WHERE ID = 5"));
    ASSERT_TRUE(posting.step());
    EXPECT_EQ(posting.int64(0), 17);
    EXPECT_DOUBLE_EQ(posting.real(1), 123.45);
    EXPECT_TRUE(posting.isNull(2));
    EXPECT_TRUE(posting.isNull(3));
    // One row only: a table copied twice during the upgrade would give a second.
    EXPECT_FALSE(posting.step());

    // Looks the account up by its number, which shows that NUMER and ID still belong to the same
    // row.
    db::Statement account(d.connection(),
                          QStringLiteral("SELECT ID, NAZWA FROM R00013QZ WHERE NUMER = '201-1'"));
    ASSERT_TRUE(account.step());
    EXPECT_EQ(account.int64(0), 3);
    EXPECT_TRUE(account.isNull(1));
}

TEST_F(LocationTest, FirmAtTheCurrentVersionGetsBackAMissingTable)
{
    db::Database d(QStringLiteral("dbCatalogueFirm"));
    d.setFolder(folder(QStringLiteral("firm")));
    d.open(true);
    BringToCatalogue(d, LocationKind::Firm);
    // A row in another table, there to show that the second pass repairs the location and does not
    // build it anew.
    exec(
        d,
        QStringLiteral("INSERT INTO F00006QZ (ROK, POCZROKU, KONIECROKU, UZYTID, ID) VALUES (?, ?, ?, ?, ?)"),
        {2024, QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("2024-12-31 00:00:00"), 1, 1});
    // The table goes, but the recorded version stays current. An upgrade that stopped as soon as
    // the version matched would not bring the table back.
    db::dropTable(d, QStringLiteral("F00001QZ"));
    ASSERT_FALSE(db::tableExists(d, QStringLiteral("F00001QZ")));

    BringToCatalogue(d, LocationKind::Firm);

    // The table must return with its columns, key and orders, not just its name.
    expectMatches(*FirmCatalogue().table(QStringLiteral("F00001QZ")),
                  db::readTableDef(d, QStringLiteral("F00001QZ")));
    db::Statement year(d.connection(), QStringLiteral("SELECT ROK FROM F00006QZ WHERE ID = 1"));
    ASSERT_TRUE(year.step());
    EXPECT_EQ(year.int64(0), 2024);
}

TEST_F(LocationTest, KeysCollideAndAreNeverMadeUp)
{
    db::Database d(QStringLiteral("dbCatalogueKeys"));
    d.setFolder(folder(QStringLiteral("keys")));
    d.open(true);
    BringToCatalogue(d, LocationKind::Year);
    exec(d, QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (4, 10)"));
    // NUMER differs, so the collision comes from ID alone and must be reported as a key violation.
    EXPECT_THROW(exec(d, QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (4, 11)")),
                 db::KeyViolation);
    // SQLite fills in an omitted value for a column declared INTEGER PRIMARY KEY. This key must
    // not behave so: a row without an ID has to fail and not get a number that the counters know
    // nothing of.
    EXPECT_THROW(exec(d, QStringLiteral("INSERT INTO R00016QZ (NUMER) VALUES (12)")), db::Error);
    exec(d, QStringLiteral("INSERT INTO R00041QZ (ROK_ID, MIESIAC_ID) VALUES (2024, 1)"));
    // The key has two fields, and both repeat here: month 1 of 2024 for the second time.
    EXPECT_THROW(exec(d, QStringLiteral("INSERT INTO R00041QZ (ROK_ID, MIESIAC_ID) VALUES (2024, 1)")),
                 db::KeyViolation);
}

// ---- unique orders -------------------------------------------------------------

bool hasUniqueOrder(db::Database& d, const UniqueOrder& order)
{
    db::Statement st(d.connection(),
                     QStringLiteral("SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?"));
    st.bindAll({order.table, UniqueOrderName(order)});
    // When the table has no order of that name there is no row, and the column is not read.
    return st.step() && st.int64(0) == 1;
}

TEST_F(LocationTest, NumbersAndCodesGetTheirUniqueOrders)
{
    // Only these two kinds are tested for unique orders; the Firm kind is not part of this loop.
    for (const LocationKind kind : {LocationKind::Global, LocationKind::Year}) {
        db::Database d(QStringLiteral("dbCatalogueUnique%1").arg(int(kind)));
        d.setFolder(folder(QStringLiteral("unique%1").arg(int(kind))));
        d.open(true);
        BringToCatalogue(d, kind);
        for (const UniqueOrder& order : UniqueOrders()) {
            // UniqueOrders lists the orders of all locations together, so those of another kind
            // are skipped; their tables are not in this database.
            if (order.kind != kind) continue;
            EXPECT_TRUE(hasUniqueOrder(d, order)) << UniqueOrderName(order).toStdString();
        }
    }
    // The database objects of the loop are gone by now. This one opens the year left in the same
    // folder, so the orders tested next are those stored in the file.
    db::Database d(QStringLiteral("dbCatalogueUnique%1").arg(int(LocationKind::Year)));
    d.setFolder(folder(QStringLiteral("unique%1").arg(int(LocationKind::Year))));
    d.open();
    exec(d, QStringLiteral("INSERT INTO R00013QZ (ID, NUMER) VALUES (1, '500')"));
    // The IDs differ and only the number 500 repeats, so it is the unique order that refuses the
    // row and not the key.
    EXPECT_THROW(exec(d, QStringLiteral("INSERT INTO R00013QZ (ID, NUMER) VALUES (2, '500')")), db::Error);
    // Blanks are stored as NULL and may repeat (the all-documents symbol).
    exec(d, QStringLiteral("INSERT INTO R00027QZ (ID, SYMBOL) VALUES (1, NULL)"));
    // SQLite counts NULLs as different from each other in a unique index. If this row were
    // refused, exec would throw and fail the test.
    exec(d, QStringLiteral("INSERT INTO R00027QZ (ID, SYMBOL) VALUES (2, NULL)"));
}

TEST_F(LocationTest, StoredDuplicatesKeepTheirOrderOutAndTheYearOpens)
{
    db::Database d(QStringLiteral("dbCatalogueDuplicates"));
    d.setFolder(folder(QStringLiteral("duplicates")));
    d.open(true);
    // A year of the first catalogue, whose chart already holds account 500 twice.
    exec(d, QStringLiteral("CREATE TABLE R00013QZ (NUMER TEXT, ID INT NOT NULL, PRIMARY KEY (ID))"));
    // Accounts 1 and 2 share the number 500, so a unique index on NUMER cannot be created for this
    // table.
    exec(d, QStringLiteral("INSERT INTO R00013QZ (NUMER, ID) VALUES ('500', 1), ('500', 2), ('501', 3)"));
    // The counterpart without duplicates; it shows that trouble in one table does not keep the
    // order from another.
    exec(d, QStringLiteral("CREATE TABLE R00015QZ (NUMER INT, ID INT NOT NULL, PRIMARY KEY (ID))"));
    exec(d, QStringLiteral("INSERT INTO R00015QZ (NUMER, ID) VALUES (1, 1), (2, 2)"));
    // The version table is made by hand, since nothing has brought this file to the catalogue yet.
    // With version 1 in it, the file counts as an older year and not as a new one.
    exec(d,
         QStringLiteral("CREATE TABLE IF NOT EXISTS zo_meta (name TEXT NOT NULL PRIMARY KEY, value TEXT)"));
    exec(d, QStringLiteral("INSERT OR REPLACE INTO zo_meta (name, value) VALUES ('version', '1')"));
    ASSERT_EQ(db::recordedVersion(d), 1);

    // The duplicates must not stop the upgrade; the year would otherwise not open at all.
    EXPECT_NO_THROW(BringToCatalogue(d, LocationKind::Year));

    // The version moves on even though one order could not be made.
    EXPECT_EQ(db::recordedVersion(d), kCatalogueVersion);
    EXPECT_FALSE(
        hasUniqueOrder(d, {LocationKind::Year, QStringLiteral("R00013QZ"), QStringLiteral("NUMER")}));
    EXPECT_TRUE(hasUniqueOrder(d, {LocationKind::Year, QStringLiteral("R00015QZ"), QStringLiteral("NUMER")}));
    // Both rows with the number 500 must still be there: the upgrade may not delete or renumber
    // one to make room for the order.
    db::Statement rows(d.connection(), QStringLiteral("SELECT count(*) FROM R00013QZ WHERE NUMER = '500'"));
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.int64(0), 2);
}

// Builds a current year first and then takes away what the second catalogue lacked: the two
// counter rows, one column and the version number. This way the upgrade meets tables that are
// full-grown in everything else and already hold rows.
TEST_F(LocationTest, YearOfTheSecondCatalogueGainsTheMarkerCountersAndTheDisclosureFieldKeepingItsRows)
{
    db::Database d(QStringLiteral("dbCatalogueV2"));
    d.setFolder(folder(QStringLiteral("v2")));
    d.open(true);
    // A year as the second catalogue left it: no counter rows for the marker
    // groups and markers, though both tables already hold rows.
    BringToCatalogue(d, LocationKind::Year);
    exec(d, QStringLiteral("DELETE FROM R00016QZ WHERE ID IN (?, ?)"), {kMarkerGroupCounter, kMarkerCounter});
    // A counter the upgrade has no business with; its 40 must come out unchanged.
    exec(d, QStringLiteral("INSERT INTO R00016QZ (ID, NUMER) VALUES (3, 40)"));
    exec(d, QStringLiteral("INSERT INTO R00042QZ (ID, NAZWA) VALUES (5, 'PROJEKTY')"));
    // The larger ID is inserted first, so a counter taken from the last row inserted would give 4
    // and fail.
    exec(d, QStringLiteral("INSERT INTO R00043QZ (ID, ID_GRUPY, NAZWA) VALUES (9, 5, 'A1'), (4, 5, 'B2')"));
    // …and a disclosure record without the field naming who got the data.
    exec(d, QStringLiteral("INSERT INTO OchronaDanych (ID, ID_pracownika, CEL) VALUES (1, 7, 'ZUS')"));
    exec(d, QStringLiteral("ALTER TABLE OchronaDanych DROP COLUMN KomuUdostepniono"));
    // The version is set back last, after the changes to the tables, so that the next call runs
    // the steps that follow version 2.
    exec(d, QStringLiteral("UPDATE zo_meta SET value = '2' WHERE name = 'version'"));
    ASSERT_EQ(db::recordedVersion(d), 2);

    BringToCatalogue(d, LocationKind::Year);

    EXPECT_EQ(db::recordedVersion(d), kCatalogueVersion);
    // Returns the first column of the first row, or -1 without a row. A counter that was not
    // created therefore differs from one that stands at 0.
    const auto number = [&d](const QString& sql) {
        db::Statement st(d.connection(), sql);
        return st.step() ? st.int64(0) : -1;
    };
    // The counters start above the rows the year holds; the others are left alone.
    EXPECT_EQ(number(QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = 26")), 5);
    // The markers hold the IDs 9 and 4, so the counter must take the largest, 9.
    EXPECT_EQ(number(QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = 27")), 9);
    EXPECT_EQ(number(QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = 3")), 40);
    // Both markers still belong to group 5, so their link to the group survived as well.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM R00043QZ WHERE ID_GRUPY = 5")), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM R00042QZ")), 1);
    // The column is back, and the old record has no recipient in it. coalesce turns NULL into an
    // empty text, so either form of "nothing" is accepted.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM OchronaDanych WHERE ID_pracownika = 7 AND CEL = "
                                    "'ZUS' AND coalesce(KomuUdostepniono, '') = ''")),
              1);
}

// ---- layouts given field by field --------------------------------------------------

struct FieldCase
{
    LocationKind kind;
    const char* table;
    const char* field;
    db::FieldType type;
    // The width of a string field; for every other type in the table below it is 0.
    int size;
};

// A selection, not the full layouts. Neighbouring positions mark where one range ends and the next
// begins: Poz_65 of F00005QZ is still an integer, Poz_66 is already a string of width 1.
const FieldCase kFieldCases[] = {
    {LocationKind::Firm, "F00006QZ", "ROK", db::FieldType::SmallInt, 0},
    {LocationKind::Firm, "F00006QZ", "POCZROKU", db::FieldType::DateTime, 0},
    {LocationKind::Firm, "F00006QZ", "KONIECROKU", db::FieldType::DateTime, 0},
    {LocationKind::Firm, "F00006QZ", "ID", db::FieldType::Integer, 0},
    {LocationKind::Global, "D00008QZ", "Powiat", db::FieldType::String, 32},
    {LocationKind::Global, "D00008QZ", "DATAURODZENIA", db::FieldType::DateTime, 0},
    {LocationKind::Global, "D00008QZ", "BANKNRRACHUNKU", db::FieldType::String, 70},
    {LocationKind::Global, "D00008QZ", "KOD_US", db::FieldType::String, 4},
    {LocationKind::Year, "R00032QZ", "KONTOWN", db::FieldType::String, 20},
    {LocationKind::Year, "R00032QZ", "KWOTA", db::FieldType::Float, 0},
    {LocationKind::Year, "R00032QZ", "OPIS", db::FieldType::String, 40},
    {LocationKind::Year, "R00032QZ", "ID_ZNACZNIKA", db::FieldType::Integer, 0},
    {LocationKind::Year, "R00013QZ", "NUMER", db::FieldType::String, 20},
    {LocationKind::Year, "R00013QZ", "KARTOTEKA", db::FieldType::String, 25},
    {LocationKind::Year, "R00016QZ", "NUMER", db::FieldType::Integer, 0},
    {LocationKind::Year, "R00030QZ", "SPRZEDAZ_BRUTTO_MARZA", db::FieldType::Money, 0},
    {LocationKind::Year, "R00030QZ", "DATA_SPRZEDAZY", db::FieldType::Date, 0},
    {LocationKind::Year, "R00031QZ", "TAX_FREE", db::FieldType::Logical, 0},
    {LocationKind::Year, "R00017QZ", "PARVALUE", db::FieldType::String, 255},
    // Ranges of positions expand with the type of the range.
    {LocationKind::Firm, "F00005QZ", "Poz_19", db::FieldType::Integer, 0},
    {LocationKind::Firm, "F00005QZ", "Poz_65", db::FieldType::Integer, 0},
    {LocationKind::Firm, "F00005QZ", "Poz_66", db::FieldType::String, 1},
    {LocationKind::Year, "R00005QZ", "Poz_12", db::FieldType::String, 30},
    {LocationKind::Year, "R00005QZ", "Poz_88", db::FieldType::Float, 0},
    {LocationKind::Year, "R00041QZ", "POZ_49", db::FieldType::Integer, 0},
    {LocationKind::Year, "R00041QZ", "POZ_55", db::FieldType::Date, 0},
    // Positions the shell's own statements read before their declarations are built.
    {LocationKind::Global, "D00017QZ", "POZ_65", db::FieldType::Float, 0},
    {LocationKind::Global, "D00003QZ", "POZ_4", db::FieldType::Date, 0},
    {LocationKind::Year, "R00039QZ", "POZ_48", db::FieldType::Float, 0},
};

TEST(TableCatalogue, FieldsHaveTheirDeclaredTypesAndWidths)
{
    for (const FieldCase& c : kFieldCases) {
        // Names the table and field, such as F00006QZ.ROK, in any failure below; without it the
        // cases of the loop look alike.
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const db::TableDef* table = Catalogue(c.kind).table(QLatin1String(c.table));
        // Fatal because the pointer is used on the next line. It ends the whole test, so the cases
        // after a missing table are not tried.
        ASSERT_NE(table, nullptr);
        const db::FieldDef* field = table->field(QLatin1String(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->name, QLatin1String(c.field));
        EXPECT_EQ(field->type, c.type);
        // Also catches a width given to a type that has none, since those cases expect 0.
        EXPECT_EQ(field->size, c.size);
    }
}

// Describes a layout by its ends, its length and its key. A field lost or added in the middle
// changes the count, and one moved to either end changes a name.
struct ShapeCase
{
    LocationKind kind;
    const char* table;
    // Not the number of the last position: F00005QZ ends with Poz_69 but has 74 fields, because
    // fields without a position number count too.
    int fieldCount;
    const char* firstField;
    const char* lastField;
    const char* key; // fields joined by ';'
};

const ShapeCase kShapeCases[] = {
    {LocationKind::Firm, "F00006QZ", 5, "ROK", "ID", "ID"},
    {LocationKind::Global, "D00008QZ", 36, "ID", "KOD_US", "ID"},
    {LocationKind::Year, "R00032QZ", 12, "ID", "ID_ZNACZNIKA", "ID"},
    {LocationKind::Year, "R00013QZ", 14, "NUMER", "POZIOM", "ID"},
    {LocationKind::Year, "R00016QZ", 2, "ID", "NUMER", "ID"},
    {LocationKind::Year, "R00017QZ", 2, "PARNAME", "PARVALUE", "PARNAME"},
    {LocationKind::Firm, "F00005QZ", 74, "Rok_ID", "Poz_69", "Rok_ID;Miesiac_ID"},
    {LocationKind::Year, "R00005QZ", 103, "Rok_ID", "Poz_103", "Rok_ID;Miesiac_ID"},
    {LocationKind::Year, "R00041QZ", 56, "ROK_ID", "POZ_56", "ROK_ID;MIESIAC_ID"},
    {LocationKind::Global, "D00013QZ", 27, "ID", "M11_KOSZTY", "ID"},
    {LocationKind::Global, "D00003QZ", 6, "IDWLASCICIELA", "POZ_97", "IDWLASCICIELA;ROKID;MIESIACID"},
    {LocationKind::Global, "D00016QZ", 115, "IDWLASCICIELA", "POZ_112",
     "IDWLASCICIELA;ROKID;MIESIACID;DEKLARACJA"},
    {LocationKind::Firm, "F00004QZ", 20, "StartMonth", "PiecOPOD", ""},
    {LocationKind::Firm, "plikiJPK", 23, "Id", "Wersja_deklaracji", "Id"},
    {LocationKind::Year, "R00044QZ", 4, "IDKONTA_PARENT", "IDKARTPOZ", "IDKONTA_PARENT;IDKONTA_CHILD"},
};

TEST(TableCatalogue, LayoutsHaveTheirFieldsInOrderAndTheirKeys)
{
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.table);
        const db::TableDef* table = Catalogue(c.kind).table(QLatin1String(c.table));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->fields.size(), c.fieldCount);
        EXPECT_EQ(table->fields.first().name, QLatin1String(c.firstField));
        EXPECT_EQ(table->fields.last().name, QLatin1String(c.lastField));
        // A table without a key joins to an empty string, which is how F00004QZ is given above.
        EXPECT_EQ(table->primaryKey.join(QLatin1Char(';')), QLatin1String(c.key));
    }
    // Gaps in the numbering stay gaps.
    EXPECT_EQ(YearCatalogue().table(QStringLiteral("R00005QZ"))->field(QStringLiteral("Poz_101")), nullptr);
    // POZ_55 and POZ_56 exist in this table, so a range written straight through would have
    // created POZ_54 by mistake.
    EXPECT_EQ(YearCatalogue().table(QStringLiteral("R00041QZ"))->field(QStringLiteral("POZ_54")), nullptr);
}

struct OrderCase
{
    LocationKind kind;
    const char* table;
    // The order of the fields counts: SYMBOL;NUMER would not be met by an index on NUMER;SYMBOL.
    const char* fields; // joined by ';'
    bool polish;
};

// Names in the Polish order; numbers, codes and account numbers byte-wise.
const OrderCase kOrderCases[] = {
    {LocationKind::Global, "D00007QZ", "NAZWA", true},
    {LocationKind::Global, "D00012QZ", "NAZWA", true},
    {LocationKind::Global, "D00009QZ", "ROK;IDWLASCICIELA;IDZRODLA", false},
    {LocationKind::Global, "D00006QZ", "KODWALUTY", false},
    {LocationKind::Firm, "F00001QZ", "NAZWA", true},
    {LocationKind::Firm, "F00006QZ", "ROK", false},
    {LocationKind::Year, "R00013QZ", "NUMER", false},
    {LocationKind::Year, "R00010QZ", "NUMER", false},
    {LocationKind::Year, "R00019QZ", "NAZWA", true},
    {LocationKind::Year, "R00027QZ", "SYMBOL", false},
    {LocationKind::Year, "R00043QZ", "NAZWA", true},
    {LocationKind::Year, "R00032QZ", "IDDOK", false},
    {LocationKind::Year, "R00032QZ", "IDKS", false},
    {LocationKind::Year, "R00006QZ", "DATAKS;SYMBOL;NUMERLICZBA", false},
    {LocationKind::Year, "R00006QZ", "SYMBOL;NUMER", false},
};

TEST(TableCatalogue, OrdersUsedByTheDataModulesExist)
{
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.fields);
        const db::TableDef* table = Catalogue(c.kind).table(QLatin1String(c.table));
        ASSERT_NE(table, nullptr);
        const QStringList fields = QString::fromLatin1(c.fields).split(QLatin1Char(';'));
        const db::IndexDef* found = nullptr;
        // Searches by fields, as the cases give no index names. The loop variable is a reference,
        // so the pointer kept in found leads to the catalogue's own entry and stays valid after
        // the loop.
        for (const db::IndexDef& index : table->indexes) {
            if (index.fields == fields) found = &index;
        }
        ASSERT_NE(found, nullptr);
        // The right fields with the wrong collation are an error too: names would then be listed
        // in another order than expected.
        EXPECT_EQ(found->polish, c.polish);
    }
}

// ---- statements of the data modules ------------------------------------------------

struct StatementCase
{
    LocationKind kind;
    // Used only to name the statement in a failure message.
    const char* name;
    const char* sql;
};

// The first entry must stay qryPIT5: the end of the test below takes it by its index 0 and checks
// its result. New statements belong further down.
const StatementCase kStatements[] = {
    {LocationKind::Global, "qryPIT5",
     "select idwlasciciela, rokid, miesiacid, poz_4, poz_97 as kwota, wersja from D00003QZ where "
     "idwlasciciela=:IDWLASC "
     "union select idwlasciciela, rokid, miesiacid, poz_4, poz_63, wersja from D00014QZ where "
     "idwlasciciela=:IDWLASC "
     "union select idwlasciciela, rokid, miesiacid, poz_4, poz_62, wersja from D00015QZ where "
     "idwlasciciela=:IDWLASC "
     "union select idwlasciciela, rokid, miesiacid, poz_4, poz_64 + poz_65, wersja from D00017QZ "
     "where idwlasciciela=:IDWLASC "
     "union select idwlasciciela, rokid, miesiacid, poz_4, poz_62 + poz_63, wersja from D00019QZ "
     "where idwlasciciela=:IDWLASC order by rokid desc, miesiacid desc"},
    {LocationKind::Global, "qryPIT5L",
     "select idwlasciciela, rokid, miesiacid, poz_4, (poz_41 + poz_42) as kwota from D00018QZ "
     "where (idwlasciciela=:IDWLASC) order by rokid desc, miesiacid desc"},
    {LocationKind::Global, "qryPIT5Check",
     "select rokid, count(*) as ile from D00017QZ where (rokid=:rokid) and (wersja<>:wersja) group by rokid"},
    {LocationKind::Global, "qryUdzialyUzk",
     "select * from D00009QZ order by Idwlasciciela, idzrodla, rok, mies_start"},
    {LocationKind::Year, "qryCIT2",
     "select Rok_id, Miesiac_id, cast(poz_88 as integer) as zaliczka, wersja from R00005QZ "
     "where (poz_4>=:DATA_OD) and (poz_4<=:DATA_DO) "
     "union select Rok_id, Miesiac_id, cast(poz_41 as integer), wersja from R00033QZ "
     "where (poz_4>=:DATA_OD) and (poz_4<=:DATA_DO) "
     "union select Rok_id, Miesiac_id, cast(poz_44 as integer) + cast(poz_46 as integer) + "
     "cast(poz_47 as integer) + cast(poz_48 as integer), wersja from R00037QZ "
     "where (poz_4>=:DATA_OD) and (poz_4<=:DATA_DO) "
     "union select Rok_id, Miesiac_id, cast(poz_44 as integer) + cast(poz_46 as integer) + "
     "cast(poz_47 as integer) + cast(poz_48 as integer), wersja from R00039QZ "
     "where (poz_4>=:DATA_OD) and (poz_4<=:DATA_DO) "
     "union select Rok_id, Miesiac_id, cast(poz_45 as integer) + cast(poz_47 as integer) + "
     "cast(poz_48 as integer) + cast(poz_49 as integer), wersja from R00041QZ "
     "where (poz_4>=:DATA_OD) and (poz_4<=:DATA_DO)"},
    {LocationKind::Year, "qryDziennik",
     "select D.symbol, D.numer, D.dataks, D.numerdow, D.NumerLiczba, D.id, Z.kontown, Z.kontoma, Z.kwota, "
     "Z.KwotaWal, D.dataoperacji, D.datadowodu, Z.Opis, D.koddekr, D.zaks, Z.idks, Z.id id_dek, Z.iddok, "
     "Z.kodWal, C.NAZWA from R00006QZ D, R00032QZ Z LEFT JOIN R00043QZ C ON (C.ID = Z.ID_ZNACZNIKA) "
     "where (D.id=Z.iddok) order by D.dataks, Z.iddok, Z.id"},
    {LocationKind::Year, "qryPozKart",
     "select id from R00013QZ where numer like (:NUMERPAR) and (numer=:NUMER or ((idkartpoz=:IDKARTPOZ) "
     "and (idkart=:IDKART)))"},
    {LocationKind::Year, "OchronaDanych",
     "select ID_pracownika, DATA, CEL, OSOBAODPOWIEDZIALNA from OchronaDanych where ID_pracownika = :ID"},
    {LocationKind::Year, "R00024QZ",
     "select ID, ID_WZORCA, KONTOWN, KONTOMA, OPIS, DELROZRACH from R00024QZ where ID_WZORCA = :ID"},
    {LocationKind::Firm, "plikiJPK",
     "select Id, Kategoria, DataOd, DataDo, Waluta, Status, DataUtworzenia, Utworzyl, DataWyslania, Wyslal, "
     "Opis, "
     "Rozmiar_pliku, Numer_Referencyjny, Data_Ostat_Zmiany_Statusu, Kod_Ostatniego_Statusu, Ostatni_Status, "
     "SciezkaDoPliku, Wersja, Korekta, Cel_zlozenia, Wersja_systemowa, Id_deklaracji, Wersja_deklaracji "
     "from plikiJPK"},
};

TEST_F(LocationTest, StatementsOfTheDataModulesFindTheirColumns)
{
    db::Database global(QStringLiteral("dbCatalogueGlobal"));
    db::Database firm(QStringLiteral("dbCatalogueFirm"));
    db::Database year(QStringLiteral("dbCatalogueYear"));
    // Pairs each kind with its open database, so a statement can be run against the location it is
    // written for.
    const QList<QPair<LocationKind, db::Database*>> locations = {
        {LocationKind::Global, &global}, {LocationKind::Firm, &firm}, {LocationKind::Year, &year}};
    for (const auto& [kind, d] : locations) {
        d->setFolder(folder(QLatin1String(kindName(kind))));
        d->open(true);
        BringToCatalogue(*d, kind);
    }
    // Gives the fourth part of the qryPIT5 union something to return. The two amounts are added
    // there, so 100 and 23 must come out as 123.
    exec(global,
         QStringLiteral("INSERT INTO D00017QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA, POZ_64, POZ_65) "
                        "VALUES (7, 2004, 3, 13, 100, 23)"));

    for (const StatementCase& c : kStatements) {
        SCOPED_TRACE(c.name);
        db::Database* d = nullptr;
        for (const auto& [kind, location] : locations) {
            // Each kind occurs once in the list, so d is set for every statement.
            if (kind == c.kind) d = location;
        }
        try {
            // Preparing is the real test: SQLite looks up tables and columns here and reports a
            // missing one, even when the tables are empty.
            db::Statement st(d->connection(), QString::fromUtf8(c.sql));
            // Parameters are numbered from 1. The value 7 stands in for ids, dates and texts
            // alike, as the result does not matter at this point, only that the statement runs.
            for (int i = 1; i <= st.parameterCount(); ++i)
                st.bind(i, 7);
            // Reads to the end so that errors which appear only while rows are fetched are found
            // too.
            while (st.step()) {
            }
        } catch (const db::Error& e) {
            // Records the failure and goes on, so one run shows every statement that is broken and
            // not just the first.
            ADD_FAILURE() << e.what();
        }
    }

    db::Statement pit(global.connection(), QString::fromUtf8(kStatements[0].sql));
    // The name occurs in all five parts of the union, but SQLite treats equal names as one
    // parameter, so a single bind serves them all.
    pit.bind(QStringLiteral(":IDWLASC"), 7);
    ASSERT_TRUE(pit.step());
    EXPECT_EQ(pit.int64(1), 2004);
    // Column 4 is the amount, counted from 0. Its name comes from the first part of the union, the
    // value 123 from the fourth.
    EXPECT_DOUBLE_EQ(pit.real(4), 123.0);
}

// ---- id counters ---------------------------------------------------------------

TEST(TableCatalogue, IdCounterKindsNumberYearTablesWithAnId)
{
    const QList<IdCounterKind>& kinds = IdCounterKinds();
    // Fatal, because first and last below need a list that is not empty.
    ASSERT_EQ(kinds.size(), 27);
    // The position in the list has a meaning of its own, so kinds are not sorted by number: 12
    // comes first.
    EXPECT_EQ(kinds.first().kind, 12); // synchronised first: bank accounts
    EXPECT_EQ(kinds.first().tableNumber, 1);
    EXPECT_EQ(kinds.last().kind, kMarkerCounter);
    EXPECT_EQ(kinds.last().tableNumber, 43);

    QList<int> seenKinds;
    QStringList vatRateKinds;
    for (const IdCounterKind& k : kinds) {
        const QString name = IdCounterTableName(k.tableNumber);
        SCOPED_TRACE(name.toStdString());
        // No kind may appear twice. With 27 entries, all different, and the limits 1 and 27 tested
        // below, there can be no gap in the numbers either.
        EXPECT_FALSE(seenKinds.contains(k.kind));
        seenKinds << k.kind;
        const db::TableDef* table = YearCatalogue().table(name);
        ASSERT_NE(table, nullptr);
        // A counter hands out single numbers, so its table must be keyed by ID alone; a combined
        // key would not fit.
        EXPECT_EQ(table->primaryKey, QStringList{QStringLiteral("ID")});
        EXPECT_EQ(table->field(QStringLiteral("ID"))->type, db::FieldType::Integer);
        if (k.tableNumber == 26) vatRateKinds << QString::number(k.kind);
    }
    // Sorted only to read the smallest and largest kind; the catalogue's own list keeps its order.
    std::sort(seenKinds.begin(), seenKinds.end());
    EXPECT_EQ(seenKinds.first(), 1);
    EXPECT_EQ(seenKinds.last(), 27);
    // Table 26 is the one with two counters. The kinds were collected in the catalogue's order, so
    // 7 has to stand before 25 there.
    EXPECT_EQ(vatRateKinds, (QStringList{QStringLiteral("7"), QStringLiteral("25")}));
    // R00004QZ takes the account's id and has no counter.
    for (const IdCounterKind& k : kinds)
        EXPECT_NE(k.tableNumber, 4);
}

TEST(TableCatalogue, CounterTableNamesHaveFiveDigits)
{
    // One digit and two digits are tried, as the padding differs: four zeros before 1, three
    // before 26.
    EXPECT_EQ(IdCounterTableName(1), QStringLiteral("R00001QZ"));
    EXPECT_EQ(IdCounterTableName(26), QStringLiteral("R00026QZ"));
}

// ---- the notation ----------------------------------------------------------------

TEST(TableCatalogue, NotationBuildsTheDeclaration)
{
    const db::TableDef t = CatalogueTable(
        QStringLiteral("T1"), QStringLiteral("ROK;id"), QStringLiteral("NAZWA polish, ROK;P_2"),
        QStringLiteral("ID integer, ROK smallint, NAZWA string 30, P_1..P_3 money, "
                       "D date-time, M memo, B blob, L logical, G largeint"));
    // The range P_1..P_3 becomes three fields, so nine entries give 11 fields. The assertion is
    // fatal because the lines below read them by index.
    ASSERT_EQ(t.fields.size(), 11);
    // Index 3 follows ID, ROK and NAZWA: the range opens out at the place where it is written.
    EXPECT_EQ(t.fields.at(3).name, QStringLiteral("P_1"));
    EXPECT_EQ(t.fields.at(5).name, QStringLiteral("P_3"));
    // The type stands once after the range and holds for its last field as well as the first.
    EXPECT_EQ(t.fields.at(5).type, db::FieldType::Money);
    EXPECT_EQ(t.fields.at(2).size, 30);
    EXPECT_EQ(t.field(QStringLiteral("G"))->type, db::FieldType::LargeInt);
    // Key and order fields take the spelling of the declared fields.
    EXPECT_EQ(t.primaryKey, (QStringList{QStringLiteral("ROK"), QStringLiteral("ID")}));
    // A comma parts one order from the next, and a semicolon parts the fields within an order, so
    // the text gives two orders and not three.
    ASSERT_EQ(t.indexes.size(), 2);
    EXPECT_EQ(t.indexes.at(0).name, QStringLiteral("NAZWA"));
    EXPECT_TRUE(t.indexes.at(0).polish);
    // The name of an order is made from its fields, joined by underscores.
    EXPECT_EQ(t.indexes.at(1).name, QStringLiteral("ROK_P_2"));
    EXPECT_EQ(t.indexes.at(1).fields, (QStringList{QStringLiteral("ROK"), QStringLiteral("P_2")}));
    // The word polish belongs to the order it is written with and does not pass to the next one.
    EXPECT_FALSE(t.indexes.at(1).polish);
}

// One faulty declaration, given as the three texts CatalogueTable takes after the table name. The
// first member only labels the case.
struct BadNotation
{
    const char* what;
    const char* key;
    const char* orders;
    const char* fields;
};

// Each entry has a single fault, so that one check cannot hide behind another. Names are compared
// without regard to case: "ID integer, id integer" is a repeat. A range is opened out before
// repeats are looked for, so Poz_1..Poz_3 clashes with a separate Poz_2. The last entry shows that
// polish does not make a second order on NAZWA a different one.
const BadNotation kBadNotations[] = {
    {"unknown type", "", "", "ID integer, KWOTA currency"},
    {"string without width", "", "", "NAZWA string"},
    {"string with a zero width", "", "", "NAZWA string 0"},
    {"width on a number", "", "", "ID integer 4"},
    {"no type", "", "", "ID"},
    {"range running backwards", "", "", "Poz_5..Poz_3 float"},
    {"range over two prefixes", "", "", "Poz_1..P_3 float"},
    {"range without numbers", "", "", "A..B float"},
    {"field twice", "", "", "ID integer, id integer"},
    {"field twice through a range", "", "", "Poz_2 float, Poz_1..Poz_3 float"},
    {"unsafe field name", "", "", "NA-ZWA string 3"},
    {"no fields", "", "", ""},
    {"key field not declared", "IDX", "", "ID integer"},
    {"key field twice", "ID;ID", "", "ID integer"},
    {"order field not declared", "ID", "NUMER", "ID integer"},
    {"unknown order switch", "ID", "NAZWA byte", "ID integer, NAZWA string 10"},
    {"order twice", "ID", "NAZWA, NAZWA polish", "ID integer, NAZWA string 10"},
};

TEST(TableCatalogue, NotationErrorsAreProgrammingErrors)
{
    for (const BadNotation& c : kBadNotations) {
        SCOPED_TRACE(c.what);
        // The type matters: a wrong declaration must raise std::logic_error, and any other
        // exception fails the case.
        EXPECT_THROW(CatalogueTable(QStringLiteral("T1"), QLatin1String(c.key), QLatin1String(c.orders),
                                    QLatin1String(c.fields)),
                     std::logic_error);
    }
    // The fields are valid here, so only the hyphen in the table name can be the cause.
    EXPECT_THROW(CatalogueTable(QStringLiteral("T-1"), QString(), QString(), QStringLiteral("ID integer")),
                 std::logic_error);
}

} // namespace
