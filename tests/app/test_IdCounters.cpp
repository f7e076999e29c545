// The id counters of R00016QZ: synchronisation with the largest ids (the two
// VAT-rate kinds with their own rules), new counter rows, two workstations
// never given the same id, and a failure that stops the caller.
#include "app/IdCounters.h"

#include "YearLocation.h"
#include "services/MessageBoxes.h"
#include "support/gui/DialogHandler.h"

#include <QFile>
#include <QSet>

namespace {

class IdCountersTest : public zotest::GuiTest
{
protected:
    qint64 counter(int kind)
    {
        return year.value(QStringLiteral("SELECT NUMER FROM R00016QZ WHERE ID = ?"), {kind}).toLongLong();
    }
    void setCounter(int kind, qint64 numer)
    {
        year.exec(QStringLiteral("INSERT OR REPLACE INTO R00016QZ (ID, NUMER) VALUES (?, ?)"), {kind, numer});
    }
    void addRate(int id) { year.exec(QStringLiteral("INSERT INTO R00026QZ (ID) VALUES (?)"), {id}); }

    zotest::YearLocation year{QStringLiteral("dbIdCounters")};
};

TEST_F(IdCountersTest, SyncBringsTheVatRateCountersToTheirRules)
{
    const struct
    {
        QList<int> rateIds;
        int kind;
        qint64 stored; // -1: no counter row
        qint64 expected;
    } cases[] = {
        {{3, 7}, 7, 20, 8},      // kind 7 may go down: largest old-rate id + 1
        {{3, 7}, 7, 2, 8},       // ... and up
        {{}, 7, 5, 1},           // no old rates
        {{7, 120}, 7, -1, 8},    // ids above 100 do not count for kind 7; the row is made
        {{}, 25, 0, 110},        // kind 25 is at least 110 without any new rate
        {{3, 105}, 25, 50, 110}, // ... also below it
        {{115}, 25, 112, 115},   // pulled up to the largest id above 100
        {{115}, 25, 130, 130},   // never lowered
        {{5}, 25, -1, 110},
    };
    for (const auto& c : cases) {
        year.exec(QStringLiteral("DELETE FROM R00026QZ"));
        year.exec(QStringLiteral("DELETE FROM R00016QZ"));
        for (int id : c.rateIds)
            addRate(id);
        if (c.stored >= 0) setCounter(c.kind, c.stored);
        SyncIdCounter(*year.db, c.kind, 26);
        EXPECT_EQ(counter(c.kind), c.expected) << "kind " << c.kind << " stored " << c.stored;
    }
}

TEST_F(IdCountersTest, SyncIdCountersPullsEveryCounterUpAndNeverDown)
{
    year.exec(QStringLiteral("INSERT INTO R00006QZ (ID) VALUES (41)"));
    year.exec(QStringLiteral("INSERT INTO R00032QZ (ID) VALUES (7)"));
    setCounter(4, 99);
    ASSERT_TRUE(SyncIdCounters(*year.db));
    EXPECT_EQ(counter(3), 41);
    EXPECT_EQ(counter(4), 99);
    EXPECT_EQ(counter(25), 110);
    EXPECT_EQ(year.value(QStringLiteral("SELECT count(*) FROM R00016QZ")).toInt(), IdCounterKinds().size());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(IdCountersTest, SyncFailuresAreReported)
{
    year.exec(QStringLiteral("DROP TABLE R00030QZ"));
    dialogs.answer(mrOk);
    EXPECT_THROW(SyncIdCounter(*year.db, 6, 30), db::Error);
    EXPECT_FALSE(SyncIdCounters(*year.db));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("R00030QZ")));
    EXPECT_EQ(counter(9), 0) << "the counters after the failing one are still synchronised";
    EXPECT_EQ(year.value(QStringLiteral("SELECT count(*) FROM R00016QZ")).toInt(),
              IdCounterKinds().size() - 1);
}

TEST_F(IdCountersTest, NextStoredNumberCountsOnAndMakesAMissingRow)
{
    setCounter(4, 10);
    EXPECT_EQ(NextStoredNumber(*year.db, 4), 11);
    EXPECT_EQ(NextStoredNumber(*year.db, 4), 12);
    EXPECT_EQ(counter(4), 12);
    EXPECT_EQ(NextStoredNumber(*year.db, 17), 1) << "no row yet";
    EXPECT_EQ(NextStoredNumber(*year.db, 17), 2);
}

TEST_F(IdCountersTest, NextStoredNumberJoinsTheCallersTransaction)
{
    setCounter(3, 5);
    {
        db::Transaction t(*year.db);
        EXPECT_EQ(NextStoredNumber(*year.db, 3), 6);
    } // rolled back with the caller's work
    EXPECT_EQ(counter(3), 5);
}

// The engine only stops the caller: telling the user and ending is the shell's.
TEST_F(IdCountersTest, AFailureStopsTheCallerAndShowsNothing)
{
    year.exec(QStringLiteral("DROP TABLE R00016QZ"));
    try {
        NextStoredNumber(*year.db, 3);
        ADD_FAILURE() << "no failure";
    } catch (const IdCounterFailure& e) {
        EXPECT_TRUE(e.UserText().startsWith(QStringLiteral(
            "Problem z dostępem do bazy numerów. (Otworzenie bazy).\r\nNastąpi zakończenie programu.")))
            << e.UserText().toStdString();
        EXPECT_TRUE(e.message().startsWith(e.UserText()));
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// A counter table held by another workstation past every wait is a busy one: the
// attempts run out and say so, instead of calling the data damaged at the first.
TEST_F(IdCountersTest, ABusyCounterIsRetriedAndNotCalledDamaged)
{
    setCounter(4, 10);
    db::Connection holder; // another workstation in the middle of a write
    holder.open(year.db->filePath(), false);
    holder.exec(QStringLiteral("BEGIN IMMEDIATE"));
    db::testing::setBusyTimeout(5);
    QString told;
    try {
        NextStoredNumber(*year.db, 4);
    } catch (const IdCounterFailure& e) {
        told = e.UserText();
    }
    db::testing::setBusyTimeout(0);
    holder.close();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Problem z dostępem do bazy numerów. (Zajęte pole).")))
        << told.toStdString();
    EXPECT_EQ(NextStoredNumber(*year.db, 4), 11) << "the counter was never moved";
}

TEST_F(IdCountersTest, TwoWorkstationsNeverGetTheSameId)
{
    constexpr int kEach = 150;
    const QString folder = year.folder();
    year.close();
    const QString out = year.tmp.path() + QStringLiteral("/ids%1.txt");
    const auto codes = zotest::runWorkstations(folder, 2, [&](db::Database& own, int child) {
        QFile f(out.arg(child));
        if (!f.open(QIODevice::WriteOnly)) return 2;
        for (int i = 0; i < kEach; ++i)
            f.write(QByteArray::number(NextStoredNumber(own, 4)) + '\n');
        return 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    QList<qint64> ids;
    for (int child = 0; child < 2; ++child) {
        QFile f(out.arg(child));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) ids << line.toLongLong();
    }
    ASSERT_EQ(ids.size(), 2 * kEach);
    const QSet<qint64> seen(ids.begin(), ids.end());
    EXPECT_EQ(seen.size(), 2 * kEach);
    year.open();
    EXPECT_EQ(counter(4), 2 * kEach);
}

} // namespace
