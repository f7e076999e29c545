// The module over another fiscal year: found as the year that ended last before
// the open one, opened on its own session beside the year module, renamed so
// that two live side by side, and refused when the year's number is no plain year.
#include "YearSuiteFixture.h"
#include "app/DMImportQZ.h"
#include "platform/db/Session.h"

using namespace zotest;

namespace {

class DMImportQZTest : public YearSuiteTest
{
protected:
    void SetUp() override
    {
        YearSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa"), 1);
        for (int rok : {2022, 2023, 2024})
            makeYear(spec(1, rok));
        for (int rok : {2022, 2023}) {
            auto year = rokLocation(1, QString::number(rok));
            exec(*year, QStringLiteral("insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW) "
                                       "values (?, 'FS', 1, ?, ?)"),
                 {rok, QStringLiteral("FS 1/%1").arg(rok), QStringLiteral("F/%1").arg(rok)});
            exec(*year, QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (1, 'Sprzedaż', 'S')"));
            exec(*year, QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, IDRODZ) "
                                       "values (?, 'S', ?, ?, 1, 1)"),
                 {rok, rok, QDateTime(QDate(rok + 1, 1, 10), QTime(0, 0))});
        }
    }
    QString firmFolder() const { return TZoLogin::FirmFolder(suite->root(), 1, mQZ); }
    QString privateDir(const char* name) const { return dir.sub(QLatin1String(name)); }
};

TEST_F(DMImportQZTest, OpensThePreviousYearOnItsOwnSession)
{
    auto firmDb = firmLocation(1);
    TImportRok rok;
    bool refused = true;
    ASSERT_TRUE(TDMImportQZ::PreviousRok(*firmDb, day(2024, 1, 1), rok, &refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(rok.Rok, QStringLiteral("2023"));
    EXPECT_EQ(rok.KoniecRoku, day(2023, 12, 31));
    EXPECT_FALSE(TDMImportQZ::PreviousRok(*firmDb, day(2022, 1, 1), rok, &refused)); // the first year
    EXPECT_FALSE(refused);

    TDMImportQZ a;
    a.SetSessionName(QStringLiteral("ssnImportVATRejS"));
    TDMImportQZ b; // a second one beside it, on another year
    b.SetSessionName(QStringLiteral("ssnImportVATRejZ"));
    EXPECT_EQ(a.SessionName(), QStringLiteral("ssnImportVATRejS"));
    EXPECT_EQ(a.tblDok.sessionName(), QStringLiteral("ssnImportVATRejS"));
    ASSERT_TRUE(a.OpenRok(firmFolder(), QStringLiteral("2023"), privateDir("impS")));
    ASSERT_TRUE(b.OpenRok(firmFolder(), QStringLiteral("2022"), privateDir("impZ")));
    ASSERT_TRUE(a.IsOpen());

    for (auto [module, rokNo] : {std::pair{&a, 2023}, std::pair{&b, 2022}}) {
        db::Query& q = module->qryRejestry;
        q.paramByName(QStringLiteral("DATA")).setAsDateTime(day(2023, 1, 1));
        q.paramByName(QStringLiteral("TYP")).setAsString(QStringLiteral("S"));
        q.open();
        ASSERT_EQ(q.recordCount(), 1) << rokNo;
        EXPECT_EQ(q.fieldByName(QStringLiteral("ID_1")).asInt(), rokNo); // the document's ID
        EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERDOW")).asString(), QStringLiteral("F/%1").arg(rokNo));
        EXPECT_EQ(q.fieldByName(QStringLiteral("looknazwarej")).asString(), QStringLiteral("Sprzedaż"));
        module->tblDok.open();
        EXPECT_EQ(module->tblDok.recordCount(), 1);
    }

    // Renaming closes everything and moves it; the module opens again on the new session.
    a.SetSessionName(QStringLiteral("ssnDeleteYear"));
    EXPECT_FALSE(a.qryRejestry.isActive());
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(db::Session::find(QStringLiteral("ssnImportVATRejS")), nullptr);
    ASSERT_TRUE(a.OpenRok(firmFolder(), QStringLiteral("2023"), privateDir("impS")));
    a.tblDok.open();
    EXPECT_EQ(a.tblDok.fieldByName(QStringLiteral("ID")).asInt(), 2023);
    EXPECT_EQ(a.tblDok.database(), &a.dbImportQZ());
}

TEST_F(DMImportQZTest, AYearNumberThatIsNoPlainYearIsRefused)
{
    for (const char* bad : {"", "../2023", "2023/..", "20x3", " 2023/x", "12345"})
        EXPECT_TRUE(TDMImportQZ::RokFolderOf(firmFolder(), QLatin1String(bad)).isEmpty()) << bad;
    EXPECT_EQ(TDMImportQZ::RokFolderOf(QStringLiteral("/f"), QStringLiteral("2023")),
              QStringLiteral("/f/2023"));

    TDMImportQZ module;
    EXPECT_FALSE(module.OpenRok(firmFolder(), QStringLiteral("../2023"), privateDir("imp")));
    EXPECT_FALSE(module.IsOpen());

    // A year row whose ROK is not a number gives no previous year at all, never an older one.
    auto firmDb = firmLocation(1);
    exec(*firmDb, QStringLiteral("update F00006QZ set ROK = '../2022' where ROK = 2023"));
    TImportRok rok;
    bool refused = false;
    EXPECT_FALSE(TDMImportQZ::PreviousRok(*firmDb, day(2024, 1, 1), rok, &refused));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(rok.Rok.isEmpty());
}

} // namespace
