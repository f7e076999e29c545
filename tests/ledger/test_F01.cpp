/*
 * Tests the formulas of the F01 report from entry to result. CheckF01Formula judges a formula
 * without data, and the default sets must pass that same check. TF01Obliczenie then evaluates rows
 * against a TF01Dane, leaving one value per position in Wartosci and report lines in Bledy. The
 * evaluation tests fill TF01Dane by hand, while the table tests load it from, or write the
 * defaults to, the databases of the documents fixture.
 */
#include "DocumentsFixture.h"
#include "StatementsFixture.h"
#include "app/DMFirm.h"
#include "ledger/F01.h"
#include "platform/calc/MEParser.h"

#include <gtest/gtest.h>

using zotest::DocumentsTest;

namespace {

// One formula with its expected verdict. The position is a zero-based offset and is compared only
// when a fault is expected.
struct CheckCase
{
    const char* formula;
    int32_t code; // 0: accepted
    int32_t pos;
};

TEST(F01Check, FindsTheFirstFaultWithItsCodeAndPlace)
{
    // In these rows 100 is an argument of the wrong type, 101 a fraction where a whole number is
    // needed, 102 too few arguments and 103 too many; 13003 is a bad side and 13004 a bad period.
    // The position is where the faulty call or operator starts: in "2+poz(2,5)" it is 2. For
    // unfinished text it is the last character, so "saldo('201", ten characters long, gives 9.
    const CheckCase cases[] = {
        {"poz(4)+poz(6)", 0, 0},
        {"1/poz(3)", 0, 0}, // functions give 1 while checking
        {"zaokr(saldo('201*';'wn';'n')/1000; 1)", 0, 0},
        {"vat7(20)+vat7(20;3)", 0, 0},
        {"tb(38;'p')+rw(3;'N')", 0, 0},
        {"1/0", 7, 1},
        {"saldo('201';'wn';'x')", 13004, 0},
        {"saldo('201';'w';'n')", 13003, 0},
        {"saldo(201;'wn';'n')", 100, 0},
        {"saldo(201;'w';'x')", 100, 0}, // side and period not after a wrong type
        {"2+poz(2,5)", 101, 2},
        {"min(1;2;3)", 103, 0},
        {"max(1)", 102, 0},
        {"poz('a')", 100, 0},
        {"vat7(1;2;3)", 103, 0},
        {"vat7(1,5)", 101, 0},
        {"tb(1,5;'x')", 13004, 0}, // the last rule that fails gives the code
        {"tb(1;2)", 100, 0},
        {"rw(1;'q')", 13004, 0},
        {"foo(1)", 5, 0},
        {"(1+2", 2, 3},
        {"saldo('201", 6, 9},
    };
    for (const CheckCase& c : cases) {
        const TF01Check r = CheckF01Formula(QString::fromUtf8(c.formula));
        EXPECT_EQ(r.Ok, c.code == 0) << c.formula;
        EXPECT_EQ(r.Code, c.code) << c.formula;
        if (c.code != 0) {
            EXPECT_EQ(r.Pos, c.pos) << c.formula;
            EXPECT_FALSE(F01ErrorMessage(r.Code).isEmpty()) << c.formula;
        }
    }
}

TEST(F01Check, AnEmptyFormulaIsNotSavedAndTellsNothing)
{
    // Code 0 alone does not mean acceptance: an empty formula has it too, with Ok false. Callers
    // must test Ok and have no message to show here.
    const TF01Check r = CheckF01Formula(QString());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Code, 0);
}

TEST(F01Check, EveryDefaultFormulaPassesTheCheck)
{
    for (int wariant : {5, 6})
        for (const QString& f : F01DefaultFormulas(wariant))
            EXPECT_TRUE(CheckF01Formula(f).Ok) << f.toStdString();
}

TEST(F01Defaults, TheTwoSetsCoverTheSamePositionsAndDifferWhereTheyShould)
{
    // Variant 1 has no defaults, and F01WariantDomyslnych gives 1 for text it does not know, so
    // unknown text leads to an empty set.
    EXPECT_TRUE(F01DefaultFormulas(1).isEmpty());
    const auto a = F01DefaultFormulas(6), b = F01DefaultFormulas(5);
    EXPECT_EQ(a.keys(), b.keys());
    QList<int32_t> without;
    // Collects the positions that have no default; WriteF01Formulas empties these, as the table
    // test below shows.
    for (int id = 1; id <= kF01MaxId; ++id)
        if (!a.contains(id)) without << id;
    EXPECT_EQ(without, (QList<int32_t>{1, 2, 61, 71, 72, 73, 112, 130, 138, 139, 172, 173, 174, 175, 176}));
    // The sets can differ in source as well as in line number: position 6 reads the statement in
    // variant 6, but a placeholder account in variant 5 that the user has to replace.
    EXPECT_EQ(a[6], QStringLiteral("zaokr(rw(4;'n')/1000; 1)"));
    EXPECT_EQ(b[6], QStringLiteral("zaokr(saldo('###-####-###';'ma';'n')/1000; 1)"));
    EXPECT_EQ(a[58], QStringLiteral("zaokr(rw(47;'n')/1000; 1)"));
    EXPECT_EQ(b[58], QStringLiteral("zaokr(rw(42;'n')/1000; 1)"));
    EXPECT_EQ(a[87], QStringLiteral("zaokr(tb(45;'n')/1000;1)"));
    EXPECT_EQ(a[107], QStringLiteral("zaokr(tb(74;'n')/1000;1)"));
    EXPECT_EQ(a[129], QStringLiteral("zaokr(tb(120;'n')/1000;1)"));
    EXPECT_EQ(a[132], QStringLiteral("zaokr((vat7(59)-vat7(39))/1000;1)"));
    EXPECT_EQ(a[171], QStringLiteral("zaokr(obroty('###-####-###';'wn';'n')/1000; 1)"));
    EXPECT_EQ(F01WariantDomyslnych(QStringLiteral("x")), 1);
    EXPECT_EQ(F01WariantDomyslnych(QStringLiteral("6")), 6);
}

// ---- evaluation on plain data ----------------------------------------------------------

class F01Eval : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three balances agree: 40 for 'o' plus 60.5 for 'p' gives 100.5 for 'n'.
        TF01Konto k201;
        k201.Numer = QStringLiteral("201");
        k201.SaldoNarWn = 100.5;
        k201.SaldoWn = 40;
        k201.SaldoPopWn = 60.5;
        k201.ObrotyNarWn = 300;
        k201.ObrotyWn = 120;
        // An exact copy under a sub-account number, so a mask that takes in both doubles the
        // result.
        TF01Konto k2011 = k201;
        k2011.Numer = QStringLiteral("201-1");
        TF01Konto k700;
        k700.Numer = QStringLiteral("700");
        k700.SaldoNarMa = 1234.56;
        // No turnover is set for 'p'; it is derived as 2000 - 500 = 1500.
        k700.ObrotyNarMa = 2000;
        k700.ObrotyMa = 500;
        dane.Konta = {k201, k2011, k700};
        TF01Vat7Tabela& v = dane.Vat7[0];
        v.Tabela = QStringLiteral("F00005QZ");
        // Only fields listed here can be read. POZ_21 is absent and so gives the error tested
        // below.
        v.PolaLiczbowe = {QStringLiteral("POZ_20"), QStringLiteral("POZ_32")};
        v.Wiersze = {{{QStringLiteral("POZ_20"), 1000.004}}, {{QStringLiteral("POZ_20"), 500}}};
        dane.Bilans = [](int32_t lp, TF01Kwoty& k) {
            if (lp == 38) k = {10, 20, 30};
            return lp == 38 ? 1 : lp == 39 ? 2 : 0;
        };
        dane.Rachunek = [](int32_t poz, TF01Kwoty& k) {
            if (poz == 3) k = {7000, 3000, 6000};
            return poz == 3 ? 1 : 0;
        };
    }

    // One formula at position 1; its value and the error lines.
    double value(const QString& formula)
    {
        // A new calculation for each call, so bledy holds the lines of this formula alone.
        TF01Obliczenie o(dane);
        o.Oblicz({{1, 1, QString(), formula, QString()}});
        bledy = o.Bledy;
        return o.Wartosci[1];
    }

    TF01Dane dane;
    QStringList bledy;
};

TEST_F(F01Eval, EachFunctionReadsItsSource)
{
    // Zaokr rounds to a multiple of its second argument, with halves away from zero: 1500 gives
    // 2000 and -1500 gives -2000. The final value keeps one decimal, so 1234.56 becomes 1234.6 and
    // the VAT sum 1500.004 becomes 1500. Side and period letters ignore case, and "?" in an
    // account matches one character.
    const struct
    {
        const char* formula;
        double expected;
    } cases[] = {
        {"min(3;-2)", -2},
        {"max(3;-2)", 3},
        {"zaokr(1499;1000)", 1000},
        {"zaokr(1500;1000)", 2000},
        {"zaokr(-1500;1000)", -2000},
        {"saldo('201*';'wn';'n')", 201}, // the account and its sub-account both count
        {"saldo('201';'WN';'o')", 40},
        {"saldo('201';'wn';'p')", 60.5},
        {"saldo('7?0';'ma';'n')", 1234.6}, // one decimal is kept
        {"saldo('201';'ma';'n')", 0},
        {"saldo('###-####-###';'wn';'n')", 0},
        {"obroty('700';'ma';'n')", 2000},
        {"obroty('700';'ma';'o')", 500},
        {"obroty('700';'ma';'p')", 1500},
        {"vat7(20)", 1500},
        {"vat7(20;9)", 0}, // a version without a table
        {"tb(38;'n')", 10},
        {"tb(38;'o')", 20},
        {"tb(38;'P')", 30},
        {"rw(3;'n')+rw(3;'o')+rw(3;'p')", 16000},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(value(QString::fromUtf8(c.formula)), c.expected) << c.formula;
}

TEST_F(F01Eval, ErrorsOfThePositionsAddReportLinesAndLeaveTheValue)
{
    // The error voids the whole position, so the result is 0 and not the 1 of the first term. The
    // reported place counts from one: vat7 starts at the third character.
    EXPECT_EQ(value(QStringLiteral("1+vat7(21)")), 0);
    EXPECT_EQ(bledy, QStringList{QStringLiteral("Pozycja: 1 miejsce 3 : Niewłaściwy parametr w funkcji VAT7. "
                                                "Pozycja o podanym numerze nie istnieje lub nie jest typu "
                                                "liczbowego.")});
    value(QStringLiteral("tb(39;'n')"));
    EXPECT_EQ(bledy,
              QStringList{QStringLiteral(
                  "Pozycja: 1 miejsce 1 : Niewłaściwy parametr w funkcji TB. Pozycja o podanym numerze "
                  "nie istnieje.")});
    value(QStringLiteral("rw(4;'n')"));
    ASSERT_EQ(bledy.size(), 1);
    EXPECT_TRUE(bledy[0].contains(QStringLiteral("funkcji RW.")));
    // Other faults of a position give no line; the odd arguments no crash.
    for (const char* f : {"obroty('700';'ma';'x')", "poz(0)", "poz(177)", "zaokr(5;0)",
                          "saldo('[201';'wn';'n')", "tb(38;'x')", "rw(3)"}) {
        // A zero rounding step and an unclosed bracket in a mask must end quietly as 0.
        EXPECT_EQ(value(QString::fromUtf8(f)), 0) << f;
        EXPECT_TRUE(bledy.isEmpty()) << f;
    }
}

TEST_F(F01Eval, WithoutStatementsTbAndRwGiveZero)
{
    // Missing statements differ from a missing line: tb and rw then give 0 without an error, and
    // the formula carries on to 0 + 0 + 1.
    dane.Bilans = nullptr;
    dane.Rachunek = nullptr;
    EXPECT_EQ(value(QStringLiteral("tb(38;'n')+rw(3;'n')+1")), 1);
    EXPECT_TRUE(bledy.isEmpty());
}

TEST_F(F01Eval, ThreePassesGiveLaterPositionsTheirFinalValue)
{
    // 3 = 4 + 5 and 10 = 11, so that 25 = MAX(0; 3 - 10) depends on sums of sums;
    // 2 uses 25 (a later position) and only the backward pass gets it right.
    std::vector<TF01Pozycja> rows = {
        {1, std::nullopt, QString(), QString(), QStringLiteral("G")},
        {2, 2, QString(), QStringLiteral("poz(25)*2"), QString()},
        {3, 3, QString(), QStringLiteral("poz(4)+poz(5)"), QString()},
        {4, 4, QString(), QStringLiteral("saldo('201';'wn';'n')"), QString()},
        {5, 5, QString(), QStringLiteral("100"), QString()},
        {10, 10, QString(), QStringLiteral("poz(11)"), QString()},
        {11, 11, QString(), QStringLiteral("50,26"), QString()},
        {25, 25, QString(), QStringLiteral("MAX(0;poz(3)-poz(10))"), QString()},
        {26, 26, QString(), QStringLiteral("MIN(0;poz(3)-poz(10))"), QString()},
        {27, 27, QString(), QStringLiteral("1/0"), QString()},
    };
    // Position 2 needs 25, which needs 3 and 10, which need 4, 5 and 11. A single pass in row
    // order would leave 2 at 0.
    TF01Obliczenie o(dane);
    o.Oblicz(rows);
    EXPECT_DOUBLE_EQ(o.Wartosci[3], 200.5);
    EXPECT_DOUBLE_EQ(o.Wartosci[11], 50.3);
    // Position 10 picks up the rounded 50.3, not 50.26, so 25 is 200.5 - 50.3 = 150.2 and 2 is
    // twice that.
    EXPECT_DOUBLE_EQ(o.Wartosci[10], 50.3);
    EXPECT_DOUBLE_EQ(o.Wartosci[25], 150.2);
    EXPECT_DOUBLE_EQ(o.Wartosci[26], 0);
    EXPECT_DOUBLE_EQ(o.Wartosci[2], 300.4);
    // A division by zero leaves 0 and does not stop the other rows.
    EXPECT_DOUBLE_EQ(o.Wartosci[27], 0);
    EXPECT_DOUBLE_EQ(o.Wartosci[1], 0);
}

TEST(F01Period, QuarterAndYearOfTheRange)
{
    // The quarter is that of the end date, and only for a range starting on 1 January: up to 30
    // June gives 2. A range from April keeps its year but has quarter 0, and one that crosses the
    // new year has neither.
    const struct
    {
        QDate od, to;
        int rok, kwartal;
    } cases[] = {
        {QDate(2024, 1, 1), QDate(2024, 6, 30), 2024, 2},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), 2024, 4},
        {QDate(2024, 4, 1), QDate(2024, 6, 30), 2024, 0},
        {QDate(2024, 7, 1), QDate(2025, 3, 31), 0, 0},
    };
    for (const auto& c : cases) {
        const TF01Okres o = F01Okres(c.od, c.to);
        EXPECT_EQ(o.RokRaportu, c.rok);
        EXPECT_EQ(o.Kwartal, c.kwartal);
    }
}

// ---- the tables ----------------------------------------------------------------------

class F01Tables : public DocumentsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line already works on rok().
        DocumentsTest::SetUp();
        zotest::emptyStatementLayouts(rok());
    }
};

TEST_F(F01Tables, DefaultsReplaceEveryFormulaAndEmptyTheOthers)
{
    // Of these positions only 3 has a default formula; the other three must lose the old text.
    for (int id : {1, 3, 61, 176})
        exec(rok(),
             QStringLiteral(
                 "insert into R00035QZ (ID, NAZWA, NUMER, FORMULA, TYP) values (?, 'x', ?, 'stare', '')"),
             {id, id});
    WriteF01Formulas(rok(), F01DefaultFormulas(6));
    const auto rows = LoadF01Pozycje(rok());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Formula, QString());
    EXPECT_EQ(rows[1].Formula, QStringLiteral("poz(4)+poz(6)+poz(7)+poz(8)"));
    EXPECT_EQ(rows[2].Formula, QString());
    EXPECT_EQ(rows[3].Formula, QString());
}

TEST_F(F01Tables, Vat7ReadsTheMonthsOfTheRangeOnly)
{
    db::Database& firm = DMF->dbFirm;
    for (int m : {1, 2, 3, 5})
        exec(firm, QStringLiteral("insert into F00005QZ (ROK_ID, MIESIAC_ID, POZ_20) values (2024, ?, ?)"),
             {m, m * 100});
    TF01Dane dane;
    // January to March gives 100 + 200 + 300 = 600; the May row lies outside the range.
    EXPECT_EQ(LoadF01Vat7(firm, QDate(2024, 1, 1), QDate(2024, 3, 31), dane), 3);
    TF01Obliczenie o(dane);
    o.Oblicz({{1, 1, QString(), QStringLiteral("vat7(20)"), QString()},
              {2, 2, QString(), QStringLiteral("vat7(67)"), QString()},     // kept as text: blank is 0
              {3, 3, QString(), QStringLiteral("vat7(99;1)"), QString()}}); // a position its table lacks
    EXPECT_EQ(o.Wartosci[1], 600);
    EXPECT_EQ(o.Wartosci[2], 0);
    EXPECT_EQ(o.Bledy.size(), 1);
    // Fewer declarations than months.
    EXPECT_LT(LoadF01Vat7(firm, QDate(2024, 1, 1), QDate(2024, 6, 30), dane), 6);
}

} // namespace
