// Operation locks as rows of R00007QZ: the group lock of a document, the holder
// named in a refusal, a user's own stale rows, a refusal that leaves every
// other lock row alone, and the rows of a workstation that died, which block nobody.
#include "app/RecordLocks.h"

#include "YearLocation.h"
#include "YearSuiteFixture.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Takes, refuses and releases locks through LockDokument, ReleaseLock and ClearUserLocks against a
// year database. The fixture enters six documents and offers two ways to place a lock: leaveRow
// inserts a bare row that nobody stands behind, while holdFor takes it through a second database
// object on the same folder, which counts as a live workstation. The tests then lock through
// year.db and compare the returned bool, the message and the lock table as printed by rows().
// Positive ids are documents, negative ones operations. One test puts the holder in a child
// process, and the last runs on the session fixture instead.
const QString kAnna = QStringLiteral("ANNA");
const QString kJan = QStringLiteral("JAN");
const QString kAnnaName = QStringLiteral("Anna Nowak");
const QString kJanName = QStringLiteral("Jan Kowalski");
// Fixed and in the past, so refusal texts can be compared exactly and a row rewritten with the
// current time is told apart from an old one.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(10, 15, 0));

class RecordLocksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Documents 1-3 were entered together (one symbol, number and date); 4 is alone.
        const struct
        {
            int id;
            const char* symbol;
            const char* numer;
            const char* date;
        } docs[] = {{1, "FV", "1/2024", "2024-03-05"}, {2, "FV", "1/2024", "2024-03-05"},
                    {3, "FV", "1/2024", "2024-03-05"}, {4, "FV", "1/2024", "2024-03-06"},
                    {5, "", "", "2024-03-06"},         {6, "", "", "2024-03-06"}};
        // nullif stores the blank symbol and number of 5 and 6 as NULL. In SQL NULL = NULL is not
        // true, so these two form a group only if the lookup matches NULLs explicitly.
        for (const auto& d : docs)
            year.exec(
                QStringLiteral("INSERT INTO R00006QZ (ID, SYMBOL, NUMER, DATAKS) VALUES (?, nullif(?, ''), "
                               "nullif(?, ''), ?)"),
                {d.id, QString::fromUtf8(d.symbol), QString::fromUtf8(d.numer),
                 QString(QString::fromUtf8(d.date) + QStringLiteral(" 00:00:00"))});
    }
    // A row without a live holder: left by a workstation that is gone, or by this user.
    void leaveRow(const QString& ident, int id, const QString& name = QString())
    {
        // Plain SQL bypasses LockDokument, so the row exists but no open database object vouches
        // for it. That is the whole difference from holdFor. Without a name NAZWA stays NULL.
        year.exec(
            QStringLiteral("INSERT INTO R00007QZ (ID, IDENT, NAZWA, DATA) VALUES (?, ?, nullif(?, ''), ?)"),
            {id, ident, name, db::dateTimeToStorage(kWhen)});
    }
    // A lock that another live workstation (its own database object) holds on
    // one row alone: a document is taken out of its group meanwhile.
    void holdFor(const QString& ident, int id, const QString& name)
    {
        // LockDokument takes the whole group, so the document gets a number of its own for the
        // moment of locking: with 2 renamed, only row 2 is written, not 1 and 3. The old number is
        // put back afterwards, and the group is whole again when the test asks for it. For a
        // negative id no document matches and both updates of R00006QZ change nothing.
        const QVariant numer = year.value(QStringLiteral("SELECT NUMER FROM R00006QZ WHERE ID = ?"), {id});
        year.exec(QStringLiteral("UPDATE R00006QZ SET NUMER = 'sam' WHERE ID = ?"), {id});
        QString refused;
        ASSERT_TRUE(LockDokument(*other, id, ident, name, refused)) << refused.toStdString();
        year.exec(QStringLiteral("UPDATE R00006QZ SET NUMER = ? WHERE ID = ?"), {numer, id});
        // Replaces the time of locking with kWhen, so that a test can predict the date in the
        // refusal. The lock still counts as live afterwards, so liveness does not hang on DATA.
        year.exec(QStringLiteral("UPDATE R00007QZ SET DATA = ? WHERE ID = ?"),
                  {db::dateTimeToStorage(kWhen), id});
    }
    // "id:ident" of every lock row.
    QString rows()
    {
        // Ordered by ID, so operation locks come before documents, as in "-3:ANNA 1:ANNA", and one
        // string comparison also catches rows that should not be there.
        db::Statement st(year.db->connection(), QStringLiteral("SELECT ID, IDENT FROM R00007QZ ORDER BY ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }

    // Must stay declared before other, whose initializer calls workstation() and reads
    // year.folder(). Members are destroyed in reverse, so the second database object also goes
    // before the folder's owner.
    zotest::YearLocation year{QStringLiteral("dbLocksTest")};
    std::unique_ptr<db::Database> other = workstation(QStringLiteral("dbLocksOther"));
    QString message;

private:
    std::unique_ptr<db::Database> workstation(const QString& name)
    {
        auto d = std::make_unique<db::Database>(name);
        d->setFolder(year.folder());
        d->open();
        return d;
    }
};

TEST_F(RecordLocksTest, ADocumentLockTakesItsWholeGroup)
{
    EXPECT_TRUE(LockDokument(*year.db, 2, kAnna, kAnnaName, message));
    // Asking for 2 also locks 1 and 3. Document 4 has the same symbol and number but is dated a
    // day later, so it stays out.
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:ANNA"));
    EXPECT_TRUE(LockDokument(*year.db, 5, kAnna, kAnnaName, message)) << "blank symbol and number group too";
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:ANNA 5:ANNA 6:ANNA"));
    // An id without a document is granted but writes no row, so true alone does not prove that a
    // lock row exists.
    EXPECT_TRUE(LockDokument(*year.db, 99, kAnna, kAnnaName, message)) << "no such document";
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:ANNA 5:ANNA 6:ANNA"));
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(RecordLocksTest, AnotherHolderOfTheDocumentRefusesAndNothingElseChanges)
{
    holdFor(kJan, 2, kJanName);
    leaveRow(kAnna, 4); // Anna's other locks stay
    leaveRow(kAnna, -2);
    EXPECT_FALSE(LockDokument(*year.db, 2, kAnna, kAnnaName, message));
    EXPECT_EQ(message, QStringLiteral("Dokument jest modyfikowany przez: Jan Kowalski (JAN)  od: ") +
                           sys::formatDateTime(kWhen));
    // No row appears for 1 or 3, though they are in the group of 2 and were free: a refusal must
    // leave no partly taken group behind.
    EXPECT_EQ(rows(), QStringLiteral("-2:ANNA 2:JAN 4:ANNA"));
}

TEST_F(RecordLocksTest, AMemberHeldByAnotherIsSkipped)
{
    // Only the document asked for can refuse. Here 3 is held live by Jan but 1 is requested, so
    // Anna gets 1 and 2, and the row of 3 keeps its holder.
    holdFor(kJan, 3, kJanName);
    EXPECT_TRUE(LockDokument(*year.db, 1, kAnna, kAnnaName, message));
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:JAN"));
}

TEST_F(RecordLocksTest, OwnStaleRowsNeverBlock)
{
    leaveRow(kAnna, 1);
    leaveRow(kAnna, 3);
    leaveRow(kAnna, -3);
    EXPECT_TRUE(LockDokument(*year.db, 1, kAnna, kAnnaName, message));
    EXPECT_TRUE(LockDokument(*year.db, -3, kAnna, kAnnaName, message));
    EXPECT_EQ(rows(), QStringLiteral("-3:ANNA 1:ANNA 2:ANNA 3:ANNA"));
    // DATA was kWhen when the row was left, so a different value shows that the lock was written
    // anew and not merely accepted as already owned.
    EXPECT_NE(year.value(QStringLiteral("SELECT DATA FROM R00007QZ WHERE ID = 1")).toString(),
              db::dateTimeToStorage(kWhen))
        << "the old row is replaced by a new one";
}

TEST_F(RecordLocksTest, OperationLocksNameTheirHolder)
{
    const QString date = sys::formatDateTime(kWhen);
    const struct
    {
        int id;
        QString expected;
    } cases[] = {
        {-1, QStringLiteral("Użytkownik Jan Kowalski (JAN) uruchomił funkcję zamknięcia miesiąca (") + date +
                 ")."},
        {-2, QStringLiteral("Użytkownik: Jan Kowalski (JAN) Data: (") + date + ")."},
        {-3,
         QStringLiteral("Użytkownik Jan Kowalski (JAN) uruchomił funkcję nadawania numeru (") + date + ")."},
        {-8, QStringLiteral("Użytkownik: Jan Kowalski (JAN) Data: (") + date + ")."},
    };
    // A row of the refused user, there to show that four refusals in a row do not touch it.
    leaveRow(kAnna, 1);
    for (const auto& c : cases) {
        holdFor(kJan, c.id, kJanName);
        EXPECT_FALSE(LockDokument(*year.db, c.id, kAnna, kAnnaName, message)) << c.id;
        EXPECT_EQ(message, c.expected);
        // Jan's lock is still held live through other, yet the same ident gets it through year.db:
        // a holder is refused by the ident of the row, not by the workstation.
        EXPECT_TRUE(LockDokument(*year.db, c.id, kJan, kJanName, message)) << "the holder takes it again";
    }
    EXPECT_EQ(rows(), QStringLiteral("-8:JAN -3:JAN -2:JAN -1:JAN 1:ANNA"));
}

TEST_F(RecordLocksTest, AnotherUsersRowWithoutALiveWorkstationIsStale)
{
    leaveRow(kJan, -3, kJanName);
    leaveRow(kJan, 2, kJanName);
    leaveRow(kJan, 5, kJanName);
    EXPECT_TRUE(LockDokument(*year.db, -3, kAnna, kAnnaName, message)) << message.toStdString();
    // Document 1 has no row itself. Its group takes in 2, whose stale row passes from Jan to Anna,
    // unlike the live member in AMemberHeldByAnotherIsSkipped.
    EXPECT_TRUE(LockDokument(*year.db, 1, kAnna, kAnnaName, message)) << "a stale member is taken over";
    EXPECT_TRUE(LockDokument(*year.db, 5, kAnna, kAnnaName, message)) << "the stale document asked for";
    EXPECT_EQ(rows(), QStringLiteral("-3:ANNA 1:ANNA 2:ANNA 3:ANNA 5:ANNA 6:ANNA"));
    EXPECT_EQ(year.value(QStringLiteral("SELECT NAZWA FROM R00007QZ WHERE ID = -3")).toString(), kAnnaName);
}

TEST_F(RecordLocksTest, AWorkstationKilledWhileHoldingLocksBlocksNobody)
{
    const QString folder = year.folder();
    // The child opens its own database object on the same folder and so acts as Jan's workstation.
    // It signals ready only once all three locks are taken, and then waits with them held. The go
    // is not given, because the parent kills it instead.
    zotest::ChildProcess child([&folder](zotest::ChildProcess& self) {
        db::Database own(QStringLiteral("dbJanWorkstation"));
        own.setFolder(folder);
        own.open();
        QString refused;
        for (int id : {-3, -8, 4})
            if (!LockDokument(own, id, kJan, kJanName, refused)) return 1;
        self.ready();
        self.awaitGo();
        return 0;
    });
    ASSERT_TRUE(child.awaitReady());
    EXPECT_FALSE(LockDokument(*year.db, -3, kAnna, kAnnaName, message));
    // Only the beginning is compared, since these rows carry the real time of locking and not
    // kWhen.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Użytkownik Jan Kowalski (JAN) uruchomił funkcję nadawania numeru (")))
        << message.toStdString();
    EXPECT_FALSE(LockDokument(*year.db, -8, kAnna, kAnnaName, message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Użytkownik: Jan Kowalski (JAN) Data: (")))
        << message.toStdString();
    EXPECT_FALSE(LockDokument(*year.db, 4, kAnna, kAnnaName, message));
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Dokument jest modyfikowany przez: Jan Kowalski (JAN)  od: ")))
        << message.toStdString();
    EXPECT_EQ(rows(), QStringLiteral("-8:JAN -3:JAN 4:JAN"));

    // SIGKILL cannot be caught, so neither the destructor of own nor any other cleanup runs and
    // Jan's rows stay in the table. wait() reports the signal as a negative number.
    child.kill();
    EXPECT_EQ(child.wait(), -SIGKILL);
    for (int id : {-3, -8, 4})
        EXPECT_TRUE(LockDokument(*year.db, id, kAnna, kAnnaName, message)) << id << message.toStdString();
    EXPECT_EQ(rows(), QStringLiteral("-8:ANNA -3:ANNA 4:ANNA"));

    // The new holder's rows are proved alive in turn.
    EXPECT_FALSE(LockDokument(*other, -3, kJan, kJanName, message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Użytkownik Anna Nowak (ANNA) ")));
}

TEST_F(RecordLocksTest, ReleaseAndClearTouchOnlyTheirUsersRows)
{
    leaveRow(kAnna, 1);
    leaveRow(kAnna, -2);
    leaveRow(kJan, 4);
    // Document 4 is Jan's, so releasing it as Anna changes nothing. The release of 1 then removes
    // just her own row, and ClearUserLocks takes the remaining -2.
    ReleaseLock(*year.db, 4, kAnna);
    ReleaseLock(*year.db, 1, kAnna);
    EXPECT_EQ(rows(), QStringLiteral("-2:ANNA 4:JAN"));
    ClearUserLocks(*year.db, kAnna);
    EXPECT_EQ(rows(), QStringLiteral("4:JAN"));
}

// The logged-in user of the session is JAN.
using RecordLocksOpenYear = zotest::OpenedSuiteTest;

TEST_F(RecordLocksOpenYear, TheShortFormsUseTheOpenYearAndTheLoggedInUser)
{
    QString message;
    // The short forms have no database argument and depend on the open year, so before dm->Open
    // the call throws instead of returning false.
    EXPECT_THROW(LockDokument(-2, message), db::Error) << "no year open";
    dm->Open(dir.sub(QStringLiteral("rok")), dir.sub(QStringLiteral("priv")), true);
    EXPECT_TRUE(LockDokument(-2, message));
    // Reads the row through dm->dbFirmRok, which shows that the lock went into the open year. An
    // empty string stands for no row.
    auto holder = [&] {
        db::Statement st(dm->dbFirmRok.connection(),
                         QStringLiteral("SELECT IDENT FROM R00007QZ WHERE ID = -2"));
        return st.step() ? st.text(0) : QString();
    };
    EXPECT_EQ(holder(), kJan);
    ReleaseLock(-2);
    EXPECT_EQ(holder(), QString());
}

} // namespace
