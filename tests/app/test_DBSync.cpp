// The record copier between a table of a real location and a memory copy:
// copying (all, by a field, one id) without duplicates, writing an edited copy
// back with a new, a changed and a deleted record, and a write-back that fails
// half-way (refused by the database) deleting nothing. Both datasets keep their
// records and filters.
#include "app/DBSync.h"

#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// The database made in SetUp registers under this name and the source table finds it by the same
// name, so both have to use this one constant.
const QString kDb = QStringLiteral("dbSyncTest");

db::Schema syncSchema()
{
    db::Schema schema(1);
    db::TableDef poz;
    poz.name = QStringLiteral("POZ");
    poz.fields = {{QStringLiteral("ID"), db::FieldType::Integer},
                  {QStringLiteral("IDDOK"), db::FieldType::Integer},
                  {QStringLiteral("OPIS"), db::FieldType::String, 30},
                  {QStringLiteral("KWOTA"), db::FieldType::Float}};
    poz.primaryKey = {QStringLiteral("ID")};
    schema.add(poz);
    return schema;
}

class DBSyncTest : public ::testing::Test
{
protected:
    // The order matters: the database needs its folder and schema before it opens, bringToVersion
    // creates POZ before the inserts, and the source opens after them. The copy takes its fields
    // from the source, so copyStructure comes before copy.open().
    void SetUp() override
    {
        database = std::make_unique<db::Database>(kDb);
        database->setFolder(tmp.path() + QStringLiteral("/loc"));
        database->setSchema(&schema);
        database->open(true);
        db::bringToVersion(*database, schema);
        // Items 10, 20 and 30 share IDDOK 1 and item 40 has IDDOK 2. CopyWhere on IDDOK 1
        // therefore leaves 40 out, which lets the write-back tests show that a record that was not
        // copied is not deleted.
        const struct
        {
            int id, idDok;
            const char* opis;
            double kwota;
        } rows[] = {{10, 1, "a", 1}, {20, 1, "b", 2}, {30, 1, "c", 3}, {40, 2, "d", 4}};
        for (const auto& r : rows) {
            db::Statement st(database->connection(),
                             QStringLiteral("INSERT INTO POZ (ID, IDDOK, OPIS, KWOTA) VALUES (?, ?, ?, ?)"));
            st.bindAll({r.id, r.idDok, QString::fromUtf8(r.opis), r.kwota});
            st.exec();
        }
        source.setDatabaseName(kDb);
        source.setTableName(QStringLiteral("POZ"));
        source.open();
        copy.copyStructure(source);
        copy.open();
        sync.SetSource(&source);
        sync.SetDest(&copy);
        sync.SetFieldID(QStringLiteral("ID"));
    }
    void exec(const QString& sql)
    {
        db::Statement st(database->connection(), sql);
        st.exec();
    }
    // "id:opis:kwota" of every record, in the dataset's order (the cursor is moved).
    static QString contents(db::Dataset& ds)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(ds.fieldByName(QStringLiteral("ID")).asString(),
                            ds.fieldByName(QStringLiteral("OPIS")).asString(),
                            ds.fieldByName(QStringLiteral("KWOTA")).asString());
        return out.join(QLatin1Char(' '));
    }
    // Reads the table through the connection, past both datasets, so it shows what is really
    // stored. QString::number writes a dot, so the 1,5 of contents() is 1.5 here.
    QString stored()
    {
        db::Statement st(database->connection(),
                         QStringLiteral("SELECT ID, OPIS, KWOTA FROM POZ ORDER BY ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2:%3").arg(st.text(0), st.text(1), QString::number(st.real(2)));
        return out.join(QLatin1Char(' '));
    }
    // The caller puts the dataset into edit or insert state first and posts afterwards; these are
    // field changes alone.
    void setRecord(db::Dataset& ds, const char* opis, double kwota)
    {
        ds.fieldByName(QStringLiteral("OPIS")).setAsString(QString::fromUtf8(opis));
        ds.fieldByName(QStringLiteral("KWOTA")).setAsDouble(kwota);
    }
    // The document's items edited in the copy: a new item 15 first, item 20 changed, item 30 deleted.
    void editCopy()
    {
        ASSERT_TRUE(sync.CopyWhere(QStringLiteral("IDDOK"), 1));
        ASSERT_TRUE(copy.locate(QStringLiteral("ID"), 20));
        copy.edit();
        setRecord(copy, "b2", 22);
        copy.post();
        ASSERT_TRUE(copy.locate(QStringLiteral("ID"), 30));
        copy.remove();
        // Going to the first record makes insert() place item 15 ahead of 10. The copy's order 15,
        // 10, 20 is also the order of writing back, which the failing test relies on.
        copy.first();
        copy.insert();
        copy.fieldByName(QStringLiteral("ID")).setAsInt(15);
        copy.fieldByName(QStringLiteral("IDDOK")).setAsInt(1);
        setRecord(copy, "n", 1.5);
        copy.post();
        ASSERT_EQ(contents(copy), QStringLiteral("15:n:1,5 10:a:1 20:b2:22"));
    }

    // Members are destroyed in reverse order: the sync and its datasets go before the database,
    // the database before the schema it points to, and the folder last.
    zotest::TempDir tmp;
    db::Schema schema = syncSchema();
    std::unique_ptr<db::Database> database;
    db::Table source;
    db::MemTable copy;
    TDBSync sync;
};

TEST_F(DBSyncTest, CopiesEditTheCopyInsteadOfDuplicating)
{
    source.setFilter(QStringLiteral("IDDOK = 2"));
    source.setFiltered(true); // the copier sees every record all the same
    source.first();

    EXPECT_TRUE(sync.CopyRecord(20));
    EXPECT_FALSE(sync.CopyRecord(99));
    EXPECT_EQ(contents(copy), QStringLiteral("20:b:2"));

    // Item 20 is already in the copy and is updated in its place, while 10 and 30 are appended,
    // which gives the order 20, 10, 30.
    EXPECT_TRUE(sync.CopyWhere(QStringLiteral("IDDOK"), 1));
    EXPECT_EQ(contents(copy), QStringLiteral("20:b:2 10:a:1 30:c:3"));
    EXPECT_FALSE(sync.CopyWhere(QStringLiteral("BRAK"), 1));

    // A changed source record replaces its copy.
    source.edit();
    // The filter leaves item 40 as the one visible record, so this change lands on 40 provided the
    // copying above has put filter and cursor back.
    setRecord(source, "d2", 44);
    source.post();
    EXPECT_TRUE(sync.CopyAll());
    EXPECT_EQ(contents(copy), QStringLiteral("20:b:2 10:a:1 30:c:3 40:d2:44"));

    // CopyAll went through all four records; the filter, the cursor on 40 and the enabled controls
    // must nevertheless be as they were before it.
    EXPECT_TRUE(source.isFiltered());
    EXPECT_EQ(source.recordCount(), 1);
    EXPECT_EQ(source.fieldByName(QStringLiteral("ID")).asInt(), 40);
    EXPECT_FALSE(source.controlsDisabled());
    EXPECT_FALSE(copy.controlsDisabled());
}

TEST_F(DBSyncTest, WriteBackStoresTheCopyAndDeletesWhatTheUserRemoved)
{
    editCopy();
    std::vector<std::tuple<QObject*, int, int, int>> progress;
    QObject form;
    // The callback gets the form passed as the second argument, then minimum, position and
    // maximum. The maximum is 3, the records left in the copy (15, 10, 20); the pending deletion
    // of 30 adds no step.
    EXPECT_TRUE(sync.WriteBack(
        [&](QObject* f, int min, int pos, int max) { progress.emplace_back(f, min, pos, max); }, &form));

    EXPECT_EQ(stored(), QStringLiteral("10:a:1 15:n:1.5 20:b2:22 40:d:4")) << "30 deleted, 40 untouched";
    EXPECT_TRUE(copy.isEmpty()) << "every record is consumed";
    const std::vector<std::tuple<QObject*, int, int, int>> expected = {
        {&form, 0, 1, 3}, {&form, 0, 2, 3}, {&form, 0, 3, 3}};
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(source.state(), db::Dataset::State::Browse);
}

TEST_F(DBSyncTest, AWriteBackThatFailsHalfWayDeletesNothing)
{
    editCopy();
    // The database refuses the change of item 20, after item 15 went in.
    exec(QStringLiteral("CREATE TRIGGER refuse20 BEFORE UPDATE ON POZ WHEN OLD.ID = 20 "
                        "BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
    // Items 15 and 10 are written and leave the copy before 20 is refused. The trigger looks at
    // OLD.ID = 20, so updating 10 does not set it off.
    EXPECT_FALSE(sync.WriteBack());

    EXPECT_EQ(stored(), QStringLiteral("10:a:1 15:n:1.5 20:b:2 30:c:3 40:d:4"))
        << "the removed item 30 stays until everything is written";
    EXPECT_EQ(contents(copy), QStringLiteral("20:b2:22")) << "the unwritten record stays in the copy";
    EXPECT_EQ(source.state(), db::Dataset::State::Browse) << "the failed post is not left pending";

    // Once the cause is gone, the same copy is written back whole.
    exec(QStringLiteral("DROP TRIGGER refuse20"));
    // The copy now holds item 20 alone. Items 10 and 15 are missing from it just as 30 is, yet
    // only 30 may be deleted: records written by the first call must not be taken for removed
    // ones.
    EXPECT_TRUE(sync.WriteBack());
    EXPECT_EQ(stored(), QStringLiteral("10:a:1 15:n:1.5 20:b2:22 40:d:4"));
}

TEST_F(DBSyncTest, SourceAndDestStayDistinctAndForgetDestroyedDatasets)
{
    // Giving one side the dataset of the other is ignored: the earlier destination and source
    // stay, and the two are not swapped.
    sync.SetDest(&source);
    EXPECT_EQ(sync.Dest(), &copy);
    sync.SetSource(&copy);
    EXPECT_EQ(sync.Source(), &source);

    {
        // Destroyed at the end of the block while still the destination. The sync has to drop its
        // pointer then, and without a destination both operations return false instead of touching
        // a dead dataset.
        db::MemTable temporary;
        sync.SetDest(&temporary);
        EXPECT_EQ(sync.Dest(), &temporary);
    }
    EXPECT_EQ(sync.Dest(), nullptr);
    EXPECT_FALSE(sync.CopyAll());
    EXPECT_FALSE(sync.WriteBack());
}

} // namespace
