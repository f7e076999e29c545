// The turnover window: the two turnovers and the one-sided balance they give.
#include "documents/windows/dlgObroty.h"

#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QLabel>
#include <QPushButton>

namespace {

using ObrotyTest = zotest::GuiTest;

TEST_F(ObrotyTest, TheBalanceLiesOnTheLargerSide)
{
    // The smaller turnover is taken from the larger and the other side shows zero: 2000.10 against
    // 0.05 leaves 2 000,05 on the WN side. Equal turnovers leave zero on both.
    const struct
    {
        double wn, ma;
        const char *saldoWn, *saldoMa;
    } cases[] = {
        {1500, 2000, "0,00", "500,00"},
        {2000.10, 0.05, "2 000,05", "0,00"},
        {7, 7, "0,00", "0,00"},
    };
    for (const auto& c : cases) {
        TfrmPokazObroty w;
        w.SetObroty(c.wn, c.ma);
        EXPECT_EQ(w.lblSaldoWn->text(), QString::fromUtf8(c.saldoWn)) << c.wn << " " << c.ma;
        EXPECT_EQ(w.lblSaldoMa->text(), QString::fromUtf8(c.saldoMa)) << c.wn << " " << c.ma;
    }

    QString wn, ma;
    // The labels are read inside the handler, since the window is gone once ShowObrotyZapisow
    // returns.
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TfrmPokazObroty&>(d);
        wn = w.lblObrotyWn->text();
        ma = w.lblObrotyMa->text();
        EXPECT_EQ(w.btnZamknij->text(), QStringLiteral("Za&mknij"));
        zotest::click(w.btnZamknij);
    });
    ShowObrotyZapisow(1500, 2000);
    EXPECT_EQ(wn, QStringLiteral("1 500,00"));
    EXPECT_EQ(ma, QStringLiteral("2 000,00"));
}

} // namespace
