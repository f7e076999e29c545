// The balance sheet: sums by side and sign, the opening balance in the previous
// column, the net result on the version's positions, and on a generated year the
// invariant that assets equal liabilities when every account is assigned.
#include "StatementsFixture.h"
#include "ledger/DefBilans.h"
#include "support/ProgressRecorder.h"

#include <random>

using namespace zotest;

namespace {

TEST_F(StatementsTest, SmallYearSumsBySideWithTheResultAndTheOpeningBalance)
{
    smallBook();
    {
        // From the year's first day: the previous column is the opening balance, no result in it.
        auto b = bilans(okres());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Kwoty(240), (TWynikFinansowy{300, 1000, 1300}));
        EXPECT_EQ(b->Kwoty(239), (TWynikFinansowy{300, 1000, 1300}));
        EXPECT_EQ(b->Kwoty(301), (TWynikFinansowy{0, 1000, 1000}));
        EXPECT_EQ(b->Wynik(), (TWynikFinansowy{300, 0, 300}));
        EXPECT_EQ(b->Kwoty(337), (TWynikFinansowy{300, 0, 300}));
        EXPECT_EQ(b->Kwoty(300), (TWynikFinansowy{300, 1000, 1300}));
        EXPECT_EQ(b->Kwoty(100), TWynikFinansowy{}) << "version 4 is not in force";
        const TSumaBilansowa s = b->SumaBilansowa();
        EXPECT_EQ(s.AktywaNar, s.PasywaNar);
        EXPECT_EQ(s.AktywaPop, 1000);
        EXPECT_TRUE(b->Uwagi().isEmpty()) << b->Uwagi().join(u'\n').toStdString();
        EXPECT_FALSE(b->Rachunek()) << "released";
    }
    {
        // A later start: the previous column takes the turnovers before it and their result.
        auto b = bilans(okres(d(2024, 7, 1)), false);
        ASSERT_TRUE(b);
        // The cash's period balance lies on Ma: its Wn assignment takes none of it.
        EXPECT_EQ(b->Kwoty(240), (TWynikFinansowy{0, 1500, 1300}));
        EXPECT_EQ(b->Uwagi(),
                  QStringList{QStringLiteral("Saldo Ma konta 100 nie jest ujęte w żadnej pozycji.")});
        EXPECT_EQ(b->Wynik(), (TWynikFinansowy{-200, 500, 300}));
        EXPECT_EQ(b->Kwoty(300), (TWynikFinansowy{-200, 1500, 1300}));
        ASSERT_TRUE(b->Rachunek()) << "kept for the electronic statement";
        EXPECT_EQ(b->Rachunek()->Kwoty(423), (TWynikFinansowy{-200, 500, 300}));
    }
}

TEST_F(StatementsTest, TheBalanceSheetSumsUnderItsProgressBoxOneStepPerAssignment)
{
    smallBook();
    const qint64 assignments = count(rok(), QStringLiteral("select count(*) from R00002QZ"));
    ProgressRecorder progress;
    ASSERT_TRUE(bilans(okres()));
    const ProgressRecorder::Box box = progress.box(QStringLiteral("Obliczanie Tabeli Bilansu"));
    EXPECT_EQ(box.info, QStringLiteral("Sumowanie kwot sald"));
    EXPECT_EQ(box.max, assignments);
    EXPECT_EQ(box.steps.size(), assignments);
    EXPECT_TRUE(box.finished);
}

TEST_F(StatementsTest, NoAssignmentsForTheVersionRefusesWithTheTwoLines)
{
    smallBook();
    param(QStringLiteral("WERSJA_TB"), QStringLiteral("2"));
    dialogs.answer(mrOk);
    TOkresZestawienia o = okres();
    EXPECT_FALSE(CreateBilans(o, false, true, true));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              QStringLiteral("Nie dokonano przypisań kont do Tabeli Bilansu.\n\rPrzypisania definiuje się w "
                             "funkcji Kartoteki - Tabela Bilansu."));
}

TEST_F(StatementsTest, AnAccountCountedTwiceOrMissedIsNamedBeforeTheNumbers)
{
    smallBook();
    const int bank = addKonto(QStringLiteral("130"));
    post(d(2024, 5, 5), QStringLiteral("130"), QStringLiteral("801"), 50);
    bilansKonto(239, kasa, "W"); // 100 again, on the root above its position
    dialogs.answer(mrOk);
    TOkresZestawienia o = okres();
    auto b = CreateBilans(o, false, true, true);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Uwagi(),
              (QStringList{
                  QStringLiteral("Konto 100 jest ujęte więcej niż raz po stronie Wn (przypisane jest też "
                                 "konto 100)."),
                  QStringLiteral("Saldo Wn konta 130 nie jest ujęte w żadnej pozycji."),
              }));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(QStringLiteral("konta 130")));
    Q_UNUSED(bank);
}

// Sides and signs by Typ on plain data: a Wn assignment adds on assets and
// subtracts on liabilities, an Ma one the reverse; the other side's balance is lost.
TEST(BilansSums, SignsFollowThePositionsTyp)
{
    TarrSumyBil sumy(5);
    sumy[1] = {-1, QLatin1Char('A'), 0, 0, 0, 3, true};
    sumy[2] = {1, QLatin1Char('A'), 0, 0, 0, 3, true};
    sumy[3] = {-1, QLatin1Char('P'), 0, 0, 0, 3, true};
    sumy[4] = {3, QLatin1Char('P'), 0, 0, 0, 3, true};
    TSaldaKont salda;
    salda[10] = {10.005, 0, 1, 0, 20, 0, 5, 0}; // Wn balances
    salda[11] = {0, 7, 0, 2, 0, 9, 0, 4};       // Ma balances
    const std::vector<TPrzypisanie> p = {
        {2, 10, QLatin1Char('W')}, {2, 11, QLatin1Char('M')}, {4, 10, QLatin1Char('W')},
        {4, 11, QLatin1Char('M')}, {4, 99, QLatin1Char('M')}, {2, 11, QLatin1Char('W')},
    };
    SumPrzypisaniaBilansu(sumy, 3, p, salda);
    EXPECT_DOUBLE_EQ(sumy[2].KwotaOkr, 10.01 - 7);
    EXPECT_DOUBLE_EQ(sumy[2].KwotaPop, 1 + 5 - 2 - 4);
    EXPECT_DOUBLE_EQ(sumy[2].KwotaNar, 20 - 9);
    EXPECT_DOUBLE_EQ(sumy[1].KwotaNar, 11);
    EXPECT_DOUBLE_EQ(sumy[4].KwotaOkr, -10.01 + 7);
    EXPECT_DOUBLE_EQ(sumy[4].KwotaNar, -20 + 9);
    EXPECT_DOUBLE_EQ(sumy[3].KwotaPop, -1 - 5 + 2 + 4);
}

// The result positions of each version: a profit and a loss go separately, a
// single position takes the signed amount.
TEST(BilansSums, TheResultGoesToTheVersionsPositions)
{
    const struct
    {
        int wersja, zysk, strata;
    } cases[] = {{0, 60, 61},   {7, 60, 61},   {1, 168, 168},    {2, 227, 228},
                 {3, 337, 337}, {4, 402, 402}, {0x104, 402, 402}};
    for (const auto& c : cases) {
        TarrSumyBil sumy(410);
        sumy[1] = {-1, QLatin1Char('P'), 0, 0, 0, c.wersja & 0xFF, true};
        sumy[size_t(c.zysk)] = {1, QLatin1Char('P'), 0, 0, 0, c.wersja & 0xFF, true};
        sumy[size_t(c.strata)] = {1, QLatin1Char('P'), 0, 0, 0, c.wersja & 0xFF, true};
        AddWynikBilansu(sumy, c.wersja, {10, 4, -3}, false);
        EXPECT_EQ(sumy[size_t(c.zysk)].KwotaOkr, 10) << c.wersja;
        EXPECT_EQ(sumy[size_t(c.zysk)].KwotaPop, 0) << "no previous result from the year's start";
        EXPECT_EQ(sumy[size_t(c.strata)].KwotaNar, -3) << c.wersja;
        EXPECT_EQ(sumy[1].KwotaOkr, 10);
        EXPECT_EQ(sumy[1].KwotaNar, -3);
        AddWynikBilansu(sumy, c.wersja, {0, -4, 0}, true);
        EXPECT_EQ(sumy[size_t(c.strata)].KwotaPop, -4) << c.wersja;
    }
    // A chain that loops or leaves the array ends.
    TarrSumyBil loop(3);
    loop[1] = {2, QLatin1Char('A'), 0, 0, 0, 0, true};
    loop[2] = {1, QLatin1Char('A'), 0, 0, 0, 0, true};
    SumPrzypisaniaBilansu(loop, 0, {{1, 1, QLatin1Char('W')}, {7, 1, QLatin1Char('W')}},
                          {{1, {1, 0, 0, 0, 0, 0, 0, 0}}});
    AddWynikBilansu(loop, 0, {1, 1, 1}, true);
}

// A generated year: every leaf balance account assigned on both sides (Wn to an
// asset, Ma to a liability) and every result account to the P&L: the two sides
// balance in each column.
TEST_F(StatementsTest, GeneratedYearBalancesWhenEveryAccountIsAssigned)
{
    std::mt19937 rng(20241);
    param(QStringLiteral("WERSJA_TB"), QStringLiteral("3"));
    param(QStringLiteral("RACHWYNPODATK"), QStringLiteral("9"));
    param(QStringLiteral("BILANS_ZATW"), QStringLiteral("T"));
    bilansPoz(239, -1, "A", 3, 1, 1);
    bilansPoz(240, 239, "A", 3, 2, 2);
    bilansPoz(241, 239, "A", 3, 3, 2);
    bilansPoz(300, -1, "P", 3, 60, 1);
    bilansPoz(301, 300, "P", 3, 61, 2);
    bilansPoz(337, 300, "P", 3, 70, 2);
    rachPoz(374, -1, 9, -1, 1, 1);
    rachPoz(375, -1, 9, -1, 1, 2);
    rachPoz(423, -1, 9, 0, 0, 3, QStringLiteral("374+375"), "N");
    QStringList numbers;
    for (int s = 0; s < 6; ++s) {
        const QString synt = QString::number(100 + s * 10);
        const int id = addKonto(synt);
        if (s % 2) {
            for (int a = 1; a <= 3; ++a) {
                const QString n = synt + QLatin1Char('-') + QString::number(a);
                const int sub = addKonto(n);
                numbers << n;
                bilansKonto(s < 3 ? 240 : 241, sub, "W");
                bilansKonto(301, sub, "M");
                addBO(sub, a * 10.5, 0);
            }
        } else {
            numbers << synt;
            bilansKonto(241, id, "W");
            bilansKonto(301, id, "M");
            addBO(id, 0, 63); // the opening balance balances: 3 x 63 on each side
        }
    }
    for (int r = 0; r < 4; ++r) {
        const QString n = QString::number(400 + r);
        const int id = addKonto(n, QStringLiteral("W"));
        numbers << n;
        rachKonto(r % 2 ? 374 : 375, id, "W");
        rachKonto(r % 2 ? 374 : 375, id, "M");
    }
    std::uniform_int_distribution<int> pick(0, int(numbers.size()) - 1), day(1, 366), cents(1, 500000);
    for (int i = 0; i < 400; ++i) {
        const QString wn = numbers[pick(rng)], ma = numbers[pick(rng)];
        post(QDate(2024, 1, 1).addDays(day(rng) - 1), wn, ma, cents(rng) / 100.0);
    }
    for (const TOkresZestawienia& o : {okres(), okres(d(2024, 4, 1), d(2024, 9, 30))}) {
        auto b = bilans(o);
        ASSERT_TRUE(b);
        const TSumaBilansowa s = b->SumaBilansowa();
        EXPECT_NEAR(s.AktywaOkr, s.PasywaOkr, 0.005);
        EXPECT_NEAR(s.AktywaPop, s.PasywaPop, 0.005);
        EXPECT_NEAR(s.AktywaNar, s.PasywaNar, 0.005);
        EXPECT_NE(s.AktywaNar, 0);
        EXPECT_TRUE(b->Uwagi().isEmpty()) << b->Uwagi().join(u'\n').toStdString();
    }
}

} // namespace
