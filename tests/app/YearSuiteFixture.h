// Fiscal-year tests on a temporary suite made by zoadmin's code (template
// locations included): firms with their locations brought to the catalogue,
// years built by the program's own routine, statements on any location, and the
// session objects and data modules that opening a year needs.
#pragma once

#include "AdminSuiteFixture.h"
#include "YearLocation.h"
#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/FiscalYear.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "platform/db/Sqlite.h"

#include <atomic>

namespace zotest {

inline QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

class YearSuiteTest : public AdminSuiteTest
{
protected:
    // A location of the suite opened through a database object of the test's own.
    std::unique_ptr<db::Database> location(const QString& folder, LocationKind kind)
    {
        static std::atomic<int> counter{0};
        auto d = std::make_unique<db::Database>(QStringLiteral("dbTestLoc%1").arg(++counter));
        d->setFolder(folder);
        d->open(kind == LocationKind::Global);
        BringToCatalogue(*d, kind);
        return d;
    }
    std::unique_ptr<db::Database> firmLocation(int number)
    {
        return location(TZoLogin::FirmFolder(suite->root(), number, mQZ), LocationKind::Firm);
    }
    std::unique_ptr<db::Database> rokLocation(int number, const QString& rok)
    {
        return location(RokFolder(suite->root(), number, rok), LocationKind::Year);
    }

    NewRokSpec spec(int firm, int rok, NewRokSpec::Import import = NewRokSpec::Import::None)
    {
        NewRokSpec s;
        s.rootFolder = suite->root();
        s.firmNumber = firm;
        s.rok = QString::number(rok);
        s.poczRoku = day(rok, 1, 1);
        s.koniecRoku = day(rok, 12, 31);
        s.import = import;
        return s;
    }

    // Builds a year; fails the test when it does not build.
    void makeYear(const NewRokSpec& s)
    {
        auto firmDb = firmLocation(s.firmNumber);
        QString error;
        ASSERT_TRUE(BuildFiscalYear(*firmDb, s, error)) << error.toStdString();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static void exec(db::Database& d, const QString& sql, const QVariantList& params = {})
    {
        execSql(d, sql, params);
    }
    static QVariant value(db::Database& d, const QString& sql, const QVariantList& params = {})
    {
        return selectValue(d, sql, params);
    }
    static qint64 count(db::Database& d, const QString& sql, const QVariantList& params = {})
    {
        return value(d, sql, params).toLongLong();
    }
};

// The session of a logged-in user of firm 1: registry, connection, user, firm and
// login objects set as the program's globals, and the three data modules.
class OpenedSuiteTest : public YearSuiteTest
{
protected:
    void SetUp() override
    {
        YearSuiteTest::SetUp();
        addFirm(QStringLiteral("Alfa sp. z o.o."), 1);
        userId = addUser(QStringLiteral("JAN"), QStringLiteral("Jan Kowalski"), QStringLiteral("tajne1"));
        suite->grantUser(QStringLiteral("JAN"), mQZ, 1, QStringLiteral("all"));
        firmLocation(1).reset(); // the firm's tables
        connect();
        user = std::make_unique<TZoUser>(&registry, connection.get());
        firm = std::make_unique<TZoFirm>(&registry, connection.get());
        login = std::make_unique<TZoLogin>(&registry, connection.get());
        ASSERT_EQ(user->LoadUser(userId), 1);
        ASSERT_EQ(firm->LoadFirm(suite->firmId(1)), 1);
        ASSERT_EQ(user->LoadRights(mQZ, suite->firmId(1)), 1);
        firm->NazwaSkrocona = QStringLiteral("Alfa");
        execAdmin(QStringLiteral("insert into D00012UM (MODULID, UZYTKOWNIKID, LASTFIRMAID, LASTROK) "
                                 "values (:P1, :P2, :P3, NULL)"),
                  {int(mQZ), userId, suite->firmId(1)});
        ZoRegistry = &registry;
        UMConnect = connection.get();
        ZoUser = user.get();
        ZoFirm = firm.get();
        ZoLogin = login.get();
        dmg = std::make_unique<TDMG>();
        dmf = std::make_unique<TDMF>();
        dm = std::make_unique<TDM>();
    }
    void TearDown() override
    {
        dm.reset();
        dmf.reset();
        dmg.reset();
        ZoLogin = nullptr;
        ZoFirm = nullptr;
        ZoUser = nullptr;
        UMConnect = nullptr;
        ZoRegistry = nullptr;
        login.reset();
        firm.reset();
        user.reset();
        YearSuiteTest::TearDown();
    }

    void setLastRok(int rok)
    {
        execAdmin(QStringLiteral("update D00012UM set LASTROK = :P1 where UZYTKOWNIKID = :P2"),
                  {rok, userId});
    }
    QVariant lastRok()
    {
        db::Statement st(suite->database().connection(),
                         QStringLiteral("select LASTROK from D00012UM where UZYTKOWNIKID = ?"));
        st.bind(1, userId);
        return st.step() ? st.value(0) : QVariant();
    }

    int userId = 0;
    std::unique_ptr<TZoUser> user;
    std::unique_ptr<TZoFirm> firm;
    std::unique_ptr<TZoLogin> login;
    std::unique_ptr<TDMG> dmg;
    std::unique_ptr<TDMF> dmf;
    std::unique_ptr<TDM> dm;
};

// The same session with its fiscal year chosen through the program's own routines:
// the year of yearSpec() (2024, a calendar year, unless a test says otherwise).
class OpenedYearTest : public OpenedSuiteTest
{
protected:
    virtual NewRokSpec yearSpec() { return spec(1, 2024); }
    void SetUp() override
    {
        OpenedSuiteTest::SetUp();
        const NewRokSpec s = yearSpec();
        makeYear(s);
        CommandLine = {QStringLiteral("zomuqz")};
        ASSERT_TRUE(ReadDataPaths());
        ASSERT_TRUE(OpenGlobalData());
        ASSERT_TRUE(OpenFirmData());
        setLastRok(2024);
        ASSERT_TRUE(ChooseRok(true));
    }
    void TearDown() override
    {
        CommandLine.clear();
        ClearCurrentRok();
        OpenedSuiteTest::TearDown();
    }
};

} // namespace zotest
