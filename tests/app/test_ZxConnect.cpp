// Connections to other firms and years: the folder of module, firm and year, a
// second connection to an earlier year beside the open one, identity fixed while
// connected, and the numbered refusals.
#include "YearSuiteFixture.h"
#include "app/ZxConnect.h"
#include "platform/db/Query.h"

using namespace zotest;

namespace {

// Checks how a firm, module and year or store number turn into a data folder, and how a connection
// behaves from set-up to disconnect. The folder table needs no database. The other tests share a
// fixture with one firm and two years, and each prepares its connection completely before calling
// Connect, because identity can be changed only while disconnected.
TEST(ZxConnectFolder, ModuleFirmAndYear)
{
    const struct
    {
        uint32_t firm;
        TZoModule module;
        uint32_t specific;
        const char* folder;
    } cases[] = {
        {0, mQZ, 0, "/r/DATA/QZ"},
        {3, mQZ, 0, "/r/DATA/F00003/QZ"},
        {3, mQZ, 2024, "/r/DATA/F00003/QZ/2024"},
        {3, mWH, 2, "/r/DATA/F00003/WH/MAG002"},
        {123456, mQZ, 7, "/r/DATA/F123456/QZ/7"},
    };
    // Firm 0 yields the given module folder itself. A firm number is padded to five digits and may
    // grow beyond them: 3 gives F00003, 123456 gives F123456. For mQZ the last part is the plain
    // number, for mWH it is MAG and three digits, and 0 adds no last part.
    for (const auto& c : cases)
        EXPECT_EQ(TZoConnect::DataFolder(QStringLiteral("/r"), QStringLiteral("/r/DATA/QZ"), c.firm, c.module,
                                         c.specific),
                  QString::fromLatin1(c.folder));
}

class ZxConnectTest : public YearSuiteTest
{
protected:
    void SetUp() override
    {
        YearSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa"), 1);
        // Only 2024 is filled from the template, so a count of accounts tells which year's
        // database a query reached.
        makeYear(spec(1, 2024, NewRokSpec::Import::Template));
        makeYear(spec(1, 2025));
        registry.SetOptions(evNone, mQZ);
        registry.ReadAndCheck();
    }
    // Differs from the fixture hook SetUp only by case. Call it before Connect, as later changes
    // to the year or database name are ignored.
    void setUp(TZoConnect& c, uint32_t year)
    {
        c.SetRegistry(&registry);
        c.SetModule(mQZ);
        c.SetFirm(1);
        c.SetSpecificData(year);
        c.SetDatabaseName(QStringLiteral("dbImportQZ"));
        c.SetSessionName(QStringLiteral("ssnImportQZ"));
        c.SetTempDir(QStringLiteral("\\QZ\\ImpQZ"));
    }
};

TEST_F(ZxConnectTest, ASecondConnectionToAnEarlierYear)
{
    // Held until the test ends, so 2024 is opened while 2025 is still in use.
    auto open = rokLocation(1, QStringLiteral("2025")); // the year at work
    TZoConnect earlier;
    setUp(earlier, 2024);
    ASSERT_TRUE(earlier.Connect(false, true));
    EXPECT_EQ(earlier.Folder(), RokFolder(suite->root(), 1, QStringLiteral("2024")));
    EXPECT_TRUE(QFileInfo(registry.GetTempDir() + QStringLiteral("/QZ/ImpQZ")).isDir());

    db::Query accounts;
    accounts.setDatabaseName(QStringLiteral("dbImportQZ"));
    accounts.setSessionName(QStringLiteral("ssnImportQZ"));
    accounts.setSql(QStringLiteral("select count(*) from R00013QZ"));
    EXPECT_GT(accounts.firstColumnAsInt(), 0); // 2024 has the chart, 2025 none
    EXPECT_EQ(count(*open, QStringLiteral("select count(*) from R00013QZ")), 0);

    // Identity is fixed while connected; connecting again changes nothing.
    earlier.SetSpecificData(2025);
    earlier.SetDatabaseName(QStringLiteral("dbInna"));
    EXPECT_EQ(earlier.GetSpecificData(), 2024u);
    EXPECT_TRUE(earlier.Connect(false, true));
    EXPECT_EQ(earlier.GetDatabaseName(), QStringLiteral("dbImportQZ"));
    earlier.Disconnect();
    EXPECT_FALSE(earlier.IsConnected());
    earlier.SetSpecificData(2025);
    EXPECT_EQ(earlier.GetSpecificData(), 2025u);
}

TEST_F(ZxConnectTest, RefusalsCarryTheirNumbers)
{
    struct Case
    {
        bool registry;
        uint32_t year;
        const char* number;
    } cases[] = {
        {false, 2024, "UM_0420"},
        {true, 2031, "UM_0492"},
    };
    for (const Case& c : cases) {
        TZoConnect connect;
        setUp(connect, c.year);
        // Cleared after setUp, which always assigns the registry. The 2031 case keeps it and fails
        // because the fixture never made that year.
        if (!c.registry) connect.SetRegistry(nullptr);
        dialogs.answer(mrOk);
        EXPECT_FALSE(connect.Connect(true, true));
        EXPECT_TRUE(lastMessage().text.contains(QString::fromLatin1(c.number)))
            << lastMessage().text.toStdString();
    }
}

} // namespace
