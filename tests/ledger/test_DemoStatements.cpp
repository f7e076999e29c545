// The demo year's statements: its chart lands on the balance sheet and the
// profit and loss account of the year template, so the balance sheet balances
// with the net result on its position, and the F-01 evaluates every default
// formula (only the VAT-7 declarations, which the demo does not file, are missing).
#include "DemoSessionFixture.h"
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

bool same(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

// The demo suite made by zoadmin's code, logged into and its year open.
class DemoStatementsTest : public DemoSessionTest
{
protected:
    QStringList shown() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages())
            out << m.request.text;
        return out;
    }
};

TEST_F(DemoStatementsTest, BalanceSheetBalancesWithTheNetResultOnItsPosition)
{
    for (bool tylkoZaksiegowane : {false, true}) {
        SCOPED_TRACE(tylkoZaksiegowane);
        TOkresZestawienia okres{QDate(demo.rok, 1, 1), QDate(demo.rok, 12, 31), tylkoZaksiegowane};
        auto bilans = CreateBilans(okres, false, false, true);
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
