// Operation locks as rows of R00007QZ: the group lock of a document, the holder
// named in a refusal, a user's own stale rows, and a refusal that leaves every
// other lock row alone.
#include "app/RecordLocks.h"

#include "YearLocation.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "YearSuiteFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kAnna = QStringLiteral("ANNA");
const QString kJan = QStringLiteral("JAN");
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
        for (const auto& d : docs)
            year.exec(
                QStringLiteral("INSERT INTO R00006QZ (ID, SYMBOL, NUMER, DATAKS) VALUES (?, nullif(?, ''), "
                               "nullif(?, ''), ?)"),
                {d.id, QString::fromUtf8(d.symbol), QString::fromUtf8(d.numer),
                 QString(QString::fromUtf8(d.date) + QStringLiteral(" 00:00:00"))});
    }
    void holdFor(const QString& ident, int id, const QString& name = QString())
    {
        year.exec(
            QStringLiteral("INSERT INTO R00007QZ (ID, IDENT, NAZWA, DATA) VALUES (?, ?, nullif(?, ''), ?)"),
            {id, ident, name, db::dateTimeToStorage(kWhen)});
    }
    // "id:ident" of every lock row.
    QString rows()
    {
        db::Statement st(year.db->connection(), QStringLiteral("SELECT ID, IDENT FROM R00007QZ ORDER BY ID"));
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1:%2").arg(st.int64(0)).arg(st.text(1));
        return out.join(u' ');
    }

    zotest::YearLocation year{QStringLiteral("dbLocksTest")};
    QString message;
};

TEST_F(RecordLocksTest, ADocumentLockTakesItsWholeGroup)
{
    EXPECT_TRUE(LockDokument(*year.db, 2, kAnna, message));
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:ANNA"));
    EXPECT_TRUE(LockDokument(*year.db, 5, kAnna, message)) << "blank symbol and number group too";
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:ANNA 5:ANNA 6:ANNA"));
    EXPECT_TRUE(LockDokument(*year.db, 99, kAnna, message)) << "no such document";
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:ANNA 5:ANNA 6:ANNA"));
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(RecordLocksTest, AnotherHolderOfTheDocumentRefusesAndNothingElseChanges)
{
    holdFor(kJan, 2, QStringLiteral("Jan Kowalski"));
    holdFor(kAnna, 4); // Anna's other locks stay
    holdFor(kAnna, -2);
    EXPECT_FALSE(LockDokument(*year.db, 2, kAnna, message));
    EXPECT_EQ(message, QStringLiteral("Dokument jest modyfikowany przez: Jan Kowalski (JAN)  od: ") +
                           sys::formatDateTime(kWhen));
    EXPECT_EQ(rows(), QStringLiteral("-2:ANNA 2:JAN 4:ANNA"));
}

TEST_F(RecordLocksTest, AMemberHeldByAnotherIsSkipped)
{
    holdFor(kJan, 3);
    EXPECT_TRUE(LockDokument(*year.db, 1, kAnna, message));
    EXPECT_EQ(rows(), QStringLiteral("1:ANNA 2:ANNA 3:JAN"));
}

TEST_F(RecordLocksTest, OwnStaleRowsNeverBlock)
{
    holdFor(kAnna, 1);
    holdFor(kAnna, 3);
    holdFor(kAnna, -3);
    EXPECT_TRUE(LockDokument(*year.db, 1, kAnna, message));
    EXPECT_TRUE(LockDokument(*year.db, -3, kAnna, message));
    EXPECT_EQ(rows(), QStringLiteral("-3:ANNA 1:ANNA 2:ANNA 3:ANNA"));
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
    holdFor(kAnna, 1);
    for (const auto& c : cases) {
        holdFor(kJan, c.id, QStringLiteral("Jan Kowalski"));
        EXPECT_FALSE(LockDokument(*year.db, c.id, kAnna, message)) << c.id;
        EXPECT_EQ(message, c.expected);
        EXPECT_TRUE(LockDokument(*year.db, c.id, kJan, message)) << "the holder takes it again";
    }
    EXPECT_EQ(rows(), QStringLiteral("-8:JAN -3:JAN -2:JAN -1:JAN 1:ANNA"));
}

TEST_F(RecordLocksTest, ReleaseAndClearTouchOnlyTheirUsersRows)
{
    holdFor(kAnna, 1);
    holdFor(kAnna, -2);
    holdFor(kJan, 4);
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
    EXPECT_THROW(LockDokument(-2, message), db::Error) << "no year open";
    dm->Open(dir.sub(QStringLiteral("rok")), dir.sub(QStringLiteral("priv")), true);
    EXPECT_TRUE(LockDokument(-2, message));
    auto holder = [&] {
        db::Statement st(dm->dbFirmRok.connection(), QStringLiteral("SELECT IDENT FROM R00007QZ WHERE ID = -2"));
        return st.step() ? st.text(0) : QString();
    };
    EXPECT_EQ(holder(), kJan);
    ReleaseLock(-2);
    EXPECT_EQ(holder(), QString());
}

} // namespace
