// The refresh timer: the interval from the firm parameter REFRESH, which tables a
// tick re-reads (open, shown by a window, not being edited) and nested suspends.
#include "app/RefreshTimer.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <memory>

namespace {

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
        // The year's parameter table has the shape of the firm's; it stands in for it.
        params = table(QStringLiteral("R00017QZ"));
        params->open();
        services::app().firmParams = [this] { return static_cast<db::Dataset*>(params.get()); };
        accounts = table(QStringLiteral("R00013QZ"));
        accounts->tag = 1; // shown by a window
        accounts->open();
        timer.firmDataOpen = [] { return true; };
        timer.dataSets = [this] { return QList<db::Dataset*>{params.get(), accounts.get()}; };
    }
    void TearDown() override
    {
        services::app().firmParams = nullptr;
        zotest::GuiTest::TearDown();
    }
    std::unique_ptr<db::Table> table(const QString& name)
    {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(kDb);
        t->setTableName(name);
        return t;
    }
    void exec(const QString& sql, const QVariantList& values)
    {
        db::Statement st(database->connection(), sql);
        st.bindAll(values);
        st.exec();
    }
    // Another workstation adds an account; the count the open table shows after a tick.
    int afterTick(int id)
    {
        exec(QStringLiteral("INSERT INTO R00013QZ (ID, NUMER) VALUES (?, ?)"), {id, QString::number(id)});
        timer.Tick();
        return accounts->recordCount();
    }

    zotest::TempDir tmp;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> params, accounts;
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
    int id = 1;
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM R00017QZ"), {});
        if (c.value)
            exec(QStringLiteral("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('REFRESH', ?)"),
                 {QString::fromUtf8(c.value)});
        params->close();
        params->open();
        const int before = accounts->recordCount();
        const int after = afterTick(id++);
        EXPECT_EQ(timer.Interval(), c.interval) << (c.value ? c.value : "(none)");
        EXPECT_EQ(after, c.refreshed ? id - 1 : before) << (c.value ? c.value : "(none)");
    }
}

TEST_F(RefreshTimerTest, TablesBeingEditedOrNotShownAreSkipped)
{
    exec(QStringLiteral("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('REFRESH', '30')"), {});
    params->close();
    params->open();
    exec(QStringLiteral("INSERT INTO R00013QZ (ID, NUMER) VALUES (1, '100')"), {});
    accounts->refresh();

    accounts->tag = 0;
    EXPECT_EQ(afterTick(2), 1);
    accounts->tag = 1;
    accounts->edit();
    EXPECT_EQ(afterTick(3), 1);
    EXPECT_EQ(accounts->state(), db::Dataset::State::Edit);
    accounts->cancel();
    EXPECT_EQ(afterTick(4), 4);
}

TEST_F(RefreshTimerTest, WithoutFirmDataATickDoesNothing)
{
    timer.firmDataOpen = [] { return false; };
    exec(QStringLiteral("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('REFRESH', '30')"), {});
    EXPECT_EQ(afterTick(1), 0);
    EXPECT_EQ(timer.Interval(), 1000);
}

TEST(RefreshTimerSuspend, SuspendsNestAndAResumeAtZeroDoesNothing)
{
    TRefreshTimer timer; // made suspended once
    EXPECT_EQ(timer.SuspendCount(), 1);
    EXPECT_FALSE(timer.IsRunning());
    timer.Resume();
    EXPECT_TRUE(timer.IsRunning());
    timer.Resume();
    EXPECT_EQ(timer.SuspendCount(), 0);
    timer.Suspend();
    timer.Suspend();
    timer.Resume();
    EXPECT_FALSE(timer.IsRunning());
    timer.Resume();
    EXPECT_TRUE(timer.IsRunning());
}

} // namespace
