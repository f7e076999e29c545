// Memory tables: declared fields, editing, sorting, filters and calculated
// fields in memory, the layout and rows of another dataset, and the file they
// are saved to and loaded from (including damaged files).
#include "DatasetFixture.h"

#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

using namespace db;
using dstest::u;

namespace {

// Supplies the four records that most tests here start from. They contain a tie in KWOTA, names
// that differ in case, a non-ASCII letter and a null name, and the expected orders and texts below
// depend on these values.
class MemTableTest : public dstest::LocationTest
{
protected:
    // ID, TYP, NAZWA, KWOTA, DATA rows appended through editing.
    static void fill(MemTable& m)
    {
        // Fields are declared while the table is still closed, and open() follows once the layout
        // is complete. A test that wants a further field in front adds it before calling fill().
        m.addField(QStringLiteral("ID"), FieldType::Integer);
        m.addField(QStringLiteral("TYP"), FieldType::String, 1);
        m.addField(QStringLiteral("NAZWA"), FieldType::String, 10);
        m.addField(QStringLiteral("KWOTA"), FieldType::Float);
        m.addField(QStringLiteral("DATA"), FieldType::Date);
        m.open();
        const struct
        {
            int id;
            const char* typ;
            const char* nazwa;
            double kwota;
        } rows[] = {
            {1, "B", "Żaneta", 5}, {2, "A", "adam", 7.5}, {3, "B", "Adam", -1}, {4, "A", nullptr, 7.5}};
        // Each record goes through append, the field setters and post, as a program would enter
        // it. The day of DATA equals the ID, so record 4 gets 4 January, and its missing name is
        // set from a null QString.
        for (const auto& r : rows) {
            m.append();
            m.fieldByName(QStringLiteral("ID")).setAsInt(r.id);
            m.fieldByName(QStringLiteral("TYP")).setAsString(QLatin1String(r.typ));
            m.fieldByName(QStringLiteral("NAZWA")).setAsString(r.nazwa ? u(r.nazwa) : QString());
            m.fieldByName(QStringLiteral("KWOTA")).setAsDouble(r.kwota);
            m.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 1, r.id));
            m.post();
        }
    }
    static QString ids(Dataset& ds) { return values(ds, QStringLiteral("ID")); }
};

TEST_F(MemTableTest, SortsFiltersAndCalculatesInMemory)
{
    MemTable m;
    Field& calc = m.addCalcField(QStringLiteral("OPIS"), FieldType::String, 20);
    fill(m);
    EXPECT_EQ(m.fields().first()->name(), QStringLiteral("OPIS")); // declared first
    EXPECT_EQ(ids(m), QStringLiteral("1,2,3,4"));

    // The sorts run one after another on the same table, so each starts from the order the
    // previous one left. For TYP;KWOTA that is 1,2,3,4: records 2 and 4 tie on A and 7.5 and stay
    // in that order, then come 3 with -1 and 1 with 5. Descending applies to both keys of
    // KWOTA;ID, hence 4 before 2.
    const struct
    {
        const char* fields;
        bool descending;
        const char* ids;
    } sorts[] = {
        {"NAZWA", false, "4,3,2,1"}, // blank first, then byte order
        {"NAZWA", true, "1,2,3,4"},
        {"TYP;KWOTA", false, "2,4,3,1"}, // stable: ties keep the order before
        {"KWOTA;ID", true, "4,2,1,3"},
    };
    for (const auto& s : sorts) {
        m.sortOn(QLatin1String(s.fields), s.descending);
        EXPECT_EQ(ids(m), QLatin1String(s.ids)) << s.fields;
    }
    m.locate(QStringLiteral("ID"), 1);
    m.sortOn(QStringLiteral("ID"));
    EXPECT_EQ(m.fieldByName(QStringLiteral("ID")).asInt(), 1); // the current record is kept

    m.onCalcFields = [](Dataset& ds) {
        ds.fieldByName(QStringLiteral("OPIS"))
            .setAsString(ds.fieldByName(QStringLiteral("TYP")).asString() + QLatin1Char('-') +
                         ds.fieldByName(QStringLiteral("NAZWA")).asString());
    };
    // The handler was assigned after the records were entered, so the calculated field needs a
    // refresh to be filled. The current record is still ID 1, which gives B-Żaneta.
    m.refresh();
    EXPECT_EQ(calc.asString(), u("B-Żaneta"));

    // The filter text and the handler must both accept a record. KWOTA > 0 lets through 1, 2 and
    // 4, and the handler then keeps those of TYP A, 2 and 4.
    m.setFilter(QStringLiteral("KWOTA > 0"));
    m.onFilterRecord = [](Dataset& ds, bool& accept) {
        accept = ds.fieldByName(QStringLiteral("TYP")).asString() == "A";
    };
    m.setFiltered(true);
    EXPECT_EQ(ids(m), QStringLiteral("2,4"));
    // Moves to record 4, whose TYP then changes from A to C. Posting takes it out of the filtered
    // view but not out of the table, as the count of 4 shows once filtering is off.
    m.last();
    m.edit();
    m.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("C"));
    m.post(); // no longer passes the filter
    EXPECT_EQ(ids(m), QStringLiteral("2"));
    m.setFiltered(false);
    EXPECT_EQ(m.recordCount(), 4);

    m.first();
    // Unlike append, insert places the new record before the current one, so after first() record
    // 9 heads the list.
    m.insert();
    m.fieldByName(QStringLiteral("ID")).setAsInt(9);
    m.post();
    EXPECT_EQ(ids(m), QStringLiteral("9,1,2,3,4"));
    m.emptyTable();
    EXPECT_TRUE(m.isEmpty());
}

TEST_F(MemTableTest, TakesTheLayoutAndRowsOfAnotherDataset)
{
    addKonto(1, QStringLiteral("201"), QStringLiteral("Kasa"), QStringLiteral("A"), 10);
    addKonto(2, QStringLiteral("202"), QStringLiteral("Bank"), QStringLiteral("P"), 20);
    addKonto(3, QStringLiteral("203"), QStringLiteral("Rozliczenia"), QStringLiteral("A"), 30);
    auto t = table(QStringLiteral("KONTA"));
    t->open();
    t->fieldByName(QStringLiteral("KWOTA")).setDisplayFormat(QStringLiteral("0.00"));
    // The source is filtered and standing on its last record to show two things: loadFrom copies
    // the visible rows, 201 and 203, and afterwards puts the source back where it was, on ID 3.
    t->setFilter(QStringLiteral("TYP='A'"));
    t->setFiltered(true);
    t->last();

    MemTable m;
    m.loadFrom(*t);
    EXPECT_EQ(m.fieldCount(), t->fieldCount());
    // With no fields declared, the table takes over the source's layout, including string sizes
    // and the display format set on KWOTA above.
    EXPECT_EQ(m.fieldByName(QStringLiteral("NUMER")).size(), 20);
    EXPECT_EQ(m.fieldByName(QStringLiteral("KWOTA")).displayText(), QStringLiteral("10,00"));
    EXPECT_EQ(values(m, QStringLiteral("NUMER")), QStringLiteral("201,203"));
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID")).asInt(), 3); // the source did not move

    // Declared fields take only what matches by name, converting types.
    MemTable n;
    n.addField(QStringLiteral("ID"), FieldType::String, 5);
    n.addField(QStringLiteral("NAZWA"), FieldType::String, 4);
    n.addField(QStringLiteral("BRAK"), FieldType::Integer);
    Query q;
    q.setDatabaseName(QStringLiteral("dbTest"));
    q.setSql(QStringLiteral("SELECT ID, NAZWA FROM KONTA ORDER BY ID DESC"));
    // A unidirectional query can be read forwards once, so loadFrom has to manage without going
    // back to the start or returning to an earlier record.
    q.setUnidirectional(true);
    q.open();
    n.loadFrom(q);
    // NAZWA was declared with 4 characters, so Rozliczenia is cut to Rozl without an error. BRAK
    // has no counterpart in the query and stays null.
    EXPECT_EQ(values(n, QStringLiteral("NAZWA")), QStringLiteral("Rozl,Bank,Kasa"));
    EXPECT_EQ(values(n, QStringLiteral("ID")), QStringLiteral("3,2,1"));
    EXPECT_TRUE(n.fieldByName(QStringLiteral("BRAK")).isNull());

    n.close(); // closing empties a memory table
    n.open();
    EXPECT_TRUE(n.isEmpty());
    EXPECT_THROW(n.copyStructure(*t), Error); // open
}

TEST_F(MemTableTest, SavedFileLoadsBackTheSameRecords)
{
    MemTable m;
    fill(m);
    const QString path = tmp.path() + QStringLiteral("/zapis.mt");
    m.saveToFile(path);
    // The saved file must be the sole file in the directory, so saving may not leave a helper file
    // beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("zapis.mt")});

    MemTable copy; // without fields: the file's layout
    copy.loadFromFile(path);
    ASSERT_EQ(copy.fieldCount(), 5);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("NAZWA")).size(), 10);
    for (const char* f : {"ID", "TYP", "NAZWA", "KWOTA", "DATA"})
        EXPECT_EQ(values(copy, QLatin1String(f)), values(m, QLatin1String(f))) << f;
    copy.locate(QStringLiteral("ID"), 4);
    // The missing name has to come back as null, which comparing the joined values cannot show,
    // since null and blank read the same there.
    EXPECT_TRUE(copy.fieldByName(QStringLiteral("NAZWA")).isNull());
    EXPECT_EQ(copy.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2024, 1, 4));

    MemTable subset; // fields matched by name, others left null
    subset.addField(QStringLiteral("NAZWA"), FieldType::String, 3);
    subset.addField(QStringLiteral("KWOTA"), FieldType::Integer);
    subset.loadFromFile(path);
    // Sizes count characters and not UTF-8 bytes: Żaneta becomes Żan although Ż takes two bytes.
    // For the integer KWOTA, 7.5 is rounded to 8 and not cut to 7.
    EXPECT_EQ(values(subset, QStringLiteral("NAZWA")), u("Żan,ada,Ada,"));
    EXPECT_EQ(values(subset, QStringLiteral("KWOTA")), QStringLiteral("5,8,-1,8"));

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // Cutting bytes off the end keeps the beginning of the file intact, so the damage shows only
    // when the loader gets as far as the missing part.
    damaged.resize(damaged.size() - 9);
    damaged.close();
    EXPECT_THROW(copy.loadFromFile(path), Error);
    // Loading has to read the file to its end before touching the table; replacing records along
    // the way would leave copy with part of the data after the error.
    EXPECT_EQ(copy.recordCount(), 4); // nothing replaced
    QFile other(tmp.path() + QStringLiteral("/inny.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a table");
    other.close();
    EXPECT_THROW(copy.loadFromFile(other.fileName()), Error);
    EXPECT_THROW(copy.loadFromFile(tmp.path() + QStringLiteral("/brak.mt")), Error);
}

} // namespace
