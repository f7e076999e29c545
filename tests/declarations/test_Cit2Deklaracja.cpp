/*
 * Checks the rules of the CIT-2 advance declaration from calculation to printing. The calculation
 * tests fill a TCit2Kwoty by position number, pass it to Cit2ObliczPozycje together with the
 * preceding declaration, or null for the first of the year, and read the results back from the
 * same object. The period tests cover the header dates, the question about unusual periods and the
 * choice of the next month. Those tests need no database; only the deletion test does, and its
 * fixture opens a year database holding two declarations. The last test ties the years of a
 * declaration to its form sets and tables.
 */
#include "FirmLocationFixture.h"
#include "declarations/Cit2Deklaracja.h"

#include <gtest/gtest.h>

namespace {

QDate d(int y, int m, int dd)
{
    return QDate(y, m, dd);
}

} // namespace

// With no preceding declaration the rate in D[37] becomes 19 and the earlier advances in D[41] are
// 0, so the whole tax of the period is due: 1000 * 19% = 190.
TEST(Cit2Pozycje, FirstDeclarationOfTheYearTakesTheDefaults)
{
    TCit2Kwoty k;
    k.D[19] = 1000;
    Cit2ObliczPozycje(k, nullptr, true, true);
    EXPECT_EQ(k.D[37], 19);
    EXPECT_EQ(k.D[41], 0);
    EXPECT_EQ(k.D[52], 1);
    EXPECT_EQ(k.D[45], 190); // 19% of 1000, nothing due before
}

// The month's loss is 150 - 100 = 50, so the income D[22] stays 0 instead of going negative. The
// loss is then set against the 80 carried in D[24] of the preceding declaration, which leaves 80 -
// 50 = 30 in D[25] and no loss in D[26].
TEST(Cit2Pozycje, LossOfTheMonthAgainstIncomeOfEarlierMonths)
{
    TCit2Kwoty poprzednia;
    poprzednia.D[24] = 80;
    poprzednia.D[37] = 19;
    TCit2Kwoty k;
    k.D[19] = 100;
    k.D[21] = 150;
    Cit2ObliczPozycje(k, &poprzednia, true, true);
    EXPECT_EQ(k.D[22], 0);
    EXPECT_EQ(k.D[23], 50);
    EXPECT_EQ(k.D[25], 30);
    EXPECT_EQ(k.D[26], 0);
}

TEST(Cit2Pozycje, AnnexDeductionCappedAtATenthOfTheIncome)
{
    TCit2Kwoty k;
    k.D[19] = 1000;
    // The last argument is false below, so the rate is set here by hand instead of being left to
    // the defaults.
    k.D[37] = 19;
    k.O[18] = 150;
    Cit2ObliczPozycje(k, nullptr, true, false); // a recomputation keeps what was typed
    EXPECT_EQ(k.D[25], 1000);
    // The limit is a tenth of D[25]: 1000 / 10 = 100. The typed 150 is cut down in the annex
    // itself, and D[28] takes the reduced amount, so annex and declaration agree.
    EXPECT_EQ(k.O[18], 100);
    EXPECT_EQ(k.D[28], 100);
}

// Rounding happens at two places, and their order matters. The base goes from 1000.6 to 1001
// before the rate is applied, which gives 1001 * 19% = 190.19; taxing the unrounded base would
// give 190.11. Only afterwards does D[40] drop the grosze.
TEST(Cit2Pozycje, BaseRoundedToWholeZlotyAndTaxToGrosz)
{
    TCit2Kwoty k;
    k.D[19] = 1000.6;
    Cit2ObliczPozycje(k, nullptr, true, true);
    EXPECT_EQ(k.D[35], 1001);
    EXPECT_DOUBLE_EQ(k.D[38], 190.19);
    EXPECT_EQ(k.D[40], 190);
}

TEST(Cit2Pozycje, AdvancesOfEarlierMonthsAreSubtracted)
{
    TCit2Kwoty poprzednia;
    poprzednia.D[37] = 19;
    // D[43] is the running total of advances. It comes back as D[41] of the next declaration: the
    // tax of 190 less 100 leaves 90 in D[42], and the new total is 100 + 90 = 190.
    poprzednia.D[43] = 100;
    TCit2Kwoty k;
    k.D[19] = 1000;
    Cit2ObliczPozycje(k, &poprzednia, true, true);
    EXPECT_EQ(k.D[41], 100);
    EXPECT_EQ(k.D[42], 90);
    EXPECT_EQ(k.D[43], 190);
    EXPECT_EQ(k.D[45], 90);
}

TEST(Cit2Okres, HeaderChecksOfThePeriod)
{
    const QDate od = d(2024, 1, 1), doo = d(2024, 12, 31);
    // Each case goes through one outcome of Cit2UstalOkres. Empty dates mean that nothing was
    // typed: the start becomes the first day of the accounting year and the end the last day of
    // the given month, here 31 March. The comparisons are strict, so an end equal to that of the
    // last declaration, or to the first day of the year, is refused.
    struct Case
    {
        QDate poz4, poz5;
        std::optional<QDate> poprzedni;
        const char* error; // "" when accepted
        QDate expect5;
    } cases[] = {
        {{}, {}, std::nullopt, "", d(2024, 3, 31)},
        {d(2023, 12, 1), {}, std::nullopt, "Data początku okresu musi być z tego roku obrachunkowego.", {}},
        {{},
         d(2024, 3, 31),
         d(2024, 3, 31),
         "Data końca okresu musi być późniejsza niż w ostatniej deklaracji.",
         {}},
        {{},
         d(2024, 1, 1),
         std::nullopt,
         "Data końca okresu musi być późniejsza niż początek roku obrachunkowego.",
         {}},
        {{},
         d(2025, 1, 31),
         std::nullopt,
         "Data końca okresu nie może być późniejsza niż w koniec roku obrachunkowego.",
         {}},
        {d(2024, 5, 1),
         d(2024, 4, 30),
         d(2024, 3, 31),
         "Data końca okresu musi być późniejsza niż w data początku okresu.",
         {}},
        {{}, d(2024, 6, 15), d(2024, 5, 31), "", d(2024, 6, 15)},
    };
    for (const Case& c : cases) {
        const TCit2Okres w = Cit2UstalOkres(c.poz4, c.poz5, 2024, 3, od, doo, c.poprzedni);
        EXPECT_EQ(w.Error, QString::fromUtf8(c.error)) << c.error;
        // The dates and the month are compared only for accepted periods; a refused case is judged
        // by its message alone.
        if (!*c.error) {
            EXPECT_EQ(w.Poz4, od);
            EXPECT_EQ(w.Poz5, c.expect5);
            // The month follows the end date and not the month passed in: the last case passes 3,
            // ends on 15 June and expects 6.
            EXPECT_EQ(w.Miesiac, c.expect5.month());
        }
    }
}

// A period counts as standard when it starts with the accounting year and ends on the last day of
// its month. An end on 15 June and a start on 1 February each lead to the question on their own.
TEST(Cit2Okres, NonStandardPeriodIsAskedAbout)
{
    const QDate od = d(2024, 1, 1), doo = d(2024, 12, 31);
    EXPECT_TRUE(Cit2NiestandardowyOkres(od, d(2024, 6, 15), 2024, 6, od, doo));
    EXPECT_TRUE(Cit2NiestandardowyOkres(d(2024, 2, 1), d(2024, 6, 30), 2024, 6, od, doo));
    EXPECT_FALSE(Cit2NiestandardowyOkres(od, d(2024, 6, 30), 2024, 6, od, doo));
    // A year ending mid-month: its last declaration ends with the year.
    EXPECT_FALSE(Cit2NiestandardowyOkres(od, d(2024, 9, 15), 2024, 9, od, d(2024, 9, 15)));
    EXPECT_TRUE(Cit2NiestandardowyOkresPytanie().startsWith(
        QStringLiteral("Deklaracja została sporządzona za niestandardowy okres.\r\n")));
}

// The first three arguments are the number of declarations already there and the year and month of
// the latest one. With none, the first month of the accounting year is taken; with twelve, an
// error comes back instead of a period.
TEST(Cit2Lista, NextPeriodAndAFullYear)
{
    const QDate od = d(2023, 4, 1), doo = d(2024, 3, 31);
    EXPECT_EQ(Cit2NowyOkres(12, 2024, 3, od, doo).Error,
              QStringLiteral("Wszystkie deklaracje CIT-2 dla tego roku obrachunkowego są już zdefiniowane."));
    const TOkresDeklaracji pierwszy = Cit2NowyOkres(0, 0, 0, od, doo);
    // Year and month are joined into one number, so 2023 and 4 give 202304 and a single comparison
    // covers both.
    EXPECT_EQ(pierwszy.Rok * 100 + pierwszy.Miesiac, 202304);
    const TOkresDeklaracji styczen = Cit2NowyOkres(9, 2023, 12, od, doo);
    EXPECT_TRUE(styczen.Error.isEmpty());
    // Nine declarations from April reach December 2023, so the next month must also move the year
    // on.
    EXPECT_EQ(styczen.Rok * 100 + styczen.Miesiac, 202401);
}

// The answer depends on both numbers together. For 5, position 203 counts while 201 and 205 on
// either side of it do not, so the rule cannot be reduced to one lower limit.
TEST(Cit2Wariant, AssignmentsThatTakePart)
{
    EXPECT_FALSE(Cit2PozycjaWariantu(5, 201));
    EXPECT_TRUE(Cit2PozycjaWariantu(5, 203));
    EXPECT_FALSE(Cit2PozycjaWariantu(5, 205)); // never summed
    EXPECT_TRUE(Cit2PozycjaWariantu(7, 260));
    EXPECT_FALSE(Cit2PozycjaWariantu(7, 274));
    EXPECT_FALSE(Cit2PozycjaWariantu(1, 30));
    EXPECT_TRUE(Cit2PozycjaWariantu(11, 1));
}

namespace {

// Gives the deletion test a year database of its own in the temporary folder, with a declaration
// and an annex row for January and February 2024.
class Cit2Usuwanie : public zotest::FirmLocationTest
{
protected:
    void SetUp() override
    {
        FirmLocationTest::SetUp();
        rok = std::make_unique<db::Database>(QStringLiteral("dbRokCit2Test"), QStringLiteral("ssnFirm"));
        rok->setFolder(temp.sub(QStringLiteral("rok")));
        rok->open(true);
        // Has to come before the inserts, which need both tables to exist in the new database.
        BringToCatalogue(*rok, LocationKind::Year);
        for (int m : {1, 2}) {
            run(QStringLiteral("insert into R00041QZ (ROK_ID, MIESIAC_ID, WERSJA) values (2024, ?, 17)"), m);
            run(QStringLiteral("insert into R00040QZ (ROK_ID, MIESIAC_ID, WERSJA) values (2024, ?, 3)"), m);
        }
    }
    void TearDown() override
    {
        // The database is closed before the base fixture is torn down, because its files lie in
        // the temporary folder that the base provides.
        rok.reset();
        FirmLocationTest::TearDown();
    }
    void run(const QString& sql, int m)
    {
        db::Statement st(rok->connection(), sql);
        st.bindAll({m});
        st.exec();
    }
    int count(const char* table)
    {
        // A table name cannot be bound as a parameter, so it is joined into the text; callers pass
        // fixed names only.
        db::Statement st(rok->connection(), QStringLiteral("select count(*) from ") + QLatin1String(table));
        return st.step() ? int(st.int64(0)) : -1;
    }
    std::unique_ptr<db::Database> rok;
};

} // namespace

// January is refused while February exists, and both tables keep their two rows. Once February is
// gone January is the newest, so the same call that failed before succeeds. Counting both tables
// after the steps shows that the annex row goes together with its declaration.
TEST_F(Cit2Usuwanie, OnlyTheNewestIsDeletedFromEveryTable)
{
    EXPECT_FALSE(Cit2DeleteDeklaracja(*rok, 2024, 1));
    EXPECT_EQ(count("R00041QZ"), 2);
    EXPECT_EQ(count("R00040QZ"), 2);
    EXPECT_TRUE(Cit2DeleteDeklaracja(*rok, 2024, 2));
    EXPECT_EQ(count("R00041QZ"), 1);
    EXPECT_EQ(count("R00040QZ"), 1);
    EXPECT_TRUE(Cit2DeleteDeklaracja(*rok, 2024, 1));
    EXPECT_EQ(count("R00041QZ") + count("R00040QZ"), 0);
}

// The case of 2001 into 2002 expects the sets of 2001 and not those of 2002, so there the first
// year decides. For 2000 there is no annex, which shows as set 0 with empty table and field names.
TEST(Cit2Wydruk, FormSetsByYear)
{
    struct Case
    {
        int f, y, set, annexSet;
        const char *table, *annex, *field;
    } cases[] = {
        {2000, 2000, 0, 0, "R00005QZ", "", ""},
        {2001, 2001, 209, 214, "R00033QZ", "R00034QZ", "POZ_20"},
        {2001, 2002, 209, 214, "R00033QZ", "R00034QZ", "POZ_20"}, // a year from 2001 into 2002
        {2002, 2002, 210, 215, "R00033QZ", "R00034QZ", "POZ_20"},
        {2003, 2003, 211, 216, "R00037QZ", "R00036QZ", "POZ_51"},
        {2004, 2004, 212, 217, "R00039QZ", "R00038QZ", "POZ_51"},
        {2005, 2005, 213, 218, "R00039QZ", "R00038QZ", "POZ_51"},
        {2023, 2024, 219, 220, "R00041QZ", "R00040QZ", "POZ_52"},
    };
    for (const Case& c : cases) {
        const TCit2Wydruk w = Cit2Wydruk(c.f, c.y);
        EXPECT_EQ(w.DeklaracjaSet, c.set) << c.f << "/" << c.y;
        EXPECT_EQ(w.ZalacznikSet, c.annexSet);
        EXPECT_EQ(w.Tabela, QLatin1String(c.table));
        EXPECT_EQ(w.TabelaZalacznika, QLatin1String(c.annex));
        EXPECT_EQ(w.PoleZalacznika, QLatin1String(c.field));
    }
}
