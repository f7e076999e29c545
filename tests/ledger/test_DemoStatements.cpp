// The demo year's statements: its chart lands on the balance sheet and the
// profit and loss account of the year template, so the balance sheet balances
// with the net result on its position, and the F-01 evaluates every default
// formula (only the VAT-7 declarations, which the demo does not file, are missing).
#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/Passwords.h"
#include "app/SessionState.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "ledger/Bilans.h"
#include "ledger/F01Zest.h"
#include "platform/widgets/DBGrid.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "zoadmin/StatementLayouts.h"
#include "zoadmin/YearTemplates.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

using namespace zotest;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

bool same(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

// The demo suite made by zoadmin's code, logged into and its year open.
class DemoStatementsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SetPasswordHashCost(PasswordHashCost::Minimal);
        had_ = qEnvironmentVariableIsSet("ZOMUQZ_CONFIG_DIR");
        old_ = qgetenv("ZOMUQZ_CONFIG_DIR");
        qputenv("ZOMUQZ_CONFIG_DIR", (dir.path() + S("/config")).toLocal8Bit());
        demo = CreateDemoSuite(dir.path() + S("/demo"), dir.path() + S("/tmp"));

        registry.SetOptions(evNone, mQZ);
        registry.ReadAndCheck();
        connection = std::make_unique<TUMConnect>(&registry);
        ASSERT_TRUE(connection->Connect(S("ssnUMQZ"), S("dbUMQZ"), true, S("\\QZ\\UMLOG")));
        user = std::make_unique<TZoUser>(&registry, connection.get());
        firm = std::make_unique<TZoFirm>(&registry, connection.get());
        login = std::make_unique<TZoLogin>(&registry, connection.get());
        dialogs.answerDialog([this](QDialog& d) {
            child<QLineEdit>(&d, S("edtIdentyfikator"))->setText(demo.login);
            child<QLineEdit>(&d, S("edtHaslo"))->setText(demo.password);
            click(child<QPushButton>(&d, S("btnOK")));
        });
        dialogs.answerDialog([](QDialog& d) {
            child<QTableWidget>(&d, S("grdFirmy"))->setCurrentCell(0, 0);
            click(child<QPushButton>(&d, S("btnOK")));
        });
        ASSERT_EQ(login->Login(mQZ, *user, *firm, true, false, true, false), 1);
        ZoRegistry = &registry;
        UMConnect = connection.get();
        ZoUser = user.get();
        ZoFirm = firm.get();
        ZoLogin = login.get();
        dmg = std::make_unique<TDMG>();
        dmf = std::make_unique<TDMF>();
        dm = std::make_unique<TDM>();
        CommandLine = {S("zomuqz")};
        ASSERT_TRUE(ReadDataPaths());
        ASSERT_TRUE(OpenGlobalData());
        ASSERT_TRUE(OpenFirmData());
        dialogs.answerDialog([this](QDialog& d) {
            auto* grid = child<widgets::DBGrid>(&d, S("dbgLataObr"));
            ASSERT_TRUE(grid->dataset()->locate(S("ROK"), demo.rok));
            click(child<QPushButton>(&d, S("btnWybierz")));
        });
        ASSERT_TRUE(ChooseRok(true));
        dialogs.clear();
    }
    void TearDown() override
    {
        CommandLine.clear();
        ClearCurrentRok();
        dm.reset();
        dmf.reset();
        dmg.reset();
        if (login) login->Logout(mQZ, *user, *firm, false, false);
        ZoLogin = nullptr;
        ZoFirm = nullptr;
        ZoUser = nullptr;
        UMConnect = nullptr;
        ZoRegistry = nullptr;
        login.reset();
        firm.reset();
        user.reset();
        connection.reset();
        if (had_)
            qputenv("ZOMUQZ_CONFIG_DIR", old_);
        else
            qunsetenv("ZOMUQZ_CONFIG_DIR");
        GuiTest::TearDown();
    }

    QStringList shown() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages())
            out << m.request.text;
        return out;
    }

    TempDir dir;
    DemoSuite demo;
    TZoRegistry registry;
    std::unique_ptr<TUMConnect> connection;
    std::unique_ptr<TZoUser> user;
    std::unique_ptr<TZoFirm> firm;
    std::unique_ptr<TZoLogin> login;
    std::unique_ptr<TDMG> dmg;
    std::unique_ptr<TDMF> dmf;
    std::unique_ptr<TDM> dm;

private:
    bool had_ = false;
    QByteArray old_;
};

TEST_F(DemoStatementsTest, BalanceSheetBalancesWithTheNetResultOnItsPosition)
{
    for (bool tylkoZaksiegowane : {false, true}) {
        SCOPED_TRACE(tylkoZaksiegowane);
        TOkresZestawienia okres{QDate(demo.rok, 1, 1), QDate(demo.rok, 12, 31), tylkoZaksiegowane};
        auto bilans = CreateBilans(okres, false, false, true, true, S("SALDABILANS"));
        ASSERT_TRUE(bilans) << shown().join(u'\n').toStdString();
        EXPECT_EQ(bilans->Wersja(), kLayoutWersjaTB);
        EXPECT_TRUE(bilans->Uwagi().isEmpty()) << bilans->Uwagi().join(u'\n').toStdString();
        EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();

        const TSumaBilansowa suma = bilans->SumaBilansowa();
        EXPECT_GT(suma.AktywaNar, 0);
        EXPECT_TRUE(same(suma.AktywaNar, suma.PasywaNar)) << suma.AktywaNar << " " << suma.PasywaNar;
        EXPECT_TRUE(same(suma.AktywaOkr, suma.PasywaOkr)) << suma.AktywaOkr << " " << suma.PasywaOkr;

        ASSERT_NE(bilans->Rachunek(), nullptr);
        EXPECT_TRUE(bilans->Rachunek()->Uwagi().isEmpty())
            << bilans->Rachunek()->Uwagi().join(u'\n').toStdString();
        const TWynikFinansowy wynik = bilans->Rachunek()->WynikFinansowy();
        EXPECT_NE(wynik.KwotaNar, 0) << "the demo sells at a margin";
        EXPECT_TRUE(same(bilans->Kwoty(kLayoutBilansWynikId).KwotaNar, wynik.KwotaNar));
        EXPECT_TRUE(same(bilans->Kwoty(kLayoutBilansWynikId).KwotaOkr, wynik.KwotaOkr));
        dialogs.clear();
    }
}

TEST_F(DemoStatementsTest, F01EvaluatesEveryDefaultFormula)
{
    TZestF01 zest;
    zest.DataOd = QDate(demo.rok, 1, 1);
    zest.DataDo = QDate(demo.rok, 12, 31);
    ASSERT_TRUE(ComputeZestF01(zest)) << shown().join(u'\n').toStdString();
    EXPECT_EQ(zest.WariantRW, kLayoutWariantRW);
    ASSERT_FALSE(zest.Bledy.isEmpty()) << "the demo files no VAT-7";
    EXPECT_EQ(zest.Bledy.count(F01BrakDeklaracjiText()), 1);
    for (const QString& line : zest.Bledy) {
        if (line == F01BrakDeklaracjiText()) continue;
        ADD_FAILURE() << line.toStdString();
    }
    int withFormula = 0;
    for (const TF01Pozycja& p : zest.Pozycje)
        withFormula += p.Formula.isEmpty() ? 0 : 1;
    EXPECT_EQ(withFormula, 161);
}

} // namespace
