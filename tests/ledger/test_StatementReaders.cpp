// The F-01 functions TB and RW and the e-statement lists on the statements of a
// small book (balance-sheet version 3, profit and loss variant 9).
#include "StatementsFixture.h"
#include "ledger/ESFEksport.h"
#include "ledger/F01Zest.h"
#include "support/TempDir.h"

#include <QFile>

using zotest::StatementsTest;

namespace {

// The tests read the same small book through two consumers of the statements. One stores formulas
// as rows of the F-01 table and lets ComputeZestF01 evaluate them for a period; the other loads
// the e-statement trees, switches them from computed to stored amounts and exports them to a file.
// Both address positions by their number in the statement, not by the row id.
class StatementReaders : public StatementsTest
{
protected:
    void SetUp() override
    {
        StatementsTest::SetUp();
        smallBook();
    }
};

TEST_F(StatementReaders, F01ReadsTheBalanceSheetAndTheProfitAndLossByTheirNumbers)
{
    const struct
    {
        int id;
        // The last two formulas name position 99, which neither statement has.
        const char* formula;
    } rows[] = {{3, "tb(2;'n')"}, {4, "tb(2;'p')"},  {5, "rw(3;'n')"},
                {6, "rw(1;'o')"}, {7, "rw(99;'n')"}, {8, "tb(99;'n')"}};
    for (const auto& r : rows)
        exec(rok(), QStringLiteral("insert into R00035QZ (ID, NUMER, NAZWA, FORMULA) values (?, ?, 'x', ?)"),
             {r.id, r.id, QString::fromUtf8(r.formula)});
    TZestF01 z;
    z.DataOd = d(2024, 1, 1);
    z.DataDo = d(2024, 12, 31);
    ASSERT_TRUE(ComputeZestF01(z));
    EXPECT_DOUBLE_EQ(z.Wartosci[3], 1300);
    EXPECT_DOUBLE_EQ(z.Wartosci[4], 1000);
    EXPECT_DOUBLE_EQ(z.Wartosci[5], 300);
    EXPECT_DOUBLE_EQ(z.Wartosci[6], 500);
    // Wrong positions do not fail the computation: it still returns true, and their messages
    // follow the first entry in row order.
    ASSERT_EQ(z.Bledy.size(), 3);
    EXPECT_TRUE(
        z.Bledy[1].startsWith(QStringLiteral("Pozycja: 7 miejsce 1 : Niewłaściwy parametr w funkcji RW.")));
    EXPECT_TRUE(
        z.Bledy[2].startsWith(QStringLiteral("Pozycja: 8 miejsce 1 : Niewłaściwy parametr w funkcji TB.")));
}

TEST_F(StatementReaders, EStatementListsCarryTheComputedOrTheStoredAmounts)
{
    auto dane = std::make_shared<TZxDaneSprawozdan>(3, 9, ESFObliczenieKsiag(3, 9));
    // The period has to be set before loading, because the amounts are computed for it.
    dane->SetDataOd(d(2024, 1, 1));
    dane->SetDataDo(d(2024, 12, 31));
    dane->EnsureLoaded();
    const TZxESFDrzewo& tb = *dane->GetDrzewoTB();
    ASSERT_EQ(tb.size(), 5u);
    EXPECT_EQ(tb.at(2).NumerRodzica, 1);
    // The tree is keyed by position number, so number 2 leads to the row with id 240.
    EXPECT_EQ(tb.at(2).Id, 240);
    EXPECT_DOUBLE_EQ(tb.at(2).KwotaBiezaca, 1300);
    EXPECT_DOUBLE_EQ(tb.at(2).KwotaPoprzednia, 1000);
    EXPECT_EQ(tb.at(61).NumerRodzica, 60);
    const TZxESFDrzewo& rzis = *dane->GetDrzewoRZiS();
    ASSERT_EQ(rzis.size(), 3u);
    EXPECT_DOUBLE_EQ(rzis.at(3).KwotaBiezaca, 300);
    EXPECT_FALSE(rzis.at(2).Sumowana);
    EXPECT_EQ(dane->GetRodzajTB(), 4);
    EXPECT_EQ(dane->GetRodzajRZiS(), 11);

    // With the stored statement chosen, the P&L takes the stored amounts.
    exec(rok(), QStringLiteral("update R00022QZ set SUMNAR = 777, SUMPOP = 7 where ID = 423"));
    dane->SetZapamietany(true);
    // An explicit reload is needed to pick up the switch and the changed row. The checks then
    // fetch the trees again and do not use the references taken before it.
    dane->Load();
    EXPECT_DOUBLE_EQ(dane->GetDrzewoRZiS()->at(3).KwotaBiezaca, 777);
    EXPECT_DOUBLE_EQ(dane->GetDrzewoRZiS()->at(3).KwotaPoprzednia, 7);
    EXPECT_DOUBLE_EQ(dane->GetDrzewoTB()->at(2).KwotaBiezaca, 1300);

    zotest::TempDir dir;
    TZxESF esf(dane, dane);
    // The export has its own period, set here to the one the data was loaded for.
    esf.Parametry.DataOd = d(2024, 1, 1);
    esf.Parametry.DataDo = d(2024, 12, 31);
    esf.Parametry.Plik = dir.path() + QStringLiteral("/sprawozdanie.zip");
    const TESFWynik w = esf.Eksportuj();
    ASSERT_TRUE(w.Ok) << w.Blad.toStdString();
    EXPECT_TRUE(QFile::exists(w.Plik));
}

} // namespace
