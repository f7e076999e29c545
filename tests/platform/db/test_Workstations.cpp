// Two workstations on one location, played by two processes: record locks,
// key violations, counters, the exclusive operation, and processes killed while
// holding a lock or in the middle of a write. A forked child uses only the
// objects it makes itself and leaves by _exit, and the parent forks only while
// it has no statement or transaction open, so no engine state is shared.
#include "platform/db/Counters.h"
#include "platform/db/Database.h"

#include "platform/db/Error.h"
#include "platform/db/LockFile.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

using namespace db;

namespace {

// What a child saw, as its exit code.
enum Outcome {
    Done = 0,
    Locked = 10,
    Busy = 11,
    Duplicate = 12,
    Failed = 13,
    Crashed = zotest::kChildThrew,
    WrongResult = 15
};

int outcomeOf(const std::function<void()>& work)
{
    try {
        work();
        return Done;
    } catch (const RecordLocked&) {
        return Locked;
    } catch (const InUse&) {
        return Busy;
    } catch (const KeyViolation&) {
        return Duplicate;
    } catch (const Error&) {
        return Failed;
    } catch (...) {
        return Crashed;
    }
}

using Child = zotest::ChildProcess;

int inChild(const std::function<int()>& body)
{
    return zotest::runInChild(body);
}

class WorkstationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tmp.path() + QStringLiteral("/rok");
        TableDef docs;
        docs.name = QStringLiteral("DOK");
        docs.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                       {QStringLiteral("OPIS"), FieldType::Memo, 0, false}};
        docs.primaryKey = {QStringLiteral("ID")};
        schema.add(docs);
        TableDef lines = docs;
        lines.name = QStringLiteral("ZAPIS");
        schema.add(lines);
        TableDef numbers;
        numbers.name = QStringLiteral("NUMERY");
        numbers.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                          {QStringLiteral("NUMER"), FieldType::Integer, 0, false}};
        numbers.primaryKey = {QStringLiteral("ID")};
        schema.add(numbers);
        TableDef entries;
        entries.name = QStringLiteral("KART");
        entries.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                          {QStringLiteral("NUMER"), FieldType::Integer, 0, false},
                          {QStringLiteral("KOD"), FieldType::String, 3, false}};
        entries.primaryKey = {QStringLiteral("ID")};
        schema.add(entries);
        db.setFolder(folder);
        db.open(true);
        bringToVersion(db, schema);
    }

    // A new Database of the location, for use inside a child.
    std::unique_ptr<Database> station() const
    {
        auto d = std::make_unique<Database>(QStringLiteral("dbStation"));
        d->setFolder(folder);
        d->open();
        return d;
    }

    static void exec(Database& d, const QString& sql, const QVariantList& params = {})
    {
        Statement st(d.connection(), sql);
        st.bindAll(params);
        st.exec();
    }

    qint64 count(const QString& table)
    {
        Statement st(db.connection(), QStringLiteral("SELECT count(*) FROM ") + table);
        st.step();
        return st.int64(0);
    }

    QStringList lockFiles() const
    {
        return QDir(folder + QStringLiteral("/sessions")).entryList({QStringLiteral("*.lock")}, QDir::Files);
    }

    zotest::TempDir tmp;
    QString folder;
    Schema schema{1};
    Database db{QStringLiteral("dbFirmRok")};
};

TEST_F(WorkstationsTest, RecordLockIsRefusedAndReleased)
{
    const QString table = QStringLiteral("DOK");
    db.lockRecord(table, QStringLiteral("5"));
    auto tryLock = [&] {
        return inChild([&] { return outcomeOf([&] { station()->lockRecord(table, QStringLiteral("5")); }); });
    };
    EXPECT_EQ(tryLock(), Locked);
    EXPECT_EQ(
        inChild([&] { return station()->isRecordLocked(table, QStringLiteral("5")) ? Done : WrongResult; }),
        Done);
    db.unlockRecord(table, QStringLiteral("5"));
    EXPECT_EQ(tryLock(), Done);
    // The child's lock went with its end.
    db.lockRecord(table, QStringLiteral("5"));
}

// A lock released inside a write transaction goes with its commit: one commit
// of the file (its header's change counter), not a second one for the release;
// after a rollback it is released all the same.
TEST_F(WorkstationsTest, RecordLockReleasedInsideATransactionCommitsWithIt)
{
    const QString table = QStringLiteral("DOK");
    auto changeCounter = [this] {
        QFile f(db.filePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray h = f.read(28);
        return (quint32(quint8(h[24])) << 24) | (quint32(quint8(h[25])) << 16) |
               (quint32(quint8(h[26])) << 8) | quint32(quint8(h[27]));
    };
    auto lockedElsewhere = [&] {
        return inChild([&] { return station()->isRecordLocked(table, QStringLiteral("5")) ? 1 : 0; });
    };
    for (const bool commit : {true, false}) {
        db.lockRecord(table, QStringLiteral("5"));
        const quint32 before = changeCounter();
        {
            Transaction t(db);
            exec(db, QStringLiteral("INSERT INTO DOK (ID, OPIS) VALUES (?, 'x')"), {commit ? 1 : 2});
            db.unlockRecord(table, QStringLiteral("5"));
            if (commit) t.commit();
        }
        if (commit) {
            EXPECT_EQ(changeCounter(), before + 1);
        }
        EXPECT_EQ(lockedElsewhere(), 0) << commit;
    }
    EXPECT_EQ(count(QStringLiteral("DOK")), 1);
}

TEST_F(WorkstationsTest, DuplicateKeyFromAnotherProcess)
{
    exec(db, QStringLiteral("INSERT INTO DOK (ID) VALUES (1)"));
    EXPECT_EQ(inChild([&] {
                  return outcomeOf(
                      [&] { exec(*station(), QStringLiteral("INSERT INTO DOK (ID) VALUES (1)")); });
              }),
              Duplicate);
}

TEST_F(WorkstationsTest, TwoSessionsOfOneProcessAndTheirLivenessSeenFromOutside)
{
    Database second(QStringLiteral("dbSecond"));
    second.setFolder(folder);
    second.open();
    db.lockRecord(QStringLiteral("DOK"), QStringLiteral("1"));
    EXPECT_THROW(second.lockRecord(QStringLiteral("DOK"), QStringLiteral("1")), RecordLocked);
    EXPECT_TRUE(second.isRecordLocked(QStringLiteral("DOK"), QStringLiteral("1")));
    EXPECT_EQ(second.otherLiveSessions().size(), 1);

    // Each probe of another process opens and closes the lock files; the locks stay.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(inChild([&] {
                      auto s = station();
                      if (s->otherLiveSessions().size() != 2) return int(WrongResult);
                      return outcomeOf([&] { s->lockRecord(QStringLiteral("DOK"), QStringLiteral("1")); });
                  }),
                  Locked)
            << round;
    }
    EXPECT_EQ(lockFiles().size(), 2);
}

TEST_F(WorkstationsTest, CounterTakenByTwoProcessesNeverRepeats)
{
    constexpr int kTakes = 10000;
    exec(db, QStringLiteral("INSERT INTO NUMERY (ID, NUMER) VALUES (4, 0)"));
    auto taker = [&](const QString& out) {
        return [this, out](Child&) {
            auto s = station();
            // Durability is not under test here, and a disk flush per number would make the
            // run take half a minute; the locking that keeps numbers apart is the same.
            s->connection().exec(QStringLiteral("PRAGMA synchronous = OFF"));
            QByteArray numbers;
            numbers.reserve(kTakes * int(sizeof(qint64)));
            for (int i = 0; i < kTakes; ++i) {
                const qint64 n =
                    s->takeNext(QStringLiteral("NUMERY"), QStringLiteral("ID"), 4, QStringLiteral("NUMER"));
                numbers.append(reinterpret_cast<const char*>(&n), sizeof n);
            }
            QFile f(out);
            return f.open(QIODevice::WriteOnly) && f.write(numbers) == numbers.size() ? int(Done)
                                                                                      : int(Failed);
        };
    };
    const QString out1 = tmp.path() + QStringLiteral("/taken1"),
                  out2 = tmp.path() + QStringLiteral("/taken2");
    {
        Child first(taker(out1));
        Child second(taker(out2));
        ASSERT_EQ(first.wait(), Done);
        ASSERT_EQ(second.wait(), Done);
    }
    QSet<qint64> seen;
    for (const QString& out : {out1, out2}) {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        ASSERT_EQ(data.size(), kTakes * int(sizeof(qint64)));
        const auto* n = reinterpret_cast<const qint64*>(data.constData());
        for (int i = 0; i < kTakes; ++i) {
            EXPECT_FALSE(seen.contains(n[i])) << "number " << n[i] << " given twice";
            seen.insert(n[i]);
        }
    }
    EXPECT_EQ(seen.size(), 2 * kTakes);
    EXPECT_EQ(db.takeNext(QStringLiteral("NUMERY"), QStringLiteral("ID"), 4, QStringLiteral("NUMER")),
              2 * kTakes + 1);
}

TEST_F(WorkstationsTest, UniqueValueIsClaimedInsideTheWriteTransaction)
{
    exec(db, QStringLiteral("INSERT INTO KART (ID, NUMER, KOD) VALUES (1, 5, 'EUR'), (2, 9, 'USD')"));
    const QString refusal = QStringLiteral("Wpisany numer jest już zajęty.");
    struct Case
    {
        const char* field;
        QVariant value;
        QVariant key;
        bool proposed;
        bool ignoreCase;
        QVariant expected; // invalid: refused
    };
    const Case cases[] = {
        {"NUMER", 6, {}, false, false, 6},       // free
        {"NUMER", 5, {}, false, false, {}},      // typed, taken
        {"NUMER", 5, {}, true, false, 10},       // proposed, taken: the next free
        {"NUMER", 5, 1, false, false, 5},        // the row's own value
        {"NUMER", 9, 1, false, false, {}},       // another row's value
        {"KOD", "eur", {}, false, false, "eur"}, // byte-wise
        {"KOD", "eur", {}, false, true, {}},     // in upper case
        {"KOD", "", {}, false, false, ""},       // blank: nothing to claim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        UniqueValue u;
        u.table = QStringLiteral("KART");
        u.field = QLatin1String(c.field);
        u.value = c.value;
        u.key = c.key;
        u.proposed = c.proposed;
        u.ignoreCase = c.ignoreCase;
        u.refusal = refusal;
        Transaction t(db);
        if (c.expected.isValid()) {
            EXPECT_EQ(claimUnique(db, u).toString(), c.expected.toString());
        } else {
            try {
                (void)claimUnique(db, u);
                ADD_FAILURE() << "not refused";
            } catch (const ValueTaken& e) {
                EXPECT_EQ(e.message(), refusal);
            }
        }
    }
    UniqueValue outside;
    outside.table = QStringLiteral("KART");
    outside.field = QStringLiteral("NUMER");
    outside.value = 6;
    EXPECT_THROW((void)claimUnique(db, outside), Error) << "only inside a write transaction";
}

// Two workstations save entries whose number each proposed before its write
// transaction (the largest plus one, read without a lock, as an editor does):
// every proposal taken meanwhile gives way, and no number is stored twice.
TEST_F(WorkstationsTest, ProposedNumbersOfTwoProcessesNeverRepeat)
{
    constexpr int kSaves = 200;
    auto saver = [this](int firstId) {
        return [this, firstId](Child&) {
            auto s = station();
            s->connection().exec(QStringLiteral("PRAGMA synchronous = OFF"));
            return outcomeOf([&] {
                for (int i = 0; i < kSaves; ++i) {
                    qint64 proposal = 0;
                    {
                        Statement st(s->connection(),
                                     QStringLiteral("SELECT coalesce(max(NUMER), 0) + 1 FROM KART"));
                        st.step();
                        proposal = st.int64(0);
                    }
                    Transaction t(*s);
                    UniqueValue u;
                    u.table = QStringLiteral("KART");
                    u.field = QStringLiteral("NUMER");
                    u.value = proposal;
                    u.proposed = true;
                    exec(*s, QStringLiteral("INSERT INTO KART (ID, NUMER) VALUES (?, ?)"),
                         {firstId + i, claimUnique(*s, u)});
                    t.commit();
                }
            });
        };
    };
    {
        Child first(saver(1));
        Child second(saver(100001));
        ASSERT_EQ(first.wait(), Done);
        ASSERT_EQ(second.wait(), Done);
    }
    EXPECT_EQ(count(QStringLiteral("KART")), 2 * kSaves);
    Statement distinct(db.connection(), QStringLiteral("SELECT count(DISTINCT NUMER), max(NUMER) FROM KART"));
    ASSERT_TRUE(distinct.step());
    EXPECT_EQ(distinct.int64(0), 2 * kSaves);
    EXPECT_EQ(distinct.int64(1), 2 * kSaves);
}

TEST_F(WorkstationsTest, ProcessKilledWhileHoldingALockDoesNotBlock)
{
    Child holder([&](Child& self) {
        auto s = station();
        s->lockRecord(QStringLiteral("DOK"), QStringLiteral("9"));
        self.ready();
        self.awaitGo(); // killed here
        return int(Done);
    });
    ASSERT_TRUE(holder.awaitReady());
    EXPECT_THROW(db.lockRecord(QStringLiteral("DOK"), QStringLiteral("9")), RecordLocked);
    EXPECT_EQ(lockFiles().size(), 2);

    holder.kill();
    EXPECT_EQ(holder.wait(), -SIGKILL);
    db.lockRecord(QStringLiteral("DOK"), QStringLiteral("9"));
    db.beginExclusive();
    EXPECT_EQ(lockFiles(), QStringList{db.sessionId() + QStringLiteral(".lock")});
    db.endExclusive();
}

// A workstation that died between making its lock file and entering its row
// leaves a free file without a row: whoever meets it removes it. While its maker
// holds it, it may still enter its row, so it stays.
TEST_F(WorkstationsTest, LockFileWithoutARowGoesOnceItsMakerIsDead)
{
    const QString orphan = folder + QStringLiteral("/sessions/0a0b0c0d-0000-4000-8000-00000000000a.lock");
    Child maker([&](Child& self) {
        const int fd = lockfile::hold(orphan);
        self.ready();
        self.awaitGo(); // killed here, before any row
        return fd >= 0 ? int(Done) : int(Failed);
    });
    ASSERT_TRUE(maker.awaitReady());
    EXPECT_TRUE(db.otherLiveSessions().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(orphan));

    maker.kill();
    EXPECT_EQ(maker.wait(), -SIGKILL);
    EXPECT_EQ(inChild([&] {
                  return station()->isRecordLocked(QStringLiteral("DOK"), QStringLiteral("1"))
                             ? int(WrongResult)
                             : int(Done);
              }),
              Done);
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_EQ(lockFiles(), QStringList{db.sessionId() + QStringLiteral(".lock")});
}

TEST_F(WorkstationsTest, ExclusiveOperationAgainstAnotherProcess)
{
    {
        Child user([&](Child& self) {
            auto s = station();
            self.ready();
            self.awaitGo();
            s->close();
            return int(Done);
        });
        ASSERT_TRUE(user.awaitReady());
        EXPECT_THROW(db.beginExclusive(), InUse);
        user.go();
        EXPECT_EQ(user.wait(), Done);
    }
    db.beginExclusive();
    // Refused while the mark is set, told apart from a location that cannot be opened.
    EXPECT_EQ(inChild([&] { return outcomeOf([&] { station(); }); }), Busy);
    db.endExclusive();
    EXPECT_EQ(inChild([&] { return outcomeOf([&] { station(); }); }), Done);
}

TEST_F(WorkstationsTest, PrivateFolderOfARunningCopyIsSeenAsInUse)
{
    const QString dir = tmp.path() + QStringLiteral("/QZ/S1");
    {
        Child running([&](Child& self) {
            Session s(QStringLiteral("ssnGlobal"));
            s.setPrivateDir(dir);
            s.open();
            self.ready();
            self.awaitGo();
            return int(Done);
        });
        ASSERT_TRUE(running.awaitReady());
        EXPECT_TRUE(Session::isFolderInUse(dir));
        EXPECT_EQ(inChild([&] {
                      Session s(QStringLiteral("ssnGlobal"));
                      s.setPrivateDir(dir);
                      return outcomeOf([&] { s.open(); });
                  }),
                  Busy);
        running.go();
        EXPECT_EQ(running.wait(), Done);
    }
    EXPECT_FALSE(Session::isFolderInUse(dir));
}

TEST_F(WorkstationsTest, ChildKilledInTheMiddleOfAMultiTableWriteLeavesNothing)
{
    exec(db, QStringLiteral("INSERT INTO DOK (ID, OPIS) VALUES (1, 'zapisany')"));
    exec(db, QStringLiteral("INSERT INTO ZAPIS (ID, OPIS) VALUES (1, 'zapisany')"));
    const qint64 sizeBefore = QFileInfo(db.filePath()).size();

    Child writer([&](Child& self) {
        auto s = station();
        // A small page cache makes the engine write changed pages into the file
        // before the commit, so the kill leaves a half-written file and a hot journal.
        s->connection().exec(QStringLiteral("PRAGMA cache_size = 8"));
        s->beginTransaction();
        const QString text(2000, QLatin1Char('x'));
        for (int id = 2; id < 300; ++id) {
            exec(*s, QStringLiteral("INSERT INTO DOK (ID, OPIS) VALUES (?, ?)"), {id, text});
            exec(*s, QStringLiteral("INSERT INTO ZAPIS (ID, OPIS) VALUES (?, ?)"), {id, text});
        }
        self.ready();
        self.awaitGo(); // killed here
        s->commit();
        return int(Done);
    });
    ASSERT_TRUE(writer.awaitReady());
    EXPECT_GT(QFileInfo(db.filePath()).size(), sizeBefore) << "nothing reached the file before the kill";
    EXPECT_TRUE(QFileInfo::exists(db.filePath() + QStringLiteral("-journal")));
    writer.kill();
    writer.wait();

    EXPECT_EQ(count(QStringLiteral("DOK")), 1);
    EXPECT_EQ(count(QStringLiteral("ZAPIS")), 1);
    Statement check(db.connection(), QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), QStringLiteral("ok"));
}

} // namespace
