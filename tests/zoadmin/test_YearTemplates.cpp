// The template locations and the demo suite: "zoadmin demo" makes a suite whose
// user logs in with the printed identity and whose year opens in the program.
#include "accounts/Kontrahenci.h"
#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/FiscalYear.h"
#include "app/GlobalRoutines.h"
#include "app/Passwords.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoUser.h"
#include "declarations/Pit5Deklaracja.h"
#include "declarations/ZrodloZKsiag.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DBGrid.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "zoadmin/ChartsOfAccounts.h"
#include "zoadmin/DemoBooks.h"
#include "zoadmin/StatementLayouts.h"
#include "zoadmin/VatRates.h"
#include "zoadmin/YearTemplates.h"
#include "zoadmin/ZoAdmin.h"

#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

using namespace zotest;

namespace {

class DemoSuiteTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SetPasswordHashCost(PasswordHashCost::Minimal);
        had_ = qEnvironmentVariableIsSet("ZOMUQZ_CONFIG_DIR");
        old_ = qgetenv("ZOMUQZ_CONFIG_DIR");
        qputenv("ZOMUQZ_CONFIG_DIR", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }
    void TearDown() override
    {
        if (had_)
            qputenv("ZOMUQZ_CONFIG_DIR", old_);
        else
            qunsetenv("ZOMUQZ_CONFIG_DIR");
        GuiTest::TearDown();
    }
    qint64 count(const QString& folder, const QString& sql)
    {
        db::Database d(QStringLiteral("dbTemplateCheck"));
        d.setFolder(folder);
        d.open(false);
        db::Statement st(d.connection(), sql);
        return st.step() ? st.int64(0) : -1;
    }

    // Logs in as the demo user, opens the demo firm's current year on the
    // program's data modules and runs inYear there.
    void inDemoYear(const std::function<void()>& inYear)
    {
        TZoRegistry registry;
        registry.SetOptions(evNone, mQZ);
        registry.ReadAndCheck();
        TUMConnect connection(&registry);
        ASSERT_TRUE(connection.Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                                       QStringLiteral("\\QZ\\UMLOG")));
        TZoUser user(&registry, &connection);
        TZoFirm firm(&registry, &connection);
        TZoLogin login(&registry, &connection);
        dialogs.answerDialog([](QDialog& d) {
            child<QLineEdit>(&d, QStringLiteral("edtIdentyfikator"))->setText(QStringLiteral("DEMO"));
            child<QLineEdit>(&d, QStringLiteral("edtHaslo"))->setText(QStringLiteral("demo"));
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
        dialogs.answerDialog([](QDialog& d) {
            auto* grid = child<QTableWidget>(&d, QStringLiteral("grdFirmy"));
            grid->setCurrentCell(0, 0);
            click(child<QPushButton>(&d, QStringLiteral("btnOK")));
        });
        ASSERT_EQ(login.Login(mQZ, user, firm, true, false, true, false), 1);
        EXPECT_EQ(firm.Numer, 1);

        ZoRegistry = &registry;
        UMConnect = &connection;
        ZoUser = &user;
        ZoFirm = &firm;
        ZoLogin = &login;
        {
            TDMG dmg;
            TDMF dmf;
            TDM dm;
            ASSERT_TRUE(ReadDataPaths());
            ASSERT_TRUE(OpenGlobalData());
            ASSERT_TRUE(OpenFirmData());
            const QString year = QString::number(QDate::currentDate().year());
            dialogs.answerDialog([year](QDialog& d) {
                auto* grid = child<widgets::DBGrid>(&d, QStringLiteral("dbgLataObr"));
                ASSERT_TRUE(grid->dataset()->locate(QStringLiteral("ROK"), year.toInt()));
                click(child<QPushButton>(&d, QStringLiteral("btnWybierz")));
            });
            ASSERT_TRUE(ChooseRok(true));
            inYear();
            ClearCurrentRok();
        }
        login.Logout(mQZ, user, firm, false, false);
        ZoLogin = nullptr;
        ZoFirm = nullptr;
        ZoUser = nullptr;
        UMConnect = nullptr;
        ZoRegistry = nullptr;
    }

    TempDir dir;
    bool had_ = false;
    QByteArray old_;
};

TEST_F(DemoSuiteTest, TemplatesHoldTheBaseTablesAndTheCharts)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    ZoAdminIo io{o, e, {}};
    const QString root = dir.path() + QStringLiteral("/suite");
    ASSERT_EQ(RunZoAdmin({QStringLiteral("init"), root}, io), kZoAdminOk) << err.toStdString();
    const QString rok = RokTemplateFolder(root, QStringLiteral("ROK"));
    EXPECT_EQ(count(rok, QStringLiteral("select count(*) from R00016QZ")), IdCounterKinds().size());
    EXPECT_EQ(count(rok, QStringLiteral("select count(*) from R00013QZ")), 0);
    // The predefined VAT rates, with the counters of added rates past them.
    EXPECT_EQ(count(rok, QStringLiteral("select count(*) from R00026QZ")), PredefinedVatRates().size());
    EXPECT_EQ(count(rok, QStringLiteral("select count(*) from R00016QZ where (ID = 7 and NUMER between 6 and "
                                        "7) or (ID = 25 and NUMER = 114)")),
              2);
    // The statements' positions of a new year, the F-01 with its default formulas.
    EXPECT_EQ(count(rok, QStringLiteral("select count(*) from R00003QZ")), BilansLayout().size());
    EXPECT_EQ(count(rok, QStringLiteral("select count(*) from R00022QZ where POLICZ is not null")), 6);
    EXPECT_EQ(
        count(rok, QStringLiteral("select count(*) from R00035QZ where (NUMER is null) = (FORMULA is null)")),
        F01Layout().size());
    {
        db::Database d(QStringLiteral("dbTemplateTables"));
        d.setFolder(rok);
        d.open(false);
        for (const db::TableDef& t : YearCatalogue().tables())
            EXPECT_TRUE(db::tableExists(d, t.name)) << t.name.toStdString();
    }
    for (int n : {0, 1}) {
        const QString chart = RokTemplateFolder(root, QStringLiteral("W%1").arg(n));
        EXPECT_EQ(count(chart, QStringLiteral("select count(*) from R00013QZ")), ChartOfAccounts(n).size());
        // In złoty, as the chart makes every account: the XML import and the
        // sub-accounts made under them compare the currency.
        EXPECT_EQ(count(chart, QStringLiteral("select count(*) from R00013QZ where WALUTA is not 'PLN'")), 0);
        // The chart alone: it replaces nothing else of the base set.
        EXPECT_EQ(count(chart, QStringLiteral("select count(*) from sqlite_master where type = 'table' and "
                                              "name like 'R000%'")),
                  1);
        // Every sub-account hangs under an account of the chart.
        EXPECT_EQ(
            count(chart, QStringLiteral("select count(*) from R00013QZ K where NUMER like '%-%' and not "
                                        "exists (select 1 from R00013QZ P where P.ID = K.IDPARENT)")),
            0);
    }
    EXPECT_GT(ChartOfAccounts(1).size(), ChartOfAccounts(0).size());
}

TEST_F(DemoSuiteTest, DemoUserLogsInAndTheYearOpens)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    ZoAdminIo io{o, e, {}};
    const QString root = dir.path() + QStringLiteral("/demo");
    ASSERT_EQ(RunZoAdmin({QStringLiteral("demo"), root, QStringLiteral("--temp"),
                          dir.path() + QStringLiteral("/tmp")},
                         io),
              kZoAdminOk)
        << err.toStdString();
    o.flush();
    EXPECT_TRUE(out.contains(QStringLiteral("Identyfikator: DEMO, hasło: demo"))) << out.toStdString();

    inDemoYear([] {
        EXPECT_EQ(CurrentRok.Rok, QString::number(QDate::currentDate().year()));
        EXPECT_EQ(DM->tblFirmRokPlanKont.recordCount(),
                  DemoChart().size() + DemoKontrahenci().size() * DemoKontrahentParents().size());
        // The firm has what the declarations' and the JPK files' headers ask for.
        ASSERT_TRUE(ZoFirm);
        EXPECT_TRUE(IsKontrahNipValid(ZoFirm->NIP)) << ZoFirm->NIP.toStdString();
        EXPECT_EQ(ZoFirm->REGON.size(), 9);
        QString adres;
        FormatFirmAdres(*ZoFirm, adres);
        EXPECT_EQ(adres, QStringLiteral("00-950 Warszawa\r\nul. Handlowa 10"));
        EXPECT_EQ(ZoFirm->USNazwa, QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście"));
        EXPECT_FALSE(ZoFirm->USMiasto.isEmpty());
        EXPECT_FALSE(ZoFirm->Wojewodztwo.isEmpty());
    });
}

// A new user finds owners for both income-tax declarations, each with a share of
// the demo firm's books for the whole year, and the PIT-5 owner's January income
// is what the posted books give, taxed by the year's scale.
TEST_F(DemoSuiteTest, DemoOwnersShareTheFirmsBooksForTheIncomeTaxDeclarations)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    ZoAdminIo io{o, e, {}};
    const QString root = dir.path() + QStringLiteral("/demo");
    ASSERT_EQ(RunZoAdmin({QStringLiteral("demo"), root, QStringLiteral("--temp"),
                          dir.path() + QStringLiteral("/tmp")},
                         io),
              kZoAdminOk)
        << err.toStdString();
    const int rok = QDate::currentDate().year();
    const QString global = GlobalFolder(root);
    const auto g = [&](const QString& sql) { return count(global, sql); };
    // Each declaration has an owner with what its header prints, sharing the
    // source that is firm 1's books, all year, the shares within 100 %.
    for (int deklaracja : {0, 1})
        EXPECT_EQ(
            g(QStringLiteral("select count(*) from D00008QZ W where DEKLARACJA = %1 and NAZWISKO <> '' "
                             "and IMIEPIERWSZE <> '' and NIP <> '' and ULICA <> '' and MIEJSCOWOSC <> '' "
                             "and KODPOCZTOWY <> '' and USNAZWA <> '' and exists (select 1 from "
                             "D00009QZ U join D00012QZ Z on Z.ID = U.IDZRODLA where U.IDWLASCICIELA = "
                             "W.ID and U.ROK = %2 and U.MIES_START = 1 and U.MIES_KONIEC = 12 and "
                             "U.UDZIAL > 0 and Z.TYPZRODLA = 0 and Z.NUMERWSYSTEMIE = 1 and Z.NIP <> '' "
                             "and Z.REGON <> '' and Z.MIEJSCEDZIALALNOSCI <> '')")
                  .arg(deklaracja)
                  .arg(rok)),
            1)
            << deklaracja;
    EXPECT_EQ(g(QStringLiteral("select count(*) from D00012QZ where NUMERWSYSTEMIE = 1")), 1);
    EXPECT_LE(g(QStringLiteral("select sum(UDZIAL) from D00009QZ where ROK = %1").arg(rok)), 100);
    EXPECT_EQ(g(QStringLiteral("select count(*) from D00009QZ U where not exists (select 1 from D00008QZ W "
                               "where W.ID = U.IDWLASCICIELA) or not exists (select 1 from D00012QZ Z where "
                               "Z.ID = U.IDZRODLA)")),
              0);

    // January's income and costs as the books hold them: the sales and other
    // revenue accounts' credit less debit turnover, the costs' debit less credit.
    const QString books = RokFolder(root, 1, QString::number(rok));
    const auto turnover = [&](const char* accounts, const char* plus, const char* minus) {
        db::Database d(QStringLiteral("dbDemoBooks"));
        d.setFolder(books);
        d.open(false);
        db::Statement st(
            d.connection(),
            QStringLiteral("select coalesce(sum(case when %2 in (%1) then Z.KWOTA else 0 end), 0) - "
                           "coalesce(sum(case when %3 in (%1) then Z.KWOTA else 0 end), 0) from "
                           "R00032QZ Z join R00006QZ D on D.ID = Z.IDDOK where D.ZAKS = 'T' and "
                           "D.DATAKS between ? and ?")
                .arg(QLatin1String(accounts), QLatin1String(plus), QLatin1String(minus)));
        st.bindAll({QDate(rok, 1, 1), QDate(rok, 1, 31)});
        return st.step() ? st.value(0).toDouble() : -1;
    };
    const double przychody = turnover("'700', '730', '750', '760'", "Z.KONTOMA", "Z.KONTOWN");
    const double koszty = turnover("'400', '401', '402', '403', '404', '405', '409', '731', '751', '761'",
                                   "Z.KONTOWN", "Z.KONTOMA");
    ASSERT_GT(przychody, 0);

    inDemoYear([&] {
        // The PIT-5 owner's source as the declaration reads it for January.
        db::Statement st(
            DMG->dbGlobal.connection(),
            QStringLiteral("select Z.NUMERWSYSTEMIE, U.UDZIAL from D00009QZ U join D00012QZ Z on "
                           "Z.ID = U.IDZRODLA join D00008QZ W on W.ID = U.IDWLASCICIELA where "
                           "W.DEKLARACJA = 0 and U.ROK = ? and U.MIES_START <= 1 and Z.TYPZRODLA = 0"));
        st.bindAll({rok});
        ASSERT_TRUE(st.step());
        const int firma = st.value(0).toInt();
        const double udzial = st.value(1).toDouble();
        EXPECT_FALSE(st.step());
        const TZrodloZKsiag w = ComputeSourceFromBooks(firma, QDate(rok, 1, 1), QDate(rok, 1, 31));
        ASSERT_TRUE(w.Ok);
        EXPECT_DOUBLE_EQ(w.Przychody, przychody);
        EXPECT_DOUBLE_EQ(w.Koszty, koszty);
        EXPECT_GT(udzial / 100 * (w.Przychody - w.Koszty), 0);
        // The year's scale taxes the base, low or high, without a gap.
        const std::vector<TStawkaSkali> skala = ReadSkalaPodatkowa(DMG->dbGlobal, rok);
        for (double base : {1.0, udzial / 100 * (w.Przychody - w.Koszty), 1e6})
            EXPECT_NE(FindStawkaSkali(skala, base), nullptr) << base;
        EXPECT_TRUE(dialogs.messages().empty());
    });
}

TEST_F(DemoSuiteTest, DemoYearHoldsBalancedDocuments)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    ZoAdminIo io{o, e, {}};
    const QString root = dir.path() + QStringLiteral("/demo");
    ASSERT_EQ(RunZoAdmin({QStringLiteral("demo"), root, QStringLiteral("--temp"),
                          dir.path() + QStringLiteral("/tmp")},
                         io),
              kZoAdminOk)
        << err.toStdString();
    const QString year = RokFolder(root, 1, QString::number(QDate::currentDate().year()));
    const auto n = [&](const char* sql) { return count(year, QString::fromUtf8(sql)); };
    EXPECT_EQ(n("select count(*) from R00027QZ where SYMBOL in ('WB', 'FZ') and NUMERAUTO = 'A'"), 2);
    EXPECT_GE(n("select count(*) from R00006QZ"), 5);
    EXPECT_GE(n("select count(*) from R00006QZ where ZAKS = 'T'"), 1);
    EXPECT_GE(n("select count(*) from R00006QZ where ZAKS = 'N'"), 1);
    // Wn = Ma in every document, rounded to the grosz.
    EXPECT_EQ(
        n("select count(*) from R00006QZ D where (select count(*) from R00032QZ Z where Z.IDDOK = D.ID) = 0 "
          "or abs((select coalesce(sum(KWOTA), 0) from R00032QZ Z where Z.IDDOK = D.ID and KONTOWN <> '') - "
          "(select coalesce(sum(KWOTA), 0) from R00032QZ Z where Z.IDDOK = D.ID and KONTOMA <> '')) > 0.005"),
        0);
    // Every posting on an account of the chart and of a stored document.
    EXPECT_EQ(
        n("select count(*) from R00032QZ Z where (KONTOWN <> '' and not exists (select 1 from R00013QZ K "
          "where K.NUMER = Z.KONTOWN)) or (KONTOMA <> '' and not exists (select 1 from R00013QZ K where "
          "K.NUMER = Z.KONTOMA)) or not exists (select 1 from R00006QZ D where D.ID = Z.IDDOK)"),
        0);
    // Posted documents hold the journal positions 1..n; the others none.
    EXPECT_EQ(n("select count(*) from R00032QZ Z join R00006QZ D on D.ID = Z.IDDOK where (D.ZAKS = 'T') <> "
                "(Z.IDKS is not null)"),
              0);
    EXPECT_EQ(n("select count(distinct IDKS) from R00032QZ where IDKS is not null"),
              n("select max(IDKS) from R00032QZ"));
    // Numbers follow the symbols' masks, one run per symbol.
    EXPECT_EQ(n("select count(*) from R00006QZ where NUMER <> substr('000' || NUMERLICZBA, -3) || '/' || "
                "strftime('%Y', DATAKS)"),
              0);
    // The ids came from the year's counters.
    EXPECT_EQ(
        n("select count(*) from R00016QZ C where (C.ID = 3 and C.NUMER < (select max(ID) from R00006QZ)) or "
          "(C.ID = 4 and C.NUMER < (select max(ID) from R00032QZ)) or "
          "(C.ID = 22 and C.NUMER < (select max(ID) from R00027QZ))"),
        0);
}

} // namespace

// The chart's name field cuts a longer name on assignment without a sign, and the
// printouts then show a clipped word; every shipped name must fit whole.
TEST(ShippedCharts, AccountNamesFitTheChartsNameField)
{
    const db::FieldDef* nazwa =
        YearCatalogue().table(QStringLiteral("R00013QZ"))->field(QStringLiteral("NAZWA"));
    ASSERT_TRUE(nazwa);
    for (const DemoAccount& a : DemoChart())
        EXPECT_LE(a.nazwa.size(), nazwa->size) << "demo " << a.numer.toStdString();
    for (int n : {0, 1})
        for (const ChartAccount& a : ChartOfAccounts(n))
            EXPECT_LE(a.nazwa.size(), nazwa->size) << "W" << n << ' ' << a.numer.toStdString();
}
