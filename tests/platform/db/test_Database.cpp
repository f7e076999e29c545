// A location within one process: opening (and refusing) its file, the journal
// mode, nested transactions that are all or nothing, counters, attach, and the
// session register seen by two Database objects of the same process.
#include "platform/db/Database.h"

#include "platform/db/Error.h"
#include "platform/db/LocationFile.h"
#include "platform/db/Schema.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sys/stat.h>

using namespace db;

namespace {

// The fixture builds a fresh location in a temporary folder, with a counter table and two twin
// tables, and opens it through one Database that is then brought to the schema. The DatabaseTest
// cases write through that object and look at the result from outside, through a second Database
// or a bare SQLite connection on the same file. The DatabaseOpen cases make their own folders
// instead, because the state of the file before opening is what they test. Transactions, record
// locks and sessions all live in the shared file, so the order of opening, locking and closing
// decides what each side sees.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tmp.path() + QStringLiteral("/loc");
        TableDef numbers;
        numbers.name = QStringLiteral("NUMERY");
        numbers.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                          {QStringLiteral("NUMER"), FieldType::Integer, 0, false}};
        numbers.primaryKey = {QStringLiteral("ID")};
        schema.add(numbers);
        // A and B have the same shape, so that one transaction can write to two tables and a
        // record lock on key 7 in one can be told from key 7 in the other.
        for (const char* name : {"A", "B"}) {
            TableDef t;
            t.name = QLatin1String(name);
            t.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                        {QStringLiteral("NAZWA"), FieldType::String, 20, false}};
            t.primaryKey = {QStringLiteral("ID")};
            schema.add(t);
        }
        open(db);
        bringToVersion(db, schema);
    }

    // Shared by the fixture's own database and the extra ones in the tests, so all of them meet in
    // the same folder with the same schema. Pass false for create when the location must already
    // be there.
    void open(Database& d, bool create = true)
    {
        d.setFolder(folder);
        d.setSchema(&schema);
        d.open(create);
    }

    static void exec(Database& d, const QString& sql, const QVariantList& params = {})
    {
        Statement st(d.connection(), sql);
        st.bindAll(params);
        st.exec();
    }

    // First column of the first row. No row gives an invalid QVariant, which toInt() turns into 0
    // and toString() into an empty string.
    static QVariant scalar(Database& d, const QString& sql, const QVariantList& params = {})
    {
        Statement st(d.connection(), sql);
        st.bindAll(params);
        return st.step() ? st.value(0) : QVariant();
    }

    // The inner SELECT sorts, so that group_concat joins the keys in order, for example "1,3".
    // Over an empty table group_concat yields NULL, which arrives here as an empty string; that is
    // why tests compare with QString(). The table name is pasted into the text, so pass only fixed
    // names.
    QString ids(const QString& table)
    {
        return scalar(db, QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM ") + table +
                              QStringLiteral(" ORDER BY ID)"))
            .toString();
    }

    // Members are destroyed in reverse order: db goes first, then the schema whose address it was
    // given, and the temporary folder last. Keep this order when adding members.
    zotest::TempDir tmp;
    QString folder;
    Schema schema{1};
    Database db{QStringLiteral("dbTest")};
};

// Each case stops the opening at a different stage: no folder, no file, then a file whose 4096
// bytes of 'x' carry no SQLite header. The message must name both the problem and the folder.
TEST(DatabaseOpen, MissingOrDamagedLocationGivesClearError)
{
    const struct
    {
        const char* what;
        bool makeFolder;
        QByteArray content; // written as data.sqlite when not null
        const char* message;
    } cases[] = {
        {"missing folder", false, QByteArray(), "Brak katalogu"},
        {"missing file", true, QByteArray(), "Brak pliku"},
        {"damaged file", true, QByteArray(4096, 'x'), "Nie można otworzyć bazy danych"},
    };
    for (const auto& c : cases) {
        zotest::TempDir tmp;
        const QString folder = tmp.path() + QStringLiteral("/rok");
        if (c.makeFolder) QDir().mkpath(folder);
        // A null array means no file at all, which differs from an empty file. The QFile leaves
        // its scope before the opening below, so its bytes are flushed and the handle is closed by
        // then.
        if (!c.content.isNull()) {
            QFile f(folder + QStringLiteral("/data.sqlite"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        Database d(QStringLiteral("dbBroken"));
        d.setFolder(folder);
        try {
            d.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.what();
            EXPECT_TRUE(e.message().contains(folder)) << c.what << ": " << e.what();
        }
        EXPECT_FALSE(d.isOpen()) << c.what;
        // This also holds when the sessions folder was never made, so it covers failures before
        // and after that step.
        EXPECT_TRUE(QDir(folder + QStringLiteral("/sessions")).isEmpty()) << c.what << ": a lock file stayed";
    }
}

TEST(DatabaseOpen, LocationKeepsRollbackJournalAndScratchMayUseWal)
{
    zotest::TempDir tmp;
    // Someone left the file in WAL mode.
    QDir().mkpath(tmp.path() + QStringLiteral("/loc"));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((tmp.path() + QStringLiteral("/loc/data.sqlite")).toUtf8().constData(), &raw),
              SQLITE_OK);
    // WAL mode is recorded in the file itself and outlives this connection. The application id is
    // set too, so that the opening below gets as far as the journal mode and is not refused as a
    // foreign file.
    const QByteArray sql = "PRAGMA journal_mode=WAL; CREATE TABLE T (X INT); PRAGMA application_id=" +
                           QByteArray::number(kApplicationId);
    ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    const struct
    {
        bool isPrivate;
        const char* mode;
    } cases[] = {{false, "delete"}, {true, "wal"}};
    // Both cases use the same file and their order matters: the shared opening has to turn WAL
    // back to "delete", then the private one has to turn "delete" into "wal".
    for (const auto& c : cases) {
        Database d(QStringLiteral("dbJournal"));
        d.setPrivate(c.isPrivate);
        d.setFolder(tmp.path() + QStringLiteral("/loc"));
        d.open();
        EXPECT_EQ(d.connection().journalMode(), QLatin1String(c.mode));
        Transaction t(d);
        Statement(d.connection(), QStringLiteral("INSERT INTO T VALUES (1)")).exec();
        t.commit();
        EXPECT_EQ(d.connection().journalMode(), QLatin1String(c.mode));
        // Looked at while the connection is still open, because SQLite normally removes the -wal
        // file when the last connection closes.
        EXPECT_EQ(QFileInfo::exists(tmp.path() + QStringLiteral("/loc/data.sqlite-wal")), c.isPrivate);
        d.close();
    }
}

// A file that cannot be opened reads as empty, so a comparison cannot tell it from a file of zero
// length.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mask drops the file type and keeps the permission and special bits, so a folder compares as
// plain 0750. A path that cannot be examined gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Reads through a separate read-only connection, so that looking cannot stamp or change the file.
// The result is -1 when the file does not open or gives no row. The handle is closed after a
// failed open too, since SQLite usually hands one out even then.
qint64 applicationId(const QString& path)
{
    sqlite3* raw = nullptr;
    qint64 id = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA application_id", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) id = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return id;
}

// Goes straight to SQLite, so the file gets no stamp unless the SQL sets one. A failed ASSERT here
// leaves only this helper, not the calling test, which would carry on.
void makeRawFile(const QString& path, const char* sql)
{
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

// A file that is not ours is refused before a byte of it changes, and nothing of
// ours is made beside it; creating is the one way to a new location.
TEST(DatabaseOpen, FileThatIsNotOursIsRefusedAndLeftAlone)
{
    const struct
    {
        const char* what;
        const char* sql; // nullptr: an empty file
    } cases[] = {
        {"empty file", nullptr},
        {"another program's file sharing a table name",
         "CREATE TABLE zo_sessions (x); CREATE TABLE R00032QZ (ID INT); INSERT INTO R00032QZ VALUES (1)"},
        {"another program's id", "PRAGMA application_id = 42; CREATE TABLE zo_meta (name, value); "
                                 "INSERT INTO zo_meta VALUES ('version', '1')"},
    };
    for (const auto& c : cases) {
        zotest::TempDir tmp;
        const QString folder = tmp.path() + QStringLiteral("/rok");
        const QString path = folder + QStringLiteral("/data.sqlite");
        if (c.sql) {
            makeRawFile(path, c.sql);
        } else {
            QDir().mkpath(folder);
            QFile(path).open(QIODevice::WriteOnly);
        }
        // Taken before the Database touches the file; the comparison after the refusal shows that
        // not even a header byte was rewritten.
        const QByteArray before = fileBytes(path);
        Database d(QStringLiteral("dbForeign"));
        d.setFolder(folder);
        try {
            d.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("nie jest plikiem danych programu")))
                << c.what << e.what();
            EXPECT_TRUE(e.message().contains(path)) << c.what;
        }
        EXPECT_FALSE(d.isOpen());
        EXPECT_EQ(fileBytes(path), before) << c.what;
        // The data file must be the only entry: no sessions folder, lock file or journal may
        // appear beside a file that was refused.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("data.sqlite")})
            << c.what;
        EXPECT_EQ(checkIntegrity(folder).size(), 1) << c.what;
        // The empty file is left out because creating does accept one, as the end of this test
        // shows.
        if (c.sql) {
            EXPECT_THROW(d.open(true), Error) << c.what << ": creating does not take it over";
        }
    }

    // An empty file left by a creation that died early has nothing to lose: creating takes it.
    zotest::TempDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/rok");
    QDir().mkpath(folder);
    QFile(folder + QStringLiteral("/data.sqlite")).open(QIODevice::WriteOnly);
    Database d(QStringLiteral("dbEmpty"));
    d.setFolder(folder);
    d.open(true);
    d.close();
    EXPECT_EQ(applicationId(d.filePath()), kApplicationId);
}

// Created: stamped as ours, folders for owner and group, files readable by the
// group only. A location made before the stamp is known by its catalogue record.
TEST(DatabaseOpen, CreatedLocationIsStampedAndKeptFromOthers)
{
    zotest::TempDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/firma/rok");
    // With the mask at 0 the modes checked below come from the code that creates the files, not
    // from the user's settings. The mask belongs to the whole process, so it is put back right
    // after the opening.
    const mode_t oldMask = ::umask(0);
    Database d(QStringLiteral("dbNew"));
    d.setFolder(folder);
    d.open(true);
    ::umask(oldMask);
    EXPECT_EQ(applicationId(d.filePath()), kApplicationId);
    const QString folders[] = {tmp.path() + QStringLiteral("/firma"), folder,
                               folder + QStringLiteral("/sessions")};
    for (const QString& f : folders)
        EXPECT_EQ(modeOf(f), mode_t(0750)) << f.toStdString();
    // The lock file is named after the session id, so its path can only be built once the database
    // is open, and it is checked before close().
    const QString files[] = {d.filePath(),
                             folder + QStringLiteral("/sessions/") + d.sessionId() + QStringLiteral(".lock")};
    for (const QString& f : files)
        EXPECT_EQ(modeOf(f), mode_t(0640)) << f.toStdString();
    d.close();

    const QString old = tmp.path() + QStringLiteral("/stary/data.sqlite");
    // This file has no application id of its own, so its zo_meta record decides and opening adds
    // the stamp. The foreign file with id 42 in the test above has a zo_meta table as well, yet it
    // is refused.
    makeRawFile(old, "CREATE TABLE zo_meta (name TEXT NOT NULL PRIMARY KEY, value TEXT); "
                     "INSERT INTO zo_meta VALUES ('collation', '1'); CREATE TABLE A (ID INT)");
    Database o(QStringLiteral("dbOld"));
    o.setFolder(QFileInfo(old).path());
    o.open();
    EXPECT_EQ(applicationId(old), kApplicationId);
}

// A small file is checked at open; the full check, with our collation, is there
// for the administration to call.
TEST(DatabaseOpen, DamageIsFoundAtOpenAndByTheIntegrityCheck)
{
    zotest::TempDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/rok");
    Schema schema(1);
    TableDef names;
    names.name = QStringLiteral("NAZWY");
    names.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                    {QStringLiteral("NAZWA"), FieldType::String, 200, false}};
    names.primaryKey = {QStringLiteral("ID")};
    names.indexes = {{QStringLiteral("IX_NAZWA"), {QStringLiteral("NAZWA")}, false, true}};
    schema.add(names);
    {
        Database d(QStringLiteral("dbCheck"));
        d.setFolder(folder);
        d.open(true);
        bringToVersion(d, schema);
        Transaction t(d);
        Statement st(d.connection(), QStringLiteral("INSERT INTO NAZWY (ID, NAZWA) VALUES (?, ?)"));
        // The rows have to fill well over eight pages between table and index. The longest text,
        // for i = 399, is 9 characters repeated 8 times, 72 in all, which fits the field's 200.
        for (int i = 0; i < 400; ++i) {
            st.bindAll({i, QStringLiteral("Żółw %1 ").arg(i).repeated(8)});
            st.exec();
            // SQLite does not accept new values on a statement that has been stepped until it is
            // reset.
            st.reset();
        }
        t.commit();
    }
    EXPECT_EQ(checkIntegrity(folder), QStringList()) << "the Polish index is checked with our collation";
    EXPECT_EQ(checkIntegrity(tmp.path() + QStringLiteral("/brak")).size(), 1);

    // Garbage over a page in the middle of the table: header and schema still read.
    const QString path = folder + QStringLiteral("/data.sqlite");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 8 * 4096);
        // Whole division puts the write on a page boundary: a file of 24 pages is hit at page
        // offset 12, byte 49152. The size check above makes the offset at least 4 pages, so the
        // first page with the header stays intact.
        f.seek((f.size() / 4096 / 2) * 4096);
        f.write(QByteArray(4096, '\x5A'));
    }
    EXPECT_FALSE(checkIntegrity(folder).isEmpty());
    Database d(QStringLiteral("dbDamaged"));
    d.setFolder(folder);
    try {
        d.open();
        ADD_FAILURE() << "a damaged file opened";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("jest uszkodzony"))) << e.what();
    }
    EXPECT_FALSE(d.isOpen());
}

TEST(DatabaseOpen, FoundByNameAndAfterConnectRunsOnEachOpen)
{
    zotest::TempDir tmp;
    Database d(QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"));
    // Names are matched without regard to case, for the database and for the session alike.
    EXPECT_EQ(Database::find(QStringLiteral("DBFIRMROK")), &d);
    EXPECT_EQ(Database::find(QStringLiteral("dbNone")), nullptr);
    // The same database name under another session is a separate entry. When both names are given
    // both must match, so the pair with ssnGlobal finds nothing.
    Database import(QStringLiteral("dbFirmRok"), QStringLiteral("ssnImport"));
    EXPECT_EQ(Database::find(QStringLiteral("dbFirmRok"), QStringLiteral("SSNFIRMROK")), &d);
    EXPECT_EQ(Database::find(QStringLiteral("dbFirmRok"), QStringLiteral("ssnImport")), &import);
    EXPECT_EQ(Database::find(QStringLiteral("dbFirmRok"), QStringLiteral("ssnGlobal")), nullptr);

    int connects = 0;
    // The hook already gets an open database and can run SQL on it. It runs again at the second
    // opening, hence IF NOT EXISTS.
    d.afterConnect = [&connects](Database& opened) {
        ++connects;
        EXPECT_TRUE(opened.isOpen());
        Statement(opened.connection(), QStringLiteral("CREATE TABLE IF NOT EXISTS T (X INT)")).exec();
    };
    d.setFolder(tmp.path() + QStringLiteral("/rok"));
    d.open(true);
    d.close();
    d.open();
    EXPECT_EQ(connects, 2);
    d.close();

    // A failing hook fails the open and leaves nothing registered.
    d.afterConnect = [](Database&) { throw Error(QStringLiteral("hook")); };
    EXPECT_THROW(d.open(), Error);
    EXPECT_FALSE(d.isOpen());
    // A second Database on the same folder reads the session register: a row left behind by the
    // failed opening would show up as another live session.
    Database other(QStringLiteral("dbOther"));
    other.setFolder(d.folder());
    other.open();
    EXPECT_TRUE(other.otherLiveSessions().isEmpty());
}

TEST_F(DatabaseTest, TransactionsNestAndTheOutermostTakesTheWriteLockAtOnce)
{
    {
        Transaction outer(db);
        exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (1)"));
        // BEGIN IMMEDIATE: another connection cannot start writing even before our first write.
        sqlite3* raw = nullptr;
        // A bare connection has no busy wait, so it reports SQLITE_BUSY at once.
        ASSERT_EQ(sqlite3_open(db.filePath().toUtf8().constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_close(raw);
        {
            Transaction inner(db);
            exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (2)"));
        } // rolled back
        {
            Transaction inner(db);
            exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (3)"));
            inner.commit();
        }
        // An inner transaction, committed or undone, brings the depth back to 1 and leaves the
        // outer one open. Row 2 goes with its inner transaction, while rows 1 and 3 wait for the
        // outer commit.
        EXPECT_EQ(db.transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(ids(QStringLiteral("A")), QStringLiteral("1,3"));
    EXPECT_FALSE(db.inTransaction());
    // With nothing open commit() is an error, whereas rollback() does nothing, so cleanup code may
    // call it freely.
    EXPECT_THROW(db.commit(), Error);
    db.rollback(); // nothing open: nothing to do

    // Closing with a transaction open undoes it.
    db.beginTransaction();
    exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (4)"));
    db.close();
    open(db);
    EXPECT_EQ(ids(QStringLiteral("A")), QStringLiteral("1,3"));
}

TEST_F(DatabaseTest, FailedWriteUndoesEveryTableOfTheTransaction)
{
    exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (1)"));
    for (int failing : {1, 2, 3}) {
        // The writes counted are the insert into A, the insert into B and the update of A. With 3
        // the inner transaction has already committed when the failure comes, and its row in B
        // must still disappear. Row 1 is written before the counter is set and has to survive
        // unchanged.
        db::testing::failNthWrite(failing);
        try {
            Transaction t(db);
            exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (10)"));
            {
                Transaction inner(db);
                exec(db, QStringLiteral("INSERT INTO B (ID) VALUES (10)"));
                inner.commit();
            }
            exec(db, QStringLiteral("UPDATE A SET NAZWA = 'zmiana'"));
            t.commit();
            ADD_FAILURE() << "write " << failing << " did not fail";
        } catch (const Error&) {
        }
        db::testing::failNthWrite(0);
        EXPECT_EQ(ids(QStringLiteral("A")), QStringLiteral("1")) << failing;
        EXPECT_EQ(ids(QStringLiteral("B")), QString()) << failing;
        EXPECT_TRUE(scalar(db, QStringLiteral("SELECT NAZWA FROM A")).isNull()) << failing;
        EXPECT_FALSE(db.inTransaction());
    }
}

TEST_F(DatabaseTest, CountersAndLargestIdPlusOne)
{
    exec(db, QStringLiteral("INSERT INTO NUMERY (ID, NUMER) VALUES (3, 10)"));
    const QString t = QStringLiteral("NUMERY"), k = QStringLiteral("ID"), v = QStringLiteral("NUMER");
    // The stored value is raised first and then returned: 10 gives 11, then 12. A missing counter
    // row, key 4 below, is an error and is not created, and a column name that is not a plain
    // identifier is refused.
    EXPECT_EQ(db.takeNext(t, k, 3, v), 11);
    EXPECT_EQ(db.takeNext(t, k, 3, v), 12);
    EXPECT_THROW((void)db.takeNext(t, k, 4, v), Error);
    EXPECT_THROW((void)db.takeNext(t, k, 3, QStringLiteral("NUMER; --")), Error);
    {
        Transaction tx(db); // a number taken in a transaction that is undone is given again
        EXPECT_EQ(db.takeNext(t, k, 3, v), 13);
    }
    EXPECT_EQ(db.takeNext(t, k, 3, v), 13);

    // Refused outside a transaction: only the write lock held by one keeps another session from
    // getting the same number before the row is inserted. An empty table starts at 1.
    EXPECT_THROW((void)db.maxPlusOne(QStringLiteral("A"), k), Error);
    Transaction tx(db);
    EXPECT_EQ(db.maxPlusOne(QStringLiteral("A"), k), 1);
    exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (41)"));
    EXPECT_EQ(db.maxPlusOne(QStringLiteral("A"), k), 42);
    tx.commit();
}

// Another connection holds the write lock past the (shortened) busy wait: every
// way in says so by type and code, in Polish, and works again once it is let go.
TEST_F(DatabaseTest, FileHeldByAnotherConnectionIsBusyNotBroken)
{
    exec(db, QStringLiteral("INSERT INTO NUMERY (ID, NUMER) VALUES (1, 0)"));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.filePath().toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    db::testing::setBusyTimeout(20);
    // Four ways to need the write lock: taking a number, starting a transaction, locking a record,
    // and opening the location, which registers a session. The last Database is destroyed as the
    // exception leaves the lambda.
    const std::function<void()> attempts[] = {
        [&] {
            (void)db.takeNext(QStringLiteral("NUMERY"), QStringLiteral("ID"), 1, QStringLiteral("NUMER"));
        },
        [&] { db.beginTransaction(); },
        [&] { db.lockRecord(QStringLiteral("A"), QStringLiteral("1")); },
        [&] {
            Database second(QStringLiteral("dbSecond"));
            open(second, false);
        },
    };
    for (size_t i = 0; i < std::size(attempts); ++i) {
        try {
            attempts[i]();
            ADD_FAILURE() << i << ": not busy";
        } catch (const Busy& e) {
            EXPECT_EQ(e.primaryCode(), SQLITE_BUSY) << i;
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Baza danych jest zajęta"))) << i << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("locked"))) << i << e.what();
        }
        EXPECT_FALSE(db.inTransaction()) << i;
    }
    // Reading still works, since the holder has only reserved the right to write. The single row
    // is db's own session, so the refused opening registered nothing.
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM zo_sessions")).toInt(), 1);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    db::testing::setBusyTimeout(0);
    // The stored value was 0, so getting 1 shows that the refused attempt above did not use up a
    // number.
    EXPECT_EQ(db.takeNext(QStringLiteral("NUMERY"), QStringLiteral("ID"), 1, QStringLiteral("NUMER")), 1);

    // Other engine failures carry their own code.
    try {
        exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (1)"));
        exec(db, QStringLiteral("INSERT INTO A (ID) VALUES (1)"));
        ADD_FAILURE() << "duplicate key";
    } catch (const KeyViolation& e) {
        // code() carries SQLite's extended code, which tells a primary key clash from other
        // constraints; primaryCode(), used above, gives the basic one.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
    try {
        db.connection().exec(QStringLiteral("SELECT * FROM BRAK"));
        ADD_FAILURE() << "no such table";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), SQLITE_ERROR);
        EXPECT_TRUE(e.message().contains(QStringLiteral("BRAK")));
    }
}

TEST_F(DatabaseTest, AttachJoinsAnotherLocation)
{
    Database other(QStringLiteral("dbOther"));
    other.setFolder(tmp.path() + QStringLiteral("/other"));
    other.open(true);
    bringToVersion(other, schema);
    exec(other, QStringLiteral("INSERT INTO A (ID, NAZWA) VALUES (1, 'tam')"));
    exec(db, QStringLiteral("INSERT INTO A (ID, NAZWA) VALUES (1, 'tu')"));

    db.attach(other.folder(), QStringLiteral("poprz"));
    EXPECT_EQ(
        scalar(db, QStringLiteral("SELECT a.NAZWA || '/' || p.NAZWA FROM A a JOIN poprz.A p ON p.ID = a.ID"))
            .toString(),
        QStringLiteral("tu/tam"));
    db.detach(QStringLiteral("poprz"));
    EXPECT_THROW(scalar(db, QStringLiteral("SELECT count(*) FROM poprz.A")), Error);

    EXPECT_THROW(db.attach(other.folder(), QStringLiteral("x; DROP TABLE A")), Error);
    // SQLite's own ATTACH may create a missing file, so a location that is not there must be
    // refused beforehand; the next check makes sure no file appeared.
    EXPECT_THROW(db.attach(tmp.path() + QStringLiteral("/none"), QStringLiteral("brak")), Error);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/none/data.sqlite")));
}

TEST_F(DatabaseTest, TableDefComesFromCatalogueElseFromFile)
{
    exec(db, QStringLiteral("CREATE TABLE WORK (K TEXT NOT NULL, V REAL, PRIMARY KEY (K))"));
    // The lower-case name still finds table A, and the size 20 comes from the schema. WORK is not
    // in the schema, so its key and types are read from the file, where REAL becomes Float.
    EXPECT_EQ(db.tableDef(QStringLiteral("a")).field(QStringLiteral("NAZWA"))->size, 20);
    const TableDef work = db.tableDef(QStringLiteral("WORK"));
    EXPECT_EQ(work.primaryKey, QStringList{QStringLiteral("K")});
    EXPECT_EQ(work.field(QStringLiteral("V"))->type, FieldType::Float);
    EXPECT_THROW(db.tableDef(QStringLiteral("BRAK")), Error);
}

TEST_F(DatabaseTest, RecordLocksBetweenTwoDatabasesOfOneProcess)
{
    Database second(QStringLiteral("dbSecond"));
    open(second);
    const QString table = QStringLiteral("A");
    db.lockRecord(table, QStringLiteral("7"));
    db.lockRecord(table, QStringLiteral("7")); // one's own lock again
    try {
        second.lockRecord(table, QStringLiteral("7"));
        ADD_FAILURE() << "locked twice";
    } catch (const RecordLocked& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("innego użytkownika"))) << e.what();
    }
    // The question is whether someone else holds the lock: second sees 7 as locked, while the
    // holder itself gets false.
    EXPECT_TRUE(second.isRecordLocked(table, QStringLiteral("7")));
    EXPECT_FALSE(db.isRecordLocked(table, QStringLiteral("7")));
    // A lock belongs to a table and key together, so neither key 8 in A nor key 7 in B clashes
    // with key 7 in A.
    second.lockRecord(table, QStringLiteral("8"));
    second.lockRecord(QStringLiteral("B"), QStringLiteral("7"));

    // One unlock is enough although the lock was taken twice: repeated locking by the same holder
    // is not counted.
    db.unlockRecord(table, QStringLiteral("7"));
    second.lockRecord(table, QStringLiteral("7"));
    EXPECT_THROW(db.lockRecord(table, QStringLiteral("8")), RecordLocked);
    second.close(); // releases every lock it held
    db.lockRecord(table, QStringLiteral("7"));
    db.lockRecord(table, QStringLiteral("8"));
}

// A lock given up inside a transaction is given up when the transaction ends,
// whichever way: a rollback must not bring back a lock nobody holds any more.
TEST_F(DatabaseTest, ALockGivenUpInsideATransactionIsFreeAfterItEndsEitherWay)
{
    Database second(QStringLiteral("dbSecond"));
    open(second);
    const QString table = QStringLiteral("A");
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        db.lockRecord(table, QStringLiteral("1"));
        db.lockRecord(table, QStringLiteral("2"));
        {
            Transaction t(db);
            db.unlockRecord(table, QStringLiteral("1"));
            db.unlockRecord(table, QStringLiteral("2"));
            db.lockRecord(table, QStringLiteral("2")); // taken again before the end: kept
            EXPECT_TRUE(second.isRecordLocked(table, QStringLiteral("1"))) << "until the end";
            // Without the commit the destructor of t rolls back. In both rounds lock 1 must then
            // be free and lock 2, taken again inside, still held.
            if (commit) t.commit();
        }
        EXPECT_FALSE(second.isRecordLocked(table, QStringLiteral("1")));
        EXPECT_TRUE(second.isRecordLocked(table, QStringLiteral("2")));
        // Given up outside any transaction, so that the second round starts with both keys free.
        db.unlockRecord(table, QStringLiteral("2"));
    }
}

TEST_F(DatabaseTest, ExclusiveOperationAndTheClosingMark)
{
    Database second(QStringLiteral("dbSecond"));
    open(second);
    EXPECT_EQ(db.otherLiveSessions().size(), 1);
    try {
        // Needs to be the only live session, so it fails while second is open. Once it succeeds,
        // newcomers get InUse until endExclusive().
        db.beginExclusive();
        ADD_FAILURE() << "exclusive with another session open";
    } catch (const InUse& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("w użyciu"))) << e.what();
    }
    second.close();
    db.beginExclusive();

    Database third(QStringLiteral("dbThird"));
    EXPECT_THROW(open(third), InUse);
    EXPECT_FALSE(third.isOpen());
    db.endExclusive();
    open(third);
    EXPECT_TRUE(third.isOpen());
}

TEST_F(DatabaseTest, StaleSessionsAreRemovedByWhoeverMeetsThem)
{
    // A session of a dead process (its lock file is free) and one claiming this
    // process without being alive in it; each holds a record lock.
    const QString deadId = QStringLiteral("0a0b0c0d-0000-4000-8000-000000000001");
    const QString ownId = QStringLiteral("0a0b0c0d-0000-4000-8000-000000000002");
    const QString deadFile = folder + QStringLiteral("/sessions/") + deadId + QStringLiteral(".lock");
    QFile f(deadFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays behind but no process holds a lock on it, which is how a session that died
    // looks to the others.
    f.close();
    const QString insert = QStringLiteral("INSERT INTO zo_sessions (id, host, pid, started, closing) "
                                          "VALUES (?, ?, ?, '2024-01-01 00:00:00', ?)");
    exec(db, insert, {deadId, QStringLiteral("gdzies"), 1, 1});
    // Host and process id match this very process, so neither can show that the session is gone;
    // only the lack of a live Database with that id does.
    exec(db, insert, {ownId, QSysInfo::machineHostName(), qint64(QCoreApplication::applicationPid()), 0});
    const QString lock = QStringLiteral("INSERT INTO zo_locks (tbl, key, owner) VALUES ('A', ?, ?)");
    exec(db, lock, {QStringLiteral("1"), deadId});
    exec(db, lock, {QStringLiteral("2"), ownId});

    EXPECT_FALSE(db.isRecordLocked(QStringLiteral("A"), QStringLiteral("1")));
    // The leftover lock row must not block this: its owner is found dead and the lock changes
    // hands.
    db.lockRecord(QStringLiteral("A"), QStringLiteral("1"));
    // The dead session's closing mark does not keep anyone out.
    Database second(QStringLiteral("dbSecond"));
    open(second);
    second.lockRecord(QStringLiteral("A"), QStringLiteral("2"));
    // Only second is counted; both planted sessions are gone by now, along with the dead one's
    // lock file.
    EXPECT_EQ(db.otherLiveSessions().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(deadFile));
    EXPECT_EQ(
        scalar(db, QStringLiteral("SELECT count(*) FROM zo_sessions WHERE id IN (?, ?)"), {deadId, ownId})
            .toInt(),
        0);
}

} // namespace

// A statement text holding two statements must not run the first and drop the second.
TEST_F(DatabaseTest, SecondStatementInOneTextIsRefusedNotDropped)
{
    try {
        exec(db, QStringLiteral("INSERT INTO A (ID, NAZWA) VALUES (1, 'x'); DELETE FROM A"));
        FAIL() << "expected db::Error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("więcej niż jedną"))) << e.message().toStdString();
    }
    // Empty means the text was refused before anything ran. Had the first statement run and the
    // second been dropped, this would read "1".
    EXPECT_EQ(ids(QStringLiteral("A")), QString());
    // A closing semicolon followed by blanks is not a second statement and must still be accepted.
    exec(db, QStringLiteral("INSERT INTO A (ID, NAZWA) VALUES (2, 'y');  "));
    EXPECT_EQ(ids(QStringLiteral("A")), QStringLiteral("2"));
}
