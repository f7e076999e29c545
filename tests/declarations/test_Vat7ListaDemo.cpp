// On the demo firm: a VAT-7 of each month of the demo's VAT register entries
// computes the positions the register sums give.
#include "DemoSessionFixture.h"
#include "app/DMFirm.h"
#include "app/DMServer.h"
#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Rounding.h"
#include "services/Findings.h"

#include <gtest/gtest.h>

namespace {

class Vat7Demo : public zotest::DemoSessionTest
{
};

TEST_F(Vat7Demo, EachMonthsPositionsAgreeWithTheRegisterSums)
{
    SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("100"));
    if (DMF) (void)ApplyParamUpdates(DMF->tblParams);
    // The register's sums by month and side, each row rounded as the computation adds it.
    db::Statement st(DM->dbFirmRok.connection(),
                     // Taxed rows only: the demo's intra-Community supply (no VAT) has a position of its own.
                     QStringLiteral("SELECT CAST(strftime('%m', v.DATAVAT) AS INTEGER), v.TYP, "
                                    "SUM(CASE WHEN p.KWOTAVAT <> 0 THEN p.KWOTANETTO END), "
                                    "SUM(p.KWOTAVAT) FROM R00030QZ v JOIN R00031QZ p ON p.IDVATREJ = v.ID "
                                    "GROUP BY 1, 2 ORDER BY 1, 2"));
    QMap<int, QMap<QString, std::pair<double, double>>> sumy;
    while (st.step())
        sumy[int(st.int64(0))][st.text(1)] = {st.real(2), st.real(3)};
    ASSERT_FALSE(sumy.isEmpty());
    double przeniesienie = 0; // carried out of the month before
    for (auto it = sumy.begin(); it != sumy.end(); ++it) {
        SCOPED_TRACE(it.key());
        vat7::TVat7Run run(28);
        run.SetOkres(demo.rok, it.key());
        services::Findings f;
        ASSERT_TRUE(run.Append(f));
        ASSERT_TRUE(run.ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        const auto s = it.value().value(QStringLiteral("S"));
        const auto z = it.value().value(QStringLiteral("Z"));
        EXPECT_EQ(run.Pozycja(19), double(RoundToDecimals(0, s.first)));
        EXPECT_EQ(run.Pozycja(20), double(RoundToDecimals(0, s.second)));
        EXPECT_EQ(run.Pozycja(41), double(RoundToDecimals(0, s.second)));
        EXPECT_EQ(run.Pozycja(42), przeniesienie);
        EXPECT_EQ(run.Pozycja(51), double(RoundToDecimals(0, z.second)) + przeniesienie);
        const double saldo = run.Pozycja(41) - run.Pozycja(51);
        EXPECT_EQ(run.Pozycja(54), saldo > 0 ? saldo : 0);
        EXPECT_EQ(run.Pozycja(62), saldo < 0 ? -saldo : 0);
        EXPECT_TRUE(run.Save(f)) << f.texts().join(u' ').toStdString();
        przeniesienie = run.Pozycja(62);
    }
}

} // namespace
