// VAT-7/VAT-7K: the period read, the register rows by edition, the carried
// surplus, the settlement, and the run over a fixture firm's VAT registers.
#include "JpkFixture.h"
#include "app/GlobalRoutines.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vat7/Vat7Obliczenie.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"

#include <gtest/gtest.h>

namespace {

using namespace vat7;

// The period runs from the first day of the given month to the last day of that month or quarter.
// The first half of 2004 is split unevenly: the quarter starting in January takes four months, to
// 30 April, and the next takes only two, 1 May to 30 June. Adding three months would be wrong for
// both; from July 2004 the plain quarter holds again.
TEST(Vat7Okres, MonthsQuartersAndThe2004Quarters)
{
    struct C
    {
        int rok, miesiac;
        bool kwartal;
        QDate od, d;
    };
    const C cases[] = {
        {2019, 12, false, QDate(2019, 12, 1), QDate(2019, 12, 31)},
        {2020, 2, false, QDate(2020, 2, 1), QDate(2020, 2, 29)},
        {2019, 10, true, QDate(2019, 10, 1), QDate(2019, 12, 31)},
        {2018, 7, true, QDate(2018, 7, 1), QDate(2018, 9, 30)},
        {2004, 1, true, QDate(2004, 1, 1), QDate(2004, 4, 30)},
        {2004, 5, true, QDate(2004, 5, 1), QDate(2004, 6, 30)},
        {2004, 7, true, QDate(2004, 7, 1), QDate(2004, 9, 30)},
    };
    // The result may be empty, so the assertion has to come before the two lines that dereference
    // it. A failure ends the whole test, which is why the year and month are printed with it.
    for (const C& c : cases) {
        const auto o = OkresVat7(c.rok, c.miesiac, c.kwartal);
        ASSERT_TRUE(o) << c.rok << "/" << c.miesiac;
        EXPECT_EQ(o->Od, c.od) << c.rok << "/" << c.miesiac;
        EXPECT_EQ(o->Do, c.d) << c.rok << "/" << c.miesiac;
    }
    // Months outside 1 to 12 give no period at all, with the quarter flag or without it.
    EXPECT_FALSE(OkresVat7(2020, 13, false));
    EXPECT_FALSE(OkresVat7(2020, 0, true));
}

// The nonzero positions of one rate row summed by an edition (coefficient 100).
QMap<int, double> pozycje(std::uint8_t Rodzaj, int Rok, char Typ, int RodzajWpisu, int Stawka, double Netto,
                          double Vat, bool TaxFree = false)
{
    // The edition is dereferenced straight away, so the kind passed in must be one that has an
    // edition. The year goes in separately because it can change the outcome within one edition,
    // as the rows of kind 10 show.
    TObliczenieVat7 o(*EdycjaVat7(Rodzaj), Rok);
    o.Dodaj(QLatin1Char(Typ), RodzajWpisu, Stawka, Netto, Vat, TaxFree);
    QMap<int, double> out;
    const TPozycje p = o.Pozycje(100);
    // Positions left at zero are dropped, so an expected map names just the positions the row
    // reaches. An amount landing in an unexpected position then fails the comparison, and an empty
    // map means that the row counts nowhere.
    for (auto it = p.begin(); it != p.end(); ++it)
        if (it.value() != 0) out.insert(it.key(), it.value());
    return out;
}

// One row is fed to a fresh calculation for each case, so amounts can't hide each other. The same
// kind and rate are repeated under several editions where the result differs: a fixed asset goes
// to 43 and 44 in edition 28 but to 42 and 43 in edition 2.
TEST(Vat7Klasyfikacja, RegisterRowsGoToEachEditionsPositions)
{
    using P = QMap<int, double>;
    struct C
    {
        const char* opis;
        std::uint8_t rodzaj; // the edition by its monthly kind
        // The year decides for kind 10: edition 5 puts it in position 31 for 2016 and nowhere for
        // 2017.
        int rok;
        char typ;
        // The kind of entry is read together with the side. Kind 1 is a domestic sale under 'S'
        // but a fixed asset under 'Z'. The rate is a code, not a percentage: 109 stands for 23 %,
        // 110 for 8 %, 112 for 5 %, 104 for 0 % and 105 for exempt.
        int rodzajWpisu, stawka;
        bool taxFree;
        P oczekiwane;
    };
    // Net 1000.40, VAT 230.60 everywhere: positions are whole złoty.
    const C cases[] = {
        {"domestic 23 %", 28, 2020, 'S', 1, 109, false, {{19, 1000}, {20, 231}}},
        {"domestic 22 %, (16)", 2, 2016, 'S', 1, 101, false, {{19, 1000}, {20, 231}}},
        {"domestic 8 %", 5, 2017, 'S', 1, 110, false, {{17, 1000}, {18, 231}}},
        {"domestic 5 %", 22, 2018, 'S', 1, 112, false, {{15, 1000}, {16, 231}}},
        {"exempt", 28, 2020, 'S', 1, 105, false, {{10, 1000}}},
        {"0 %", 28, 2020, 'S', 1, 104, false, {{13, 1000}}},
        {"0 % with the travellers' refund", 28, 2020, 'S', 1, 104, true, {{13, 1000}, {14, 1000}}},
        {"flat 5 % counts nowhere", 28, 2020, 'S', 1, 106, false, {}},
        {"triangular supply", 28, 2020, 'S', 3, 109, false, {{11, 1000}}},
        {"outside VAT with deduction", 2, 2016, 'S', 8, 101, false, {{11, 1000}}},
        {"outside VAT without deduction", 28, 2020, 'S', 9, 109, false, {}},
        {"services abroad: 11 and 12", 28, 2020, 'S', 14, 109, false, {{11, 1000}, {12, 1000}}},
        {"abroad at 23 %", 28, 2020, 'S', 11, 109, false, {}},
        {"abroad not subject", 28, 2020, 'S', 11, 107, false, {{11, 1000}}},
        {"intra-EU supply", 28, 2020, 'S', 2, 104, false, {{21, 1000}}},
        {"export", 28, 2020, 'S', 4, 104, false, {{22, 1000}}},
        {"intra-EU acquisition", 28, 2020, 'S', 6, 109, false, {{23, 1000}, {24, 231}}},
        {"import of services", 28, 2020, 'S', 7, 109, false, {{27, 1000}, {28, 231}}},
        {"import art. 33a", 28, 2020, 'S', 12, 109, false, {{25, 1000}, {26, 231}}},
        {"services art. 28b", 28, 2020, 'S', 13, 109, false, {{29, 1000}, {30, 231}}},
        {"reverse charge, buyer, goods", 28, 2020, 'S', 15, 109, false, {{32, 1000}, {33, 231}}},
        {"reverse charge, buyer", 28, 2020, 'S', 16, 109, false, {{34, 1000}, {35, 231}}},
        {"stocktaking", 28, 2020, 'S', 17, 109, false, {{36, 231}}},
        {"cash registers", 28, 2020, 'S', 18, 109, false, {{37, 231}}},
        {"transport means", 28, 2020, 'S', 19, 109, false, {{38, 231}}},
        {"motor fuels", 28, 2020, 'S', 20, 109, false, {{39, 231}}},
        {"motor fuels, (16)", 2, 2016, 'S', 20, 109, false, {}},
        {"reverse charge, supplier", 28, 2020, 'S', 21, 109, false, {{31, 1000}}},
        {"reverse charge, supplier, (16)", 2, 2016, 'S', 22, 109, false, {}},
        {"kind 10, (16) in 2017", 2, 2017, 'S', 10, 109, false, {{31, 1000}}},
        {"kind 10, (17) in 2016", 5, 2016, 'S', 10, 109, false, {{31, 1000}}},
        {"kind 10, (17) in 2017", 5, 2017, 'S', 10, 109, false, {}},
        {"kind 10, (20) in 2020", 28, 2020, 'S', 10, 109, false, {}},
        {"bad debt, (17)", 5, 2017, 'S', 23, 109, false, {{19, 1000}, {20, 231}}},
        {"bad debt, (20)", 28, 2020, 'S', 24, 109, false, {{19, 1000}, {20, 231}}},
        {"bad debt, (18)", 22, 2018, 'S', 23, 109, false, {}},
        {"bad debt, (16)", 2, 2016, 'S', 23, 101, false, {}},
        {"purchase: fixed asset", 28, 2020, 'Z', 1, 109, false, {{43, 1000}, {44, 231}}},
        {"purchase: fixed asset, (16)", 2, 2016, 'Z', 1, 101, false, {{42, 1000}, {43, 231}}},
        {"purchase: other", 28, 2020, 'Z', 2, 109, false, {{45, 1000}, {46, 231}}},
        {"purchase: exempt rate", 28, 2020, 'Z', 1, 105, false, {}},
        {"purchase: 0 %", 28, 2020, 'Z', 2, 104, false, {}},
        {"purchase: not subject", 28, 2020, 'Z', 2, 107, false, {}},
        {"purchase without deduction", 28, 2020, 'Z', 5, 109, false, {}},
        {"corrections 6..9", 28, 2020, 'Z', 9, 109, false, {{50, 231}}},
        {"correction 8, (16)", 2, 2016, 'Z', 8, 101, false, {{48, 231}}},
        {"correction 9, (16)", 2, 2016, 'Z', 9, 101, false, {}},
        {"another side", 28, 2020, 'X', 1, 109, false, {}},
    };
    // Net 1000.40 is expected as 1000 and VAT 230.60 as 231, so the amounts show rounding both
    // down and up. Whole maps are compared, extra positions included.
    for (const C& c : cases)
        EXPECT_EQ(pozycje(c.rodzaj, c.rok, c.typ, c.rodzajWpisu, c.stawka, 1000.40, 230.60, c.taxFree),
                  c.oczekiwane)
            << c.opis;
}

// Two separate rules are checked: when the running totals are rounded, and which purchases the
// deduction coefficient reduces.
TEST(Vat7Klasyfikacja, BucketsRoundAtEveryAdditionAndTheCoefficientScalesNetAndVat)
{
    TObliczenieVat7 o(*EdycjaVat7(28), 2020);
    o.Dodaj(QLatin1Char('S'), 1, 109, 0.004, 0.004, false);
    o.Dodaj(QLatin1Char('S'), 1, 109, 0.004, 0.004, false);
    // Each 0.004 is rounded away as it is added, so the total stays at exactly 0. A bucket that
    // kept the raw sum would hold 0.008 here and the comparison would fail.
    EXPECT_EQ(o.Wielkosc(SprzedazV(7)), 0.0);

    // With a coefficient of 40, purchase kind 1 is deducted whole while kinds 3 and 4 are scaled.
    // Both fixed asset rows meet in positions 43 and 44: net 400 + 200 × 40 % = 480, VAT 100 + 50
    // × 40 % = 120.
    TObliczenieVat7 z(*EdycjaVat7(29), 2020);
    z.Dodaj(QLatin1Char('Z'), 1, 109, 400, 100, false); // fixed asset, whole
    z.Dodaj(QLatin1Char('Z'), 3, 109, 200, 50, false);  // fixed asset, partly
    z.Dodaj(QLatin1Char('Z'), 4, 109, 1001, 230.25, false);
    // Scaling comes before the rounding to whole złoty: 1001 × 40 % = 400.4 gives 400, and 230.25
    // × 40 % = 92.1 gives 92.
    const TPozycje p = z.Pozycje(40);
    EXPECT_EQ(p.value(43), 480.0);
    EXPECT_EQ(p.value(44), 120.0);
    EXPECT_EQ(p.value(45), 400.0); // 400.4
    EXPECT_EQ(p.value(46), 92.0);  // 92.1
}

// The chain goes from the tax due, through the deductions, to either an amount to pay or a
// surplus, and then splits the surplus into a refund and the part carried on. Amounts typed by the
// user are cut when the earlier steps leave too little for them.
TEST(Vat7Rozliczenie, DeductionsRefundAndItsPartsAreCutToWhatTheAmountsAllow)
{
    const TRozliczenieVat7& r17 = EdycjaVat7(5)->Rozliczenie;
    struct C
    {
        const char* opis;
        TPozycje wejscie;
        TPozycje oczekiwane;
    };
    // Only the positions that matter are given and checked. In "to pay", tax 2300 less deductions
    // 300 + 1000 and less 200 leaves 800. In the carried surplus, 400 - 100 + 50 = 350, of which
    // 100 is refunded and 250 carried. In the refund parts, 59 keeps its 200 out of 300 and 58 is
    // cut to the remaining 100, so the later part is served first.
    const C cases[] = {
        // output 5000 (position 20), input 4000 (44): the deduction is cut to the tax due.
        {"deduction cut",
         {{20, 5000}, {44, 4000}, {52, 1500}, {53, 0}},
         {{41, 5000}, {51, 4000}, {52, 1000}, {53, 0}, {54, 0}, {56, 0}, {57, 0}, {61, 0}}},
        {"to pay",
         {{19, 10000}, {20, 2300}, {42, 300}, {46, 1000}, {53, 200}},
         {{40, 10000}, {41, 2300}, {51, 1300}, {52, 0}, {53, 200}, {54, 800}, {56, 0}, {61, 0}}},
        {"a negative deduction stays",
         {{20, 5000}, {44, 4000}, {52, -100}},
         {{52, -100}, {53, 0}, {54, 1100}}},
        {"refund cut to the surplus",
         {{20, 0}, {44, 300}, {55, 0}, {57, 500}},
         {{51, 300}, {54, 0}, {56, 300}, {57, 300}, {61, 0}}},
        {"surplus with the added amount, carried",
         {{20, 100}, {44, 400}, {55, 50}, {57, 100}},
         {{56, 350}, {57, 100}, {61, 250}}},
        {"refund parts in turn",
         {{44, 300}, {57, 300}, {58, 200}, {59, 200}, {60, 0}},
         {{57, 300}, {58, 100}, {59, 200}, {60, 0}, {61, 0}}},
        {"output tax less positions 38 and 39", {{20, 1000}, {38, 100}, {39, 50}}, {{41, 850}, {54, 850}}},
    };
    for (const C& c : cases) {
        // The recalculation overwrites the positions it is given, so it works on a copy and the
        // case stays as written.
        TPozycje p = c.wejscie;
        PrzeliczSumy(r17, p);
        for (auto it = c.oczekiwane.begin(); it != c.oczekiwane.end(); ++it)
            EXPECT_EQ(p.value(it.key()), it.value()) << c.opis << ", position " << it.key();
    }

    // The same chain on the positions of the other editions.
    TPozycje p16{{20, 100}, {45, 400}, {53, 50}, {55, 100}};
    // Edition 2 has the same steps under other numbers: tax due in 40, deductions in 49, surplus
    // in 54 and the carried part in 59. The figures are 400 - 100 + 50 = 350, less the refund of
    // 100, which leaves 250.
    PrzeliczSumy(EdycjaVat7(2)->Rozliczenie, p16);
    EXPECT_EQ(p16.value(40), 100.0);
    EXPECT_EQ(p16.value(49), 400.0);
    EXPECT_EQ(p16.value(54), 350.0);
    EXPECT_EQ(p16.value(59), 250.0);
    TPozycje p20{{44, 300}, {57, 300}, {58, 77}, {59, 200}, {60, 200}, {61, 0}};
    // The refund of 300 is shared among 59, 60 and 61 here. Position 60 takes its 200 first, 59 is
    // cut from 200 to 100, and nothing is left to carry into 62.
    PrzeliczSumy(EdycjaVat7(29)->Rozliczenie, p20);
    EXPECT_EQ(p20.value(58), 77.0); // not a part in this edition
    EXPECT_EQ(p20.value(59), 100.0);
    EXPECT_EQ(p20.value(62), 0.0);
}

// Fixture for whole runs against a firm's databases. Its helpers write just the columns a test
// needs, so a test can lay out earlier declarations, start values and register rows before it
// opens a run.
class Vat7 : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        // A coefficient of 40 makes the scaling visible in the runs: a purchase of 1000 with VAT
        // 230 has to come out as 400 and 92.
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("40"));
    }
    void deklaracja(const char* tabela, const char* pozycja, int rok, int miesiac, double kwota)
    {
        // The table and column names differ between editions and can't be bound as parameters, so
        // they are put into the statement text. The values are bound. The row is always stored as
        // a monthly one.
        exec(firmDb(),
             QStringLiteral("INSERT INTO %1 (ROK_ID, MIESIAC_ID, OKRES, %2) VALUES (?, ?, 'M', ?)")
                 .arg(QLatin1String(tabela), QLatin1String(pozycja)),
             {rok, miesiac, kwota});
    }
    void start(const QDate& miesiac, double p39)
    {
        // The old start values are deleted first, so the table holds one row and a second call
        // replaces the first.
        exec(firmDb(), QStringLiteral("DELETE FROM F00004QZ"));
        exec(firmDb(), QStringLiteral("INSERT INTO F00004QZ (StartMonth, P39) VALUES (?, ?)"),
             {db::dateToStorage(miesiac), p39});
    }
    // A new declaration of the kind computed; the run stays open on its row.
    std::unique_ptr<TVat7Run> nowa(std::uint8_t rodzaj, int rok, int miesiac)
    {
        auto run = std::make_unique<TVat7Run>(rodzaj);
        // The period has to be set before the row is appended and computed. Whether it is a month
        // or a quarter follows from the kind, so a test passes the first month of the quarter for
        // quarterly kinds.
        run->SetOkres(rok, miesiac, IsDeklaracjaKwartalna(rodzaj));
        services::Findings f;
        // These are EXPECT checks because the ASSERT macros need a function returning void. After
        // a failure the run is still returned and the caller's own checks go on.
        EXPECT_TRUE(run->Append(f));
        EXPECT_TRUE(run->ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        return run;
    }
};

// Rows dated in the quarter are gathered from more than one year database, since an entry may be
// kept in an older year than its date. The last day of March counts and the first of April does
// not.
TEST_F(Vat7, AQuarterReadsTheTwoNewestYearsAndSavesTheSettledRow)
{
    // A third year is added so that the limit of two can be seen: if 2022 were read too, its 7000
    // and 700 would show up in positions 19 and 20.
    makeYear(spec(1, 2022));
    auto rok2023 = rokLocation(1, QStringLiteral("2023"));
    auto rok2022 = rokLocation(1, QStringLiteral("2022"));
    wpis(rokDb(), 1, "S", 1, QDate(2024, 1, 10), {{109, 1000, 230, false}, {104, 500, 0, true}});
    wpis(rokDb(), 2, "S", 14, QDate(2024, 3, 31), {{109, 300, 0, false}});
    wpis(rokDb(), 3, "Z", 4, QDate(2024, 2, 1), {{109, 1000, 230, false}});
    wpis(rokDb(), 4, "S", 1, QDate(2024, 4, 1), {{109, 9999, 999, false}});   // after the quarter
    wpis(*rok2023, 5, "S", 1, QDate(2024, 2, 15), {{109, 100, 23, false}});   // kept in the older year
    wpis(*rok2022, 6, "S", 1, QDate(2024, 2, 15), {{109, 7000, 700, false}}); // a third year is not read

    auto run = nowa(29, 2024, 1);
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("OKRES")).asString(), QStringLiteral("K"));
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("P4")).asString(), QStringLiteral("1"));
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("TYP")).asString(), QStringLiteral("VAT-7K"));
    // Position 19 is 1000 + 100 from the two years, and 20 is 230 + 23. The net total in 40 is 300
    // + 500 + 1100 = 1900: positions 12 and 14 repeat amounts already in 11 and 13 and are not
    // added again. The purchase is scaled by 40 % to 400 and 92, so 253 - 92 = 161 is left to pay.
    const QMap<int, double> oczekiwane{
        {11, 300}, {12, 300}, {13, 500}, {14, 500}, {19, 1100}, {20, 253}, {40, 1900}, {41, 253},
        {45, 400}, {46, 92},  {51, 92},  {54, 161}, {55, 0},    {56, 0},   {62, 0},
    };
    for (auto it = oczekiwane.begin(); it != oczekiwane.end(); ++it)
        EXPECT_EQ(run->Pozycja(it.key()), it.value()) << "P" << it.key();

    services::Findings f;
    ASSERT_TRUE(run->Save(f)) << f.texts().join(u' ').toStdString();
    // The saved row is read back by SQL, past the run's own fields. A quarter is stored under its
    // first month, here 1.
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT P54 FROM DeklaracjeVat7v20Vat7Kv14 WHERE ROK_ID = 2024 "
                                             "AND MIESIAC_ID = 1"))
                  .toDouble(),
              161.0);
}

// The search looks at several tables, each with its own column for the carried surplus, and takes
// the newest period that is strictly earlier than the one asked for.
TEST_F(Vat7, TheSurplusComesFromTheNewestEarlierDeclarationOrTheStartValues)
{
    // Each edition's predecessor tables, the period's newest first; a tie goes to the later table.
    deklaracja("DeklaracjeVat7v18Vat7Kv12", "P62", 2019, 9, 500);
    deklaracja("DeklaracjeVat7v18Vat7Kv12", "P62", 2019, 12, 900);
    deklaracja("DeklaracjeVat7v20Vat7Kv14", "P62", 2019, 11, 300);
    deklaracja("DeklaracjeVat7v20Vat7Kv14", "P62", 2019, 12, 700);
    deklaracja("DeklaracjeVat7v20Vat7Kv14", "P62", 2020, 2, 111);
    // December 2019 is in both tables, and the later table's 700 wins over 900. Asking for
    // December itself leaves that month out, so November's 300 is taken ahead of September's 500.
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), *EdycjaVat7(28), 2020, 1), 700.0);
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), *EdycjaVat7(28), 2019, 12), 300.0);
    // The stored row for February 2020 has the same period as the new declaration, so its 111 is
    // passed over and December's 700 is carried.
    EXPECT_EQ(nowa(28, 2020, 2)->Pozycja(42), 700.0);

    deklaracja("F00033QZ", "poz_59", 2016, 3, 40);
    deklaracja("DeklaracjaVat7Dv8", "poz_67", 2016, 7, 60);
    deklaracja("DeklaracjeVat7v17Vat7Kv11", "poz_61", 2016, 9, 80);
    // The newest row before August 2016 is July's 60 in the VAT-7D table, so that table is
    // searched for a VAT-7 as well. Later, for July 2018, September 2016 with 80 is the newest
    // earlier one, because the rows of 2019 come after it.
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), *EdycjaVat7(5), 2016, 8), 60.0);
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), *EdycjaVat7(2), 2016, 4), 40.0);
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), *EdycjaVat7(22), 2018, 7), 80.0);
    // The row for March 2016 is not earlier than March 2016, and an empty result is returned
    // instead of zero. This lets the caller tell "no declaration" from "nothing carried".
    EXPECT_FALSE(NadwyzkaPoprzednia(firmDb(), *EdycjaVat7(2), 2016, 3));

    // Without an earlier declaration: the start values of the same month, else the row's own value.
    start(QDate(2016, 3, 1), 1234);
    auto run = nowa(2, 2016, 3);
    // With no register rows for the month, the start value passes unchanged from position 41 into
    // the carried surplus in 59.
    EXPECT_EQ(run->Pozycja(41), 1234.0);
    EXPECT_EQ(run->Pozycja(59), 1234.0);
    // The start values now belong to February, so the March declaration may not use them and the
    // field stays null, not zero.
    start(QDate(2016, 2, 1), 1234);
    auto inny = nowa(2, 2016, 3);
    EXPECT_TRUE(inny->Deklaracja().fieldByName(QStringLiteral("Poz_41")).isNull());
}

// Recomputing from the books must not wipe what the user entered when there is nothing to replace
// it with. The typed 55 stays in 42 and, with no sales or purchases, runs on through 56 to 62.
TEST_F(Vat7, TheSurplusTypedStaysInTheLaterEditionsWithoutAPredecessor)
{
    auto run = nowa(28, 2020, 1);
    run->SetPozycja(42, 55);
    services::Findings f;
    ASSERT_TRUE(run->ComputeFromBooks(f));
    EXPECT_EQ(run->Pozycja(42), 55.0);
    EXPECT_EQ(run->Pozycja(56), 55.0);
    EXPECT_EQ(run->Pozycja(62), 55.0);
}

// Appending a row for month 13 succeeds; the period is checked when the books are read. The 5 put
// in position 19 is a marker showing that the computation stopped before clearing or filling
// anything.
TEST_F(Vat7, AnInvalidPeriodStopsBeforeAnyPositionIsTouched)
{
    TVat7Run run(28);
    run.SetOkres(2020, 13);
    services::Findings f;
    ASSERT_TRUE(run.Append(f));
    run.SetPozycja(19, 5);
    EXPECT_FALSE(run.ComputeFromBooks(f));
    // The whole list is compared, so the append must have reported nothing and the computation
    // just this one message.
    EXPECT_EQ(f.texts(), QStringList{kBrakLatObrachunkowych});
    EXPECT_EQ(run.Pozycja(19), 5.0);
    EXPECT_TRUE(run.Deklaracja().fieldByName(QStringLiteral("P40")).isNull()); // no sums either
}

TEST_F(Vat7, TheHeaderComesFromTheFirmAndTheNewestContactOfTheEdition)
{
    exec(firmDb(),
         QStringLiteral(
             "INSERT INTO DeklaracjeVat7v18Vat7Kv12 (ROK_ID, MIESIAC_ID, OKRES, P72, P73, P74, P75) "
             "VALUES (2018, 8, 'M', 'Ewa', 'Nowak', 'ewa@example.pl', '123')"));
    // Field names are built by the run from the position number, because the prefix differs
    // between editions: Poz_41 in one, P40 in another.
    const auto pole = [](TVat7Run& r, int n) { return r.Deklaracja().fieldByName(r.Pole(n)).asString(); };
    ZoFirm->NIP = QStringLiteral("5260001246");
    ZoFirm->NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
    ZoFirm->REGON = QStringLiteral("012345678");
    ZoFirm->Rodzaj = 0;
    struct C
    {
        std::uint8_t rodzaj;
        int rok, miesiac;
        const char* okres;
        const char* nazwa;
    };
    // A month is written with two digits, "03", and a quarter as its bare number: October starts
    // quarter "4". Editions 2 and 6 add the REGON after the firm's name, and edition 22 gives the
    // name alone.
    for (const C& c :
         {C{2, 2016, 3, "03", "Alfa sp. z o.o., 012345678"},
          C{6, 2016, 10, "4", "Alfa sp. z o.o., 012345678"}, C{22, 2018, 9, "09", "Alfa sp. z o.o."}}) {
        auto run = nowa(c.rodzaj, c.rok, c.miesiac);
        EXPECT_EQ(pole(*run, 1), QStringLiteral("5260001246"));
        EXPECT_EQ(pole(*run, 4), QLatin1String(c.okres));
        EXPECT_EQ(pole(*run, 9), QLatin1String(c.nazwa)) << int(c.rodzaj);
        EXPECT_TRUE(run->Deklaracja().fieldByName(run->Pole(8) + QStringLiteral("_1")).asBool());
        EXPECT_FALSE(run->Deklaracja().fieldByName(run->Pole(8) + QStringLiteral("_2")).asBool());
    }
    // The contact comes from the August 2018 row stored in the same table, so the phone typed once
    // is offered again in September.
    EXPECT_EQ(pole(*nowa(22, 2018, 9), 75), QStringLiteral("123"));

    // Kind 1 turns the firm into a natural person: the second box of position 8 is ticked, and the
    // name is built as surname and first name. Edition 23 adds the date of birth, edition 28 does
    // not.
    ZoFirm->Rodzaj = 1;
    ZoFirm->Nazwisko = QStringLiteral("Kowalski");
    ZoFirm->ImiePierwsze = QStringLiteral("Jan");
    ZoFirm->DataUrodzenia = QDate(1970, 5, 4);
    auto v18 = nowa(23, 2018, 10);
    EXPECT_EQ(pole(*v18, 9), QStringLiteral("Kowalski Jan, ") + sys::formatDate(QDate(1970, 5, 4)));
    EXPECT_TRUE(v18->Deklaracja().fieldByName(QStringLiteral("P8_2")).asBool());
    auto v20 = nowa(28, 2020, 1);
    EXPECT_EQ(pole(*v20, 9), QStringLiteral("Kowalski Jan"));
    EXPECT_EQ(pole(*v20, 71), QString()); // a fresh table's contact stays empty
    // The same number means different things by edition: P75 held the contact's phone in the 2018
    // table, but here it is a date, preset to today.
    EXPECT_EQ(v20->Deklaracja().fieldByName(QStringLiteral("P75")).asDate(), QDate::currentDate());
}

// A new declaration must have definite answers. Single boxes are stored as false, not null, and
// each yes/no question starts with its "_2" box, the "no", ticked.
TEST_F(Vat7, ANewDeclarationPresetsItsBoxesAndTheVatZdNoEmptiesTheCount)
{
    struct C
    {
        std::uint8_t rodzaj;
        int rok, miesiac;
        std::vector<int> pojedyncze, pytania;
        int pytanieZd; // its "no" empties the count after it; 0: none
    };
    for (const C& c : {C{2, 2016, 3, {60, 61, 62, 63}, {64, 65, 66, 67}, 67},
                       C{6, 2016, 10, {62, 63, 64, 65}, {66, 67, 68}, 68},
                       C{22, 2018, 9, {63, 64, 65, 66, 67, 68}, {69, 70, 71}, 0},
                       C{29, 2020, 1, {63, 64, 65, 66, 67, 68, 69}, {70}, 0}}) {
        auto run = nowa(c.rodzaj, c.rok, c.miesiac);
        db::Table& t = run->Deklaracja();
        const auto pole = [&](int n, const char* s = "") { return &t.fieldByName(run->Pole(n) + QLatin1String(s)); };
        for (int n : c.pojedyncze) {
            EXPECT_FALSE(pole(n)->isNull()) << int(c.rodzaj) << " P" << n;
            EXPECT_FALSE(pole(n)->asBool());
        }
        for (int n : c.pytania) {
            EXPECT_FALSE(pole(n, "_1")->asBool()) << int(c.rodzaj) << " P" << n;
            EXPECT_TRUE(pole(n, "_2")->asBool()) << int(c.rodzaj) << " P" << n;
        }
        if (!c.pytanieZd) {
            // The later editions have no count: a click changes nothing else.
            const int ostatnie = c.pojedyncze.back();
            // The last single box stands just before the question, so it is ticked here to show
            // that the click on "no" leaves its neighbour alone.
            pole(ostatnie)->setAsBool(true);
            run->CheckBoxClick(run->Pole(c.pytania.back()) + QStringLiteral("_2"));
            EXPECT_TRUE(pole(ostatnie)->asBool());
            continue;
        }
        const int q = c.pytanieZd;
        // The count is the position right after the question. The question is switched from its
        // preset "no" to "yes" with a count of 3, so there is something to lose.
        db::Field* liczba = pole(q + 1);
        pole(q, "_1")->setAsBool(true);
        pole(q, "_2")->setAsBool(false);
        liczba->setAsInt(3);
        // The box name is passed in upper case here and in lower case further down, so the match
        // must not depend on case.
        run->CheckBoxClick(run->Pole(q).toUpper() + QStringLiteral("_1")); // "yes" keeps the count
        EXPECT_EQ(liczba->asInt(), 3);
        run->CheckBoxClick(run->Pole(c.pojedyncze.front())); // another box: nothing
        EXPECT_EQ(liczba->asInt(), 3);
        pole(q, "_2")->setAsBool(true);
        run->CheckBoxClick(run->Pole(q).toLower() + QStringLiteral("_2"));
        EXPECT_TRUE(liczba->isNull()) << int(c.rodzaj);

        // Stored and read for printing (not in edit): a click changes nothing.
        liczba->setAsInt(2);
        services::Findings f;
        ASSERT_TRUE(run->Save(f)) << f.texts().join(u' ').toStdString();
        TVat7Run druk(c.rodzaj);
        druk.SetOkres(c.rok, c.miesiac, IsDeklaracjaKwartalna(c.rodzaj));
        ASSERT_TRUE(druk.Locate(f));
        druk.CheckBoxClick(druk.Pole(q) + QStringLiteral("_2"));
        EXPECT_EQ(druk.Deklaracja().fieldByName(druk.Pole(q + 1)).asInt(), 2);
    }
}

} // namespace
