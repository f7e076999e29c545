// The refresh timer: the interval from the firm parameter REFRESH, which tables a
// tick re-reads (open, shown by a window, not being edited) and nested suspends.
#include "YearLocation.h"
#include "app/DMFirm.h"
#include "app/RefreshTimer.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <memory>

namespace {

// Drives TRefreshTimer by calling Tick() directly, so no test waits for real time. The fixture
// opens a year database and the firm data, and hands the timer its two callbacks: whether firm
// data is open and which data sets to consider. Tests set the REFRESH parameter, add a row behind
// the open table's back and see from its record count whether the tick re-read it. The suspend
// test needs none of this and uses a bare timer.
const QString kDb = QStringLiteral("dbRefreshTest");

class RefreshTimerTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        database = std::make_unique<db::Database>(kDb);
        database->setFolder(tmp.path() + QStringLiteral("/rok"));
        database->open(true);
        BringToCatalogue(*database, LocationKind::Year);
        // The firm's parameters are read from the firm data module.
        firm.Open(tmp.path() + QStringLiteral("/firma"), tmp.path() + QStringLiteral("/priv"), true);
        // Points into firm, which owns the table; accounts is owned by the fixture.
        params = &firm.tblParams;
        params->open();
        accounts = table(QStringLiteral("R00013QZ"));
        accounts->tag = 1; // shown by a window
        accounts->open();
        timer.firmDataOpen = [] { return true; };
        timer.dataSets = [this] { return QList<db::Dataset*>{params, accounts.get()}; };
    }
    std::unique_ptr<db::Table> table(const QString& name)
    {
        auto t = std::make_unique<db::Table>();
        // The table finds its database by name, so this must be the name under which database was
        // created.
        t->setDatabaseName(kDb);
        t->setTableName(name);
        return t;
    }
    void exec(const QString& sql, const QVariantList& values) { zotest::execSql(*database, sql, values); }
    void setRefresh(const char* value)
    {
        zotest::execSql(firm.dbFirm, QStringLiteral("DELETE FROM F00003QZ"), {});
        if (value)
            zotest::execSql(firm.dbFirm,
                            QStringLiteral("INSERT INTO F00003QZ (PARNAME, PARVALUE) VALUES ('REFRESH', ?)"),
                            {QString::fromUtf8(value)});
        // The row was changed by plain SQL, so the open table is reopened to show the new value.
        params->close();
        params->open();
    }
    // Another workstation adds an account; the count the open table shows after a tick.
    int afterTick(int id)
    {
        // Inserted past the accounts table, so its count grows only if the tick reads it again.
        exec(QStringLiteral("INSERT INTO R00013QZ (ID, NUMER) VALUES (?, ?)"), {id, QString::number(id)});
        timer.Tick();
        return accounts->recordCount();
    }

    // Destroyed last, after the databases in it. The timer is declared last and goes first, before
    // the tables its callback returns.
    zotest::TempDir tmp;
    std::unique_ptr<db::Database> database;
    TDMF firm;
    db::Table* params = nullptr;
    std::unique_ptr<db::Table> accounts;
    TRefreshTimer timer;
};

TEST_F(RefreshTimerTest, RefreshParameterSetsTheIntervalAndWhetherTablesAreReRead)
{
    const struct
    {
        const char* value; // nullptr: no row
        int interval;
        bool refreshed;
    } cases[] = {
        {nullptr, 1000, false}, {"", 1000, false},   {"abc", 1000, false},
        {"0", 1000, false},     {"30", 30000, true},
    };
    // Rows of earlier cases stay, so each needs a new id. The first four ticks leave the count at
    // 0; with "30" the fifth shows all 5 rows at once, and id - 1 is 5 because id has already
    // moved on to 6.
    int id = 1;
    for (const auto& c : cases) {
        setRefresh(c.value);
        const int before = accounts->recordCount();
        const int after = afterTick(id++);
        EXPECT_EQ(timer.Interval(), c.interval) << (c.value ? c.value : "(none)");
        EXPECT_EQ(after, c.refreshed ? id - 1 : before) << (c.value ? c.value : "(none)");
    }
}

TEST_F(RefreshTimerTest, TablesBeingEditedOrNotShownAreSkipped)
{
    setRefresh("30");
    exec(QStringLiteral("INSERT INTO R00013QZ (ID, NUMER) VALUES (1, '100')"), {});
    // Shows row 1 without a tick, so the starting count is 1.
    accounts->refresh();

    accounts->tag = 0;
    EXPECT_EQ(afterTick(2), 1);
    accounts->tag = 1;
    accounts->edit();
    EXPECT_EQ(afterTick(3), 1);
    EXPECT_EQ(accounts->state(), db::Dataset::State::Edit);
    accounts->cancel();
    // Rows 2 and 3 were added during skipped ticks and appear now together with 4.
    EXPECT_EQ(afterTick(4), 4);
}

TEST_F(RefreshTimerTest, WithoutFirmDataATickDoesNothing)
{
    timer.firmDataOpen = [] { return false; };
    setRefresh("30");
    EXPECT_EQ(afterTick(1), 0);
    // REFRESH is 30, but without firm data it is not applied and the interval stays at 1000.
    EXPECT_EQ(timer.Interval(), 1000);
}

TEST(RefreshTimerSuspend, SuspendsNestAndAResumeAtZeroDoesNothing)
{
    TRefreshTimer timer; // made suspended once
    EXPECT_EQ(timer.SuspendCount(), 1);
    EXPECT_FALSE(timer.IsRunning());
    timer.Resume();
    EXPECT_TRUE(timer.IsRunning());
    // The count is already 0 and must not drop to -1, or the two suspends below would be undone by
    // a single Resume.
    timer.Resume();
    EXPECT_EQ(timer.SuspendCount(), 0);
    timer.Suspend();
    timer.Suspend();
    timer.Resume();
    // Two suspends and one resume leave the count at 1, so the timer is still stopped; the next
    // Resume brings it to 0 and starts it.
    EXPECT_FALSE(timer.IsRunning());
    timer.Resume();
    EXPECT_TRUE(timer.IsRunning());
}

} // namespace
