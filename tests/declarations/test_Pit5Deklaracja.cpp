/*
 * Feeds hand-computed amounts to the PIT-5 and PIT-5L calculations and checks how the results
 * round, cap and carry over. The pure calculations share one pattern: input positions are set in a
 * fresh amounts struct, a recalculate call rewrites the derived positions in place, and those are
 * read back. The remaining tests cover the choice of the next period, the deletion of a stored
 * declaration against a real database built by a fixture, and the form set picked for printing by
 * year and kind.
 */
#include "FirmLocationFixture.h"
#include "declarations/Pit5Deklaracja.h"
#include "declarations/Pit5LDeklaracja.h"

#include <gtest/gtest.h>

namespace {

// Two brackets of a year: 18% up to 85 528 less 556.02, 32% above plus 14 839.02.
const std::vector<TStawkaSkali> kSkala = {{0, 85528, 18, -556.02}, {85528, 1e12, 32, 14839.02}};

} // namespace

TEST(Pit5Recalculate, BaseWithAmountsThatIncreaseIt)
{
    struct Case
    {
        // P44 is P42 plus P43 less the loss P22, never below zero and in whole units: 3000 - 5000
        // gives 0, 500 - 200 gives 300, and 1000.40 + 300 = 1300.40 gives 1300.
        double p22, p42source, p43, p44;
    } cases[] = {{5000, 0, 3000, 0}, {200, 0, 500, 300}, {0, 1000.40, 300, 1300}};
    for (const Case& c : cases) {
        TPit5Kwoty k;
        // P22 is the business loss, P42 follows from the income of the month.
        k.P[69] = c.p42source;
        k.P[70] = c.p22;
        k.P[43] = c.p43;
        Pit5Recalculate(k, 0, 0, kSkala, nullptr);
        EXPECT_EQ(k.P[22], c.p22);
        EXPECT_DOUBLE_EQ(k.P[42], c.p42source);
        EXPECT_EQ(k.P[44], c.p44) << c.p22 << " " << c.p43;
    }
}

TEST(Pit5Recalculate, ScaleBracketAtItsThresholds)
{
    // The lower threshold is exclusive, so a base of 0 falls in no bracket. The result points into
    // the vector passed in, which is why the next checks compare addresses.
    EXPECT_EQ(FindStawkaSkali(kSkala, 0), nullptr);
    EXPECT_EQ(FindStawkaSkali(kSkala, 85528), &kSkala[0]); // the upper threshold belongs to the lower bracket
    EXPECT_EQ(FindStawkaSkali(kSkala, 85529), &kSkala[1]);
    struct Case
    {
        // 10000 * 18% - 556.02 = 1243.98. The upper bracket taxes only the excess over its
        // threshold: 1 * 32% + 14839.02 = 14839.34. For 3000 the reduction exceeds the 540 of tax,
        // and the result stops at 0 instead of -16.02.
        double base, tax;
    } cases[] = {{10000, 1243.98}, {85528, 14839.02}, {85529, 14839.34}, {3000, 0}};
    for (const Case& c : cases) {
        TPit5Kwoty k;
        k.P[69] = c.base;
        EXPECT_TRUE(Pit5Recalculate(k, 0, 0, kSkala, nullptr));
        EXPECT_DOUBLE_EQ(k.P[45], c.tax) << c.base;
    }
}

TEST(Pit5Recalculate, NoBracketLeavesTheTaxAtZero)
{
    TPit5Kwoty k;
    k.P[69] = 1000;
    // The return value tells a positive base without a bracket from a tax that is really zero; P45
    // is 0 in both cases.
    EXPECT_FALSE(Pit5Recalculate(k, 0, 0, {}, nullptr));
    EXPECT_EQ(k.P[45], 0);
    TPit5Kwoty zero;
    EXPECT_TRUE(Pit5Recalculate(zero, 0, 0, {}, nullptr)); // no base: the scale is not looked at
}

TEST(Pit5Recalculate, AdvancesAndTheirLimitation)
{
    TPit5Kwoty poprzednia;
    poprzednia.P[58] = 10;
    poprzednia.P[59] = 20;
    TPit5Kwoty k;
    k.P[69] = 20000; // base 20 001 with the correction, tax 3 044.16
    k.P[52] = 1000;
    k.P[57] = 500;
    k.P[59] = 9999; // typed above everything
    k.P[19] = 1;    // replaced, the correction is kept apart
    // The correction of 0.5 is added to the income, and 20000.5 rounds up to the base of 20001.
    Pit5Recalculate(k, 0.5, 0, kSkala, &poprzednia);
    EXPECT_DOUBLE_EQ(k.P[19], 20000.5);
    // 3044.16 less the 1000 in P52, rounded to whole units.
    EXPECT_EQ(k.P[53], 2044);
    EXPECT_EQ(k.P[54], 3044);
    // The previous month's P58 and P59 added together, 10 + 20.
    EXPECT_EQ(k.P[58], 30);
    EXPECT_EQ(k.P[59], 470); // P57 - P58
    // P53 less the capped P59: 2044 - 470.
    EXPECT_EQ(k.P[60], 1574);
    EXPECT_EQ(k.P[62], 1574);
    // January: nothing carried, nothing realised before.
    TPit5Kwoty styczen = k;
    // The copy still holds P58 = 30 from the first calculation, so the zero below shows that a
    // null previous month resets the position.
    Pit5Recalculate(styczen, 0, 0, kSkala, nullptr);
    EXPECT_EQ(styczen.P[58], 0);
}

TEST(Pit5Recalculate, AnnexRowsAndTotalsEnterTheDeclaration)
{
    TPit5Kwoty k;
    k.A[14] = 300;
    k.A[15] = 100;
    k.A[23] = 50;
    k.A[24] = 80;
    k.A[70] = 40; // letting on the annex
    Pit5Recalculate(k, 0, 0, kSkala, nullptr);
    // Each annex row yields either an income or a loss: 300 - 100 = 200 here, while 50 - 80 puts
    // 30 in the loss position. Incomes and losses are then totalled separately, not netted.
    EXPECT_EQ(k.A[16], 200);
    EXPECT_EQ(k.A[26], 30);
    EXPECT_EQ(k.A[63], 350);
    EXPECT_EQ(k.A[65], 200);
    EXPECT_EQ(k.A[66], 30);
    EXPECT_EQ(k.P[19], 350);
    EXPECT_EQ(k.P[20], 180);
    EXPECT_EQ(k.P[23], 40);
    // Agrees with 350 - 180 from the annex plus the 40 from letting.
    EXPECT_EQ(k.P[29], 210);
}

TEST(Pit5LRecalculate, EditionsRoundTheAdvanceDifferently)
{
    struct Case
    {
        bool whole;
        // The 19% tax on 1234 is 234.46. It rounds to 234.5 with one decimal place or to 234 in
        // whole units; only P32 and P33 depend on the flag.
        double p32, p33;
    } cases[] = {{false, 234.5, 234.5}, {true, 234, 234}};
    for (const Case& c : cases) {
        TPit5LKwoty k;
        k.P[48] = 1234;
        Pit5LRecalculate(k, 0, 0, c.whole);
        EXPECT_EQ(k.P[27], 1234);
        EXPECT_DOUBLE_EQ(k.P[28], 234.46);
        EXPECT_DOUBLE_EQ(k.P[30], 234.46);
        EXPECT_DOUBLE_EQ(k.P[32], c.p32);
        EXPECT_DOUBLE_EQ(k.P[33], c.p33);
    }
    EXPECT_EQ(Pit5LEdycja(2005), 2);
    EXPECT_EQ(Pit5LEdycja(2006), 3);
}

TEST(Pit5LRecalculate, DeductionsCutToTheIncome)
{
    TPit5LKwoty k;
    k.P[48] = 1000;
    k.P[23] = 700;
    k.P[24] = 500;
    k.P[29] = 9999;
    Pit5LRecalculate(k, 0, 0, true);
    EXPECT_EQ(k.P[23], 700);
    // Deductions are taken in order of position: P23 uses 700 of the 1000, so P24 is cut from 500
    // to the 300 left.
    EXPECT_EQ(k.P[24], 300);
    EXPECT_EQ(k.P[25], 0);
    TPit5LKwoty strata;
    strata.P[48] = 100;
    strata.P[49] = 600;
    strata.P[26] = 200;
    Pit5LRecalculate(strata, 0, 0, true);
    // Costs of 600 against 100 leave a loss of 500, and the base stays at 0 despite the deduction
    // in P26.
    EXPECT_EQ(strata.P[22], 500);
    EXPECT_EQ(strata.P[27], 0);
    EXPECT_EQ(strata.P[28], 0);
    TPit5LKwoty zdrowotna;
    zdrowotna.P[48] = 1000;
    zdrowotna.P[29] = 9999;
    Pit5LRecalculate(zdrowotna, 0, 0, true);
    // Capped at the tax itself, 19% of 1000, so P30 ends at 0 and not below.
    EXPECT_DOUBLE_EQ(zdrowotna.P[29], 190);
    EXPECT_EQ(zdrowotna.P[30], 0);
}

TEST(PitLista, NextMonth)
{
    // With the first argument true, the period comes from the last two arguments. Otherwise it is
    // the month after the given last one, and December rolls over to January of the next year.
    const TPitOkres pierwszy = PitNowyOkres(true, 0, 0, 2024, 4);
    EXPECT_EQ(pierwszy.Rok * 100 + pierwszy.Miesiac, 202404);
    const TPitOkres styczen = PitNowyOkres(false, 2006, 12, 2006, 1);
    EXPECT_EQ(styczen.Rok * 100 + styczen.Miesiac, 200701);
    const TPitOkres czerwiec = PitNowyOkres(false, 2005, 5, 2005, 1);
    EXPECT_EQ(czerwiec.Rok * 100 + czerwiec.Miesiac, 200506);
}

namespace {

// Gives owner 1 two consecutive months, each with one annex row per declaration kind, so a
// deletion that reaches too far shows up in the counts.
class PitUsuwanie : public zotest::FirmLocationTest
{
protected:
    void SetUp() override
    {
        FirmLocationTest::SetUp();
        global = std::make_unique<db::Database>(QStringLiteral("dbGlobalPitTest"), QStringLiteral("ssnFirm"));
        global->setFolder(temp.sub(QStringLiteral("global")));
        global->open(true);
        // Creates the tables, so it has to precede the inserts.
        BringToCatalogue(*global, LocationKind::Global);
        for (int m : {11, 12}) {
            run(QStringLiteral(
                    "insert into D00019QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) values (1, 2024, ?, 14)"),
                m);
            for (int kind : {0, 1})
                run(QStringLiteral(
                        "insert into D00016QZ (IDWLASCICIELA, ROKID, MIESIACID, DEKLARACJA) values "
                        "(1, 2024, ?, %1)")
                        .arg(kind),
                    m);
        }
        // Another owner's newer month does not matter.
        run(QStringLiteral(
                "insert into D00019QZ (IDWLASCICIELA, ROKID, MIESIACID, WERSJA) values (2, 2025, ?, 14)"),
            1);
    }
    void TearDown() override
    {
        // Closed before the base teardown because the database lies in a folder under the base
        // fixture's temp.
        global.reset();
        FirmLocationTest::TearDown();
    }
    // The statement must hold exactly one placeholder, which takes the month.
    void run(const QString& sql, int m)
    {
        db::Statement st(global->connection(), sql);
        st.bindAll({m});
        st.exec();
    }
    QString annexes()
    {
        // The inner select fixes the order of the joined rows. Without coalesce a null kind would
        // make the whole item null, and group_concat would drop that row unnoticed.
        db::Statement st(global->connection(),
                         QStringLiteral("select group_concat(MIESIACID || '/' || "
                                        "coalesce(DEKLARACJA, ''), ' ') from (select * "
                                        "from D00016QZ order by MIESIACID, DEKLARACJA)"));
        return st.step() ? st.text(0) : QString();
    }
    int count(const QString& where)
    {
        db::Statement st(global->connection(),
                         QStringLiteral("select count(*) from D00019QZ where ") + where);
        // -1 cannot be mistaken for a real count.
        return st.step() ? int(st.int64(0)) : -1;
    }
    std::unique_ptr<db::Database> global;
};

} // namespace

TEST_F(PitUsuwanie, DeleteNewestRefusesAnyOtherMonth)
{
    // December is still stored, so November is refused and both rows remain.
    EXPECT_FALSE(PitDeleteDeklaracja(*global, false, 1, 2024, 11));
    EXPECT_EQ(count(QStringLiteral("IDWLASCICIELA = 1")), 2);
    EXPECT_TRUE(PitDeleteDeklaracja(*global, false, 1, 2024, 12));
    EXPECT_EQ(count(QStringLiteral("IDWLASCICIELA = 1")), 1);
    // The PIT-5L annex of the same month stays.
    EXPECT_EQ(annexes(), QStringLiteral("11/0 11/1 12/1"));
    EXPECT_EQ(count(QStringLiteral("IDWLASCICIELA = 2")), 1);
}

TEST(PitWydruk, FormSetsByYearAndKind)
{
    struct Case
    {
        int rok;
        bool pit5l;
        int set;
        const char *table, *field;
        bool annexRow;
        // -1 means the annex row is not told apart by kind; the 2004 and later cases expect 0 for
        // PIT-5 and 1 for PIT-5L. Table and field can stay the same while the set changes, as for
        // PIT-5L in 2004 and 2024.
        int kind;
    } cases[] = {
        {2000, false, 0, "D00003QZ", "", false, -1},
        {2001, true, 101, "D00014QZ", "", false, -1},
        {2002, false, 102, "D00015QZ", "POZ_128", true, -1},
        {2003, true, 103, "D00018QZ", "POZ_130", true, -1},
        {2004, false, 104, "D00017QZ", "POZ_130", true, 0},
        {2004, true, 106, "D00018QZ", "POZ_79", true, 1},
        {2005, false, 105, "D00019QZ", "POZ_146", true, 0},
        {2024, true, 107, "D00018QZ", "POZ_79", true, 1},
    };
    for (const Case& c : cases) {
        const TPitWydruk w = PitWydruk(c.rok, c.pit5l);
        EXPECT_EQ(w.Set, c.set) << c.rok << c.pit5l;
        EXPECT_EQ(w.Tabela, QLatin1String(c.table)) << c.rok << c.pit5l;
        EXPECT_EQ(w.PoleZalacznika, QLatin1String(c.field)) << c.rok;
        EXPECT_EQ(w.SzukajZalacznika, c.annexRow) << c.rok;
        EXPECT_EQ(w.Deklaracja, c.kind) << c.rok;
    }
}
