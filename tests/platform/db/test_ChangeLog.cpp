// Change logs: rows loaded from a query with their loaded values kept, the log
// folded to one entry per row, written in the order first made as statements
// keyed by ID (a trigger records what reaches the table), all or nothing on
// failure (alone and together with a cached table), and cancelled back to the
// rows as loaded.
#include "DatasetFixture.h"

#include "platform/db/ChangeLog.h"

using namespace db;
using dstest::u;

namespace {

class ChangeLogTest : public dstest::LocationTest
{
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO DOKUMENTY (ID, NUMER, KWOTA) VALUES (?, ?, ?)"),
                 {i, QStringLiteral("FV/%1").arg(i), 10.0 * i});
        exec(QStringLiteral("CREATE TABLE ZAPIS_LOG (N INTEGER PRIMARY KEY, OP TEXT)"));
        exec(QStringLiteral("CREATE TRIGGER DOK_I AFTER INSERT ON DOKUMENTY BEGIN "
                            "INSERT INTO ZAPIS_LOG (OP) VALUES ('I' || NEW.ID); END"));
        exec(QStringLiteral("CREATE TRIGGER DOK_U AFTER UPDATE ON DOKUMENTY BEGIN "
                            "INSERT INTO ZAPIS_LOG (OP) VALUES ('U' || OLD.ID); END"));
        exec(QStringLiteral("CREATE TRIGGER DOK_D AFTER DELETE ON DOKUMENTY BEGIN "
                            "INSERT INTO ZAPIS_LOG (OP) VALUES ('D' || OLD.ID); END"));
        log.setName(QStringLiteral("awcDok"));
        log.setUpdateTable(QStringLiteral("DOKUMENTY"));
        log.load(*db,
                 QStringLiteral(
                     "SELECT D.*, 'x' || D.NUMER AS OPIS FROM DOKUMENTY D WHERE D.ID <= :DO ORDER BY D.ID"),
                 {{QStringLiteral("DO"), 3}});
    }

    QString reached() { return column(QStringLiteral("SELECT OP FROM ZAPIS_LOG ORDER BY N")); }
    QString stored()
    {
        return column(QStringLiteral("SELECT ID || '=' || NUMER FROM DOKUMENTY ORDER BY ID"));
    }

    void changeSome()
    {
        log.locate(QStringLiteral("ID"), 2);
        log.edit();
        log.fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("FV/2a"));
        log.post();
        log.append();
        log.fieldByName(QStringLiteral("ID")).setAsInt(9);
        log.fieldByName(QStringLiteral("NUMER")).setAsString(QStringLiteral("FV/9"));
        log.post();
        log.locate(QStringLiteral("ID"), 1);
        log.remove();
        log.locate(QStringLiteral("ID"), 9);
        log.edit(); // still one insert
        log.fieldByName(QStringLiteral("KWOTA")).setAsDouble(90);
        log.post();
        log.locate(QStringLiteral("ID"), 2);
        log.edit(); // still one update
        log.fieldByName(QStringLiteral("KWOTA")).setAsDouble(21);
        log.post();
        log.append(); // inserted and deleted: nothing
        log.fieldByName(QStringLiteral("ID")).setAsInt(10);
        log.post();
        log.remove();
    }

    ChangeLog log;
};

TEST_F(ChangeLogTest, KeepsLoadedValuesAndFoldsChangesPerRow)
{
    EXPECT_EQ(values(log, QStringLiteral("NUMER")), QStringLiteral("FV/1,FV/2,FV/3"));
    EXPECT_EQ(log.fieldByName(QStringLiteral("OPIS")).type(), FieldType::String);
    EXPECT_TRUE(log.cachedUpdates());
    changeSome();
    EXPECT_EQ(log.changeCount(), 3);
    EXPECT_EQ(values(log, QStringLiteral("ID")), QStringLiteral("2,3,9"));
    log.locate(QStringLiteral("ID"), 2);
    EXPECT_EQ(log.fieldByName(QStringLiteral("NUMER")).asString(), QStringLiteral("FV/2a"));
    EXPECT_EQ(log.fieldByName(QStringLiteral("NUMER")).oldValue().toString(), QStringLiteral("FV/2"));
    log.locate(QStringLiteral("ID"), 9);
    EXPECT_TRUE(log.fieldByName(QStringLiteral("NUMER")).oldValue().isNull()); // not loaded
    EXPECT_EQ(stored(), QStringLiteral("1=FV/1,2=FV/2,3=FV/3"));

    log.cancelUpdates();
    EXPECT_EQ(log.changeCount(), 0);
    EXPECT_EQ(values(log, QStringLiteral("NUMER")), QStringLiteral("FV/1,FV/2,FV/3"));
    EXPECT_EQ(values(log, QStringLiteral("KWOTA")), QStringLiteral("10,20,30"));
}

TEST_F(ChangeLogTest, AppliesInTheOrderMadeKeyedById)
{
    changeSome();
    log.applyUpdates(*db);
    EXPECT_EQ(reached(), QStringLiteral("U2,I9,D1"));
    EXPECT_EQ(stored(), QStringLiteral("2=FV/2a,3=FV/3,9=FV/9"));
    EXPECT_EQ(column(QStringLiteral("SELECT KWOTA FROM DOKUMENTY WHERE ID IN (2, 9) ORDER BY ID")),
              QStringLiteral("21.0,90.0"));
    EXPECT_EQ(log.changeCount(), 0);

    // What was applied is now the loaded state.
    log.locate(QStringLiteral("ID"), 9);
    EXPECT_EQ(log.fieldByName(QStringLiteral("NUMER")).oldValue().toString(), QStringLiteral("FV/9"));
    log.edit();
    log.fieldByName(QStringLiteral("ID")).setAsInt(8); // the key itself changes: found by its loaded ID
    log.post();
    log.applyUpdates(*db);
    EXPECT_EQ(stored(), QStringLiteral("2=FV/2a,3=FV/3,8=FV/9"));
    log.cancelUpdates();
    EXPECT_EQ(values(log, QStringLiteral("ID")), QStringLiteral("2,3,8"));
}

TEST_F(ChangeLogTest, FailedApplyLeavesNothingAndKeepsTheLog)
{
    changeSome();
    db::testing::failNthWrite(2);
    EXPECT_THROW(log.applyUpdates(*db), Error);
    EXPECT_EQ(reached(), QString());
    EXPECT_EQ(stored(), QStringLiteral("1=FV/1,2=FV/2,3=FV/3"));
    EXPECT_EQ(log.changeCount(), 3);

    // Together with a cached table: the table's write fails, the log's are undone too.
    auto t = table(QStringLiteral("KONTA"));
    t->setCachedUpdates(true);
    t->open();
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(1);
    t->post();
    db::testing::failNthWrite(4);
    EXPECT_THROW(applyUpdates(*db, {&log, t.get()}), Error);
    EXPECT_EQ(stored(), QStringLiteral("1=FV/1,2=FV/2,3=FV/3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA")).toInt(), 0);
    EXPECT_EQ(log.changeCount(), 3);
    EXPECT_TRUE(t->updatesPending());

    applyUpdates(*db, {&log, t.get()});
    EXPECT_EQ(reached(), QStringLiteral("U2,I9,D1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KONTA")).toInt(), 1);
    EXPECT_EQ(log.changeCount(), 0);
}

TEST_F(ChangeLogTest, ARowChangedElsewhereFailsTheApply)
{
    log.locate(QStringLiteral("ID"), 3);
    log.remove();
    exec(QStringLiteral("DELETE FROM DOKUMENTY WHERE ID = 3"));
    EXPECT_THROW(log.applyUpdates(*db), Error);
    int asked = 0;
    log.onUpdateError = [&asked](Dataset&, const Error&, Dataset::UpdateKind kind,
                                 Dataset::UpdateAction& action) {
        ++asked;
        EXPECT_EQ(kind, Dataset::UpdateKind::Delete);
        action = Dataset::UpdateAction::Skip;
    };
    log.applyUpdates(*db);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.changeCount(), 1); // the skipped delete waits
}

// The engine undoing the whole transaction (here a trigger's RAISE(ROLLBACK)) ends
// the apply at once: a Skip would leave the writes after it outside any
// transaction, each committed on its own. Nothing is written, the log stays.
TEST_F(ChangeLogTest, AnApplyTheEngineRolledBackWritesNothingWhatTheHandlerSays)
{
    exec(QStringLiteral("CREATE TRIGGER DOK_STOP BEFORE INSERT ON DOKUMENTY WHEN NEW.ID = 9 BEGIN "
                        "SELECT RAISE(ROLLBACK, 'wstrzymano'); END"));
    changeSome(); // U2, I9, D1
    int asked = 0;
    log.onUpdateError = [&asked](Dataset&, const Error&, Dataset::UpdateKind, Dataset::UpdateAction& action) {
        ++asked;
        action = Dataset::UpdateAction::Skip;
    };
    EXPECT_THROW(log.applyUpdates(*db), Error);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stored(), QStringLiteral("1=FV/1,2=FV/2,3=FV/3"));
    EXPECT_EQ(reached(), QString());
    EXPECT_EQ(log.changeCount(), 3);
    EXPECT_FALSE(db->inTransaction());

    // The same for a table's cached updates.
    auto t = table(QStringLiteral("DOKUMENTY"));
    t->setCachedUpdates(true);
    t->open();
    t->locate(QStringLiteral("ID"), 1);
    t->remove();
    t->append();
    t->fieldByName(QStringLiteral("ID")).setAsInt(9);
    t->post();
    t->onUpdateError = log.onUpdateError;
    EXPECT_THROW(t->applyUpdates(), Error);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stored(), QStringLiteral("1=FV/1,2=FV/2,3=FV/3"));
    EXPECT_TRUE(t->updatesPending());
}

// A blank string key (null in the log) is stored as '' and found again as '',
// as a table's dataset stores and finds it.
TEST_F(ChangeLogTest, BlankStringKeyIsStoredAndFoundAsEmpty)
{
    ChangeLog keys;
    keys.setUpdateTable(QStringLiteral("KLUCZE"));
    keys.setKeyField(QStringLiteral("PODKOD"));
    keys.load(*db, QStringLiteral("SELECT KOD, PODKOD, OPIS FROM KLUCZE"));
    keys.append();
    keys.fieldByName(QStringLiteral("KOD")).setAsString(QStringLiteral("A"));
    keys.post(); // PODKOD left blank
    keys.applyUpdates(*db);
    EXPECT_EQ(column(QStringLiteral("SELECT KOD || '/' || quote(PODKOD) FROM KLUCZE")),
              QStringLiteral("A/''"));
    keys.edit();
    keys.fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("x"));
    keys.post();
    keys.applyUpdates(*db);
    EXPECT_EQ(column(QStringLiteral("SELECT OPIS FROM KLUCZE")), QStringLiteral("x"));
    keys.remove();
    keys.applyUpdates(*db);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM KLUCZE")).toInt(), 0);
}

} // namespace
