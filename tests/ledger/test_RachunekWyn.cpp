// The profit and loss statement: signs of the positions, the formulas with their
// bounds and order, last year's stored statement in the previous column (through
// the mapping of the variants valid until 2015) and the stored statement.
#include "StatementsFixture.h"
#include "app/SessionState.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/Dates.h"

#include <stdexcept>

using namespace zotest;

namespace {

// The plain tests fill position arrays by hand and run the summing, the formulas and the variant
// mapping on them without a book. The fixture tests build a small book for 2024, create the
// statement through CreateRachunekWyn and follow it through storing, reopening and clearing, or
// seed last year's database so that its stored amounts feed the previous column. Positions are
// addressed by their index in the array, so element 0 of an array made by this helper gets no
// amounts.
TarrPozycjeRachunku pozycje(size_t n)
{
    TarrPozycjeRachunku p(n);
    for (TPozycjaRachunku& x : p)
        x.Exists = true;
    return p;
}

TEST(RachunekSums, MultipliersWalkUpAndTheOpeningBalanceSidesDifferByStart)
{
    // Position 1 is the root (parent -1) and 2 and 3 are its children. The two numbers after the
    // parent are the multipliers for Wn and Ma, so position 3 ignores Wn and counts Ma twice.
    TarrPozycjeRachunku p = pozycje(4);
    p[1] = {-1, 1, -1, {}, 0, 0, 0, true};
    p[2] = {1, -1, 1, {}, 0, 0, 0, true};
    p[3] = {1, 0, 2, {}, 0, 0, 0, true};
    // Each row holds Wn and Ma pairs for the period, the time before it, the cumulative amount and
    // the opening balance. For account 10 these are 5, 1, 6 and 100, all on Wn.
    TSaldaKont salda;
    salda[10] = {5, 0, 1, 0, 6, 0, 100, 0}; // Wn, with an opening balance
    salda[11] = {0, 7, 0, 2, 0, 9, 0, 200}; // Ma, with an opening balance
    const std::vector<TPrzypisanie> a = {{2, 10, QLatin1Char('W')},
                                         {2, 11, QLatin1Char('M')},
                                         {3, 11, QLatin1Char('M')},
                                         {3, 10, QLatin1Char('M')}};
    // Copied before the first summing, so that the second run also starts from zero amounts.
    TarrPozycjeRachunku later = p;
    SumPrzypisaniaRachunku(p, a, salda, true);
    EXPECT_EQ(p[2].KwotaOkr, -5 + 7);
    EXPECT_EQ(p[2].KwotaPop, -1 + 2 + 200) << "from the year's start only the Ma opening balance";
    EXPECT_EQ(p[2].KwotaNar, -6 + 9);
    EXPECT_EQ(p[3].KwotaOkr, 14);
    // Position 3 shows 14 but adds only -7 here: the root multiplies the raw Ma balance 7 by its
    // own -1, and the child's factor 2 is not carried upward.
    EXPECT_EQ(p[1].KwotaOkr, 5 - 7 - 7)
        << "the root applies its own signs to each; 10 on M has no Ma balance";
    SumPrzypisaniaRachunku(later, a, salda, false);
    EXPECT_EQ(later[2].KwotaPop, -(1 + 100) + 2) << "a later start: only the Wn opening balance";
}

TEST(RachunekSums, FormulasAreBoundedAndReadTermsAsTheyStandInIdOrder)
{
    TarrPozycjeRachunku p = pozycje(8);
    p[1].KwotaOkr = 10, p[1].KwotaPop = -4, p[1].KwotaNar = 3;
    p[2].KwotaOkr = 3, p[2].KwotaPop = 1, p[2].KwotaNar = 8;
    // The numbers in a formula are positions, not amounts, and each column is worked out
    // separately: 10 - 3 = 7, -4 - 1 = -5 and 3 - 8 = -5.
    p[3].Policz = QStringLiteral("1-2");
    p[4].Policz = QStringLiteral("MAX(1-2)");
    // The bound also applies per column: MIN keeps -10 + 3 = -7, while 4 + 1 and -3 + 8 both give
    // 5 and become 0.
    p[5].Policz = QStringLiteral("MIN(-1+2)");
    // Term 3 has a lower id, so its formula has already run and supplies 7: 100 + 7 = 107.
    p[6].Policz = QStringLiteral("7+3"); // 7 has a formula of its own that runs later
    p[7].KwotaOkr = 100;
    // The formula's result replaces the 100 set above and is not added to it.
    p[7].Policz = QStringLiteral("+1");
    EvaluatePolicz(p);
    EXPECT_EQ(p[3].KwotaOkr, 7);
    EXPECT_EQ(p[3].KwotaPop, -5);
    EXPECT_EQ(p[3].KwotaNar, -5);
    EXPECT_EQ(p[4].KwotaOkr, 7);
    EXPECT_EQ(p[4].KwotaPop, 0) << "MAX gives 0 where the sum is negative";
    EXPECT_EQ(p[4].KwotaNar, 0);
    EXPECT_EQ(p[5].KwotaOkr, -7);
    EXPECT_EQ(p[5].KwotaPop, 0) << "MIN gives 0 where the sum is positive";
    EXPECT_EQ(p[5].KwotaNar, 0);
    EXPECT_EQ(p[6].KwotaOkr, 107) << "7 is read before its own formula";
    EXPECT_EQ(p[7].KwotaOkr, 10);

    const struct
    {
        const char* formula;
        // A term that is not a number, or a sign with nothing after it, throws. An empty formula,
        // empty brackets and a position beyond the eight elements, such as 99, are accepted.
        bool throws;
    } cases[] = {{"1+x", true}, {"1+", true}, {"", false}, {"99+1", false}, {"MAX()", false}};
    for (const auto& c : cases) {
        if (c.throws)
            EXPECT_THROW(EvaluateFormula(p, QString::fromLatin1(c.formula)), std::invalid_argument)
                << c.formula;
        else
            EXPECT_NO_THROW(EvaluateFormula(p, QString::fromLatin1(c.formula))) << c.formula;
    }
}

TEST(RachunekSums, TheConverterMapsThePredecessorsPositions)
{
    TRachunekWynKonwerter k;
    const struct
    {
        // Expected -1 means that the position has no counterpart. Numbers shift unevenly: 6/14
        // stays 14, 6/15 becomes 16 and 6/43 goes back to 23. The last row asks for 6 to 10, which
        // is not a mapped pair, so even position 5 gives -1.
        int from, poz, to, expected;
    } cases[] = {{6, 14, 9, 14},  {6, 15, 9, 16},  {6, 29, 9, 31},  {6, 30, 9, 35},  {6, 38, 9, 44},
                 {6, 40, 9, 47},  {6, 41, 9, -1},  {6, 42, 9, -1},  {6, 43, 9, 23},  {6, 44, 9, 27},
                 {6, 48, 9, 51},  {5, 15, 10, 15}, {5, 24, 10, 25}, {5, 25, 10, 29}, {5, 33, 10, 38},
                 {5, 35, 10, 41}, {5, 36, 10, -1}, {5, 38, 10, 17}, {5, 39, 10, 21}, {5, 43, 10, 45},
                 {6, 5, 10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(k.MapPoz(c.from, c.poz, c.to), c.expected) << c.from << "/" << c.poz;
    // A definition is id, parent, position and variant. Id 204 is position 1 of variant 6, which
    // maps to position 1 of variant 9, and that is id 374. Position 42 has no target and 999 has
    // no definition, so both give -1.
    k.SetDefinicje({{204, 203, 1, QStringLiteral("6")},
                    {245, 203, 42, QStringLiteral("6")},
                    {374, 373, 1, QStringLiteral("9")}});
    EXPECT_EQ(k.MapPozycja(204, 9), 374);
    EXPECT_EQ(k.MapPozycja(245, 9), -1);
    EXPECT_EQ(k.MapPozycja(999, 9), -1);
}

class RachunekTest : public StatementsTest
{
protected:
    std::unique_ptr<TRachunekWyn> rachunek(const TOkresZestawienia& o, bool ignoreStored = false)
    {
        // The third argument stays false here; the cases that expect a message call
        // CreateRachunekWyn themselves with true.
        return CreateRachunekWyn(o, nullptr, false, ignoreStored, false);
    }
};

TEST_F(RachunekTest, TheNetResultAndAStoredStatementShownAsStored)
{
    smallBook();
    auto rw = rachunek(okres());
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->Kwoty(374), (TWynikFinansowy{500, 0, 500}));
    EXPECT_EQ(rw->Kwoty(375), (TWynikFinansowy{200, 0, 200}));
    EXPECT_EQ(rw->WynikFinansowy(), (TWynikFinansowy{300, 0, 300}));
    ASSERT_TRUE(rw->Zapamietaj());
    // A stored statement lives in two places, the period as day numbers in the year's parameters
    // and the amounts in the layout table, so both are checked. Row 423 carries the net result.
    EXPECT_EQ(RokParam("OLDRW_START"), QString::number(sys::dayNumber(d(2024, 1, 1))));
    EXPECT_EQ(RokParam("OLDRW_FINISH"), QString::number(sys::dayNumber(d(2024, 12, 31))));
    EXPECT_EQ(value(rok(), QStringLiteral("select SUMNAR from R00022QZ where ID = 423")).toDouble(), 300);

    post(d(2024, 9, 1), QStringLiteral("100"), QStringLiteral("700"), 1000);
    // The request starts in June, yet the object takes over the stored whole-year period and still
    // shows 300 despite the posting of 1000 just made.
    auto stored = rachunek(okres(d(2024, 6, 1)));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->Zapamietany());
    EXPECT_EQ(stored->Okres, okres());
    EXPECT_EQ(stored->WynikFinansowy(), (TWynikFinansowy{300, 0, 300})) << "stored, not recomputed";
    auto ignoring = rachunek(okres(), true);
    EXPECT_EQ(ignoring->WynikFinansowy(), (TWynikFinansowy{1300, 0, 1300}));

    // Clearing leaves 0 as the stored start and NULL as the amounts. The new object created at the
    // end shows that the change reached the database and not only this instance.
    ASSERT_TRUE(stored->Wyzeruj());
    EXPECT_FALSE(stored->Zapamietany());
    EXPECT_EQ(RokParam("OLDRW_START"), QStringLiteral("0"));
    EXPECT_TRUE(value(rok(), QStringLiteral("select SUMNAR from R00022QZ where ID = 423")).isNull());
    EXPECT_FALSE(rachunek(okres())->Zapamietany());
}

// A write failing anywhere in the store keeps neither the amounts nor the period.
TEST_F(RachunekTest, AStoreThatFailsKeepsNothing)
{
    smallBook();
    auto rw = rachunek(okres());
    ASSERT_TRUE(rw);
    // Each turn makes a later write fail, until the number exceeds the writes a store needs and
    // the store succeeds. The limit of 50 ends the loop if that never happens.
    for (int failing = 1;; ++failing) {
        ASSERT_LT(failing, 50);
        dialogs.answer(mrOk); // the error shown
        db::testing::failNthWrite(failing);
        const bool stored = rw->Zapamietaj();
        // Disarmed before the checks, so that the injected fault cannot hit a later statement.
        db::testing::failNthWrite(0);
        if (stored) {
            dialogs.clear();
            break;
        }
        // Closed so that the next read fetches the parameters again and does not show rows kept
        // from the failed attempt.
        DM->tblParams.close();
        EXPECT_EQ(RokParam("OLDRW_START"), QString()) << failing;
        EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00022QZ where SUMNAR is not null")), 0)
            << failing;
        EXPECT_FALSE(rw->Zapamietany());
    }
    EXPECT_TRUE(rw->Zapamietany());
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00022QZ where SUMNAR is not null")), 3);
}

// Last year in variant 6 stored up to the day before this year: this year's
// variant 9 takes its cumulative amounts into the previous column through the
// mapping, positions 41 and 42 dropped, 405 and 354 from the predecessors' pairs.
TEST_F(RachunekTest, LastYearsStoredStatementFillsThePreviousColumnThroughTheMapping)
{
    makeYear(spec(1, 2023));
    auto prev = rokLocation(1, QStringLiteral("2023"));
    emptyStatementLayouts(*prev);
    smallBook();
    // Variant 6 (ids 204..251) and this year's variant 9 (374..), both years alike.
    const struct
    {
        int id, wariant, poz;
        double sumNar;
    } rows[] = {{204, 6, 1, 11},  {220, 6, 16, 22}, {244, 6, 41, 33}, {231, 6, 30, 50},
                {232, 6, 31, 20}, {183, 5, 1, 9},   {184, 5, 2, 4}};
    // Both years get the same layout rows, but only last year's carry amounts. This year's stay
    // NULL, so a value in the previous column can only have come from the other database.
    for (const auto& r : rows)
        for (db::Database* db : {&rok(), prev.get()})
            exec(*db,
                 QStringLiteral("insert into R00022QZ (ID, IDPARENT, TYP, POZ, ZNAKWN, ZNAKMA, SUMNAR) "
                                "values (?, -1, ?, ?, 0, 0, ?)"),
                 {r.id, QString::number(r.wariant), r.poz,
                  db == prev.get() ? QVariant(r.sumNar) : QVariant()});
    // The last argument is the position. Position 16 of variant 6 lands on 17 in variant 9, so 376
    // must receive the 22 of row 220.
    rachPoz(376, -1, 9, 0, 0, 17);     // 16 + 1
    rachPoz(380, -1, 9, 0, 0, 1 + 40); // nothing maps to 41 in variant 9
    rachPoz(405, -1, 9, 0, 0, 33);
    rachPoz(354, -1, 10, 0, 0, 27);
    // smallBook's 374 has POZ 1 in variant 9: the target of 204.
    const auto prevParam = [&prev](const char* name, const QVariant& value) {
        exec(*prev, QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values (?, ?)"),
             {QString::fromLatin1(name), value});
    };
    // Last year's amounts are taken when its stored period ends on the day before this one starts
    // and its variant is the one that the current variant continues, here 6 for 9.
    prevParam("OLDRW_START", QString::number(sys::dayNumber(QDate(2023, 1, 1))));
    prevParam("OLDRW_FINISH", QString::number(sys::dayNumber(QDate(2023, 12, 31))));
    prevParam("RACHWYNPODATK", QStringLiteral("6"));

    auto rw = rachunek(okres());
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->PoprzedniKoniec(), QDate(2023, 12, 31));
    EXPECT_EQ(rw->Kwoty(374).KwotaPop, 11);
    EXPECT_EQ(rw->Kwoty(376).KwotaPop, 22);
    EXPECT_EQ(rw->Kwoty(380).KwotaPop, 0) << "41 has no place in variant 9";
    // This amount is row 231 minus row 232, a difference that the position mapping alone could not
    // give.
    EXPECT_EQ(rw->Kwoty(405).KwotaPop, 50 - 20);
    EXPECT_EQ(rw->Kwoty(354).KwotaPop, 9 - 4) << "applied in both conversions";

    // A later start takes nothing from last year; another variant last year is told.
    EXPECT_EQ(rachunek(okres(d(2024, 2, 1)))->Kwoty(374).KwotaPop, 0);
    // Variant 7 is not the predecessor of 9, so the amounts stay 0 and a message appears. Its
    // answer has to be queued before the statement is created.
    exec(*prev, QStringLiteral("update R00017QZ set PARVALUE = '7' where PARNAME = 'RACHWYNPODATK'"));
    dialogs.answer(mrOk);
    auto other = CreateRachunekWyn(okres(), nullptr, true, false, false);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Kwoty(374).KwotaPop, 0);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().request.text.startsWith(
        QStringLiteral("W poprzednim roku obrachunkowym Rachunek Zysków i Strat jest w innej wersji.")));
    // Stored up to another day: message (c).
    exec(*prev, QStringLiteral("update R00017QZ set PARVALUE = ? where PARNAME = 'OLDRW_FINISH'"),
         {QString::number(sys::dayNumber(QDate(2023, 11, 30)))});
    // The variant is still 7 here, so the message about the dates is given even though the variant
    // does not match either.
    dialogs.answer(mrOk);
    CreateRachunekWyn(okres(), nullptr, true, false, false);
    EXPECT_TRUE(dialogs.messages().back().request.text.contains(QStringLiteral("nie poprzedza aktualnego")));
}

} // namespace
