// VAT-7D(7) and (8): the register rows by edition, the advances and the
// settlement after them, and the run over a fixture firm: the quarter and its
// first two months from the registers, the previous VAT-7D and the monthly
// VAT-7 of the previous quarter, a stored declaration reopened.
#include "JpkFixture.h"
#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7DRun.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"

#include <gtest/gtest.h>

namespace {

using namespace vat7;

// The VAT-7D edition carries a VAT-7 edition inside, and its rows go through the same calculation
// class. The year is fixed at 2016 and the coefficient at 100. Zero positions are dropped, so an
// empty map means the row is ignored.
QMap<int, double> pozycje7D(std::uint8_t Rodzaj, char Typ, int RodzajWpisu, int Stawka)
{
    TObliczenieVat7 o(EdycjaVat7D(Rodzaj)->Vat7, 2016);
    o.Dodaj(QLatin1Char(Typ), RodzajWpisu, Stawka, 1000.40, 230.60, false);
    QMap<int, double> out;
    const TPozycje p = o.Pozycje(100);
    for (auto it = p.begin(); it != p.end(); ++it)
        if (it.value() != 0) out.insert(it.key(), it.value());
    return out;
}

// Kind 4 is edition (7) and kind 7 is edition (8). They differ in what they accept as well as in
// numbering: motor fuels and correction 9 count just in (8), while a fixed asset moves from 42 and
// 43 to 43 and 44.
TEST(Vat7DKlasyfikacja, EachEditionTakesTheKindsOfItsYears)
{
    using P = QMap<int, double>;
    struct C
    {
        const char* opis;
        std::uint8_t rodzaj;
        char typ;
        int rodzajWpisu, stawka;
        P oczekiwane;
    };
    const C cases[] = {
        {"domestic 23 %, (7)", 4, 'S', 1, 109, {{19, 1000}, {20, 231}}},
        {"domestic 23 %, (8)", 7, 'S', 1, 109, {{19, 1000}, {20, 231}}},
        {"kind 10 in every year, (7)", 4, 'S', 10, 109, {{31, 1000}}},
        {"kind 10 in every year, (8)", 7, 'S', 10, 109, {{31, 1000}}},
        {"motor fuels, (7)", 4, 'S', 20, 109, {}},
        {"motor fuels, (8)", 7, 'S', 20, 109, {{39, 231}}},
        {"reverse charge, supplier, (7)", 4, 'S', 21, 109, {}},
        {"reverse charge, supplier, (8)", 7, 'S', 21, 109, {{31, 1000}}},
        {"bad debt, (8)", 7, 'S', 23, 109, {}},
        {"bad debt, (7)", 4, 'S', 24, 109, {}},
        {"fixed asset, (7)", 4, 'Z', 1, 109, {{42, 1000}, {43, 231}}},
        {"fixed asset, (8)", 7, 'Z', 1, 109, {{43, 1000}, {44, 231}}},
        {"correction 9, (7)", 4, 'Z', 9, 109, {}},
        {"correction 9, (8)", 7, 'Z', 9, 109, {{50, 231}}},
        {"purchase at the exempt rate", 7, 'Z', 2, 105, {}},
    };
    for (const C& c : cases)
        EXPECT_EQ(pozycje7D(c.rodzaj, c.typ, c.rodzajWpisu, c.stawka), c.oczekiwane) << c.opis;
}

// The tax of the quarter is set against two monthly advances and the previous overpayment, giving
// an amount to pay or an overpayment, which may be credited to the next period.
TEST(Vat7DRozliczenie, AdvancesOverpaymentAndItsCredit)
{
    struct C
    {
        const char* opis;
        std::uint8_t rodzaj;
        TPozycje wejscie;
        // Advances are keyed by field name, and tick boxes sit in the same map as the amounts,
        // with 1 for ticked.
        TZaliczki zaliczki;
        double poprzednia;
        TPozycje oczekiwane;
        TZaliczki oczekiwaneZaliczki;
    };
    // Both advances 3000, from the monthly VAT-7, with one more box ticked.
    const auto zwykle = [](const char* Pole = nullptr) {
        // Box POZ_15_1Z takes the advances from the monthly VAT-7. The optional argument ticks one
        // more box, used here to choose between crediting the overpayment (POZ_57_1) and not
        // crediting it (POZ_57_2).
        TZaliczki z{{QStringLiteral("POZ_15_1Z"), 1}, {QStringLiteral("POZ_7Z"), 3000}, {QStringLiteral("POZ_8Z"), 3000}};
        if (Pole) z.insert(QLatin1String(Pole), 1);
        return z;
    };
    // In the first case 10000 - 6000 - 500 leaves 3500 to pay. With tax of 4000 the overpayment is
    // 2000, credited whole unless a smaller amount was typed. With POZ_15_1Z each advance is the
    // larger of two amounts: 3500 beats 3000, and 3000 beats a missing one, 6500 together. With
    // POZ_15_2Z the 3500 is ignored and 120.456 is rounded to 120.46, giving 200.46 with the 80.
    // An advance marked as paid in POZ_17Z keeps its 1234.
    const C cases[] = {
        {"to pay after the advances and the previous overpayment", 4, {{20, 10000}}, zwykle(), 500,
         {{52, 10000}, {53, 6000}, {54, 500}, {55, 3500}, {56, 0}}, {}},
        {"overpaid, credited whole", 4, {{20, 4000}}, zwykle("POZ_57_1"), 0,
         {{55, 0}, {56, 2000}, {58, 2000}}, {}},
        {"overpaid, credited as typed", 4, {{20, 4000}, {58, 1500}},
         zwykle("POZ_57_1"), 0, {{56, 2000}, {58, 1500}}, {}},
        {"overpaid, not credited", 4, {{20, 4000}, {58, 1500}}, zwykle("POZ_57_2"),
         0, {{58, 0}}, {}},
        {"the advance is the larger of the month's VAT-7 and a third",
         4,
         {},
         {{QStringLiteral("POZ_15_1Z"), 1}, {QStringLiteral("POZ_5Z"), 3000}, {QStringLiteral("POZ_6Z"), 3000},
          {QStringLiteral("POZ_7Z"), 3500}},
         0,
         {{53, 6500}},
         {{QStringLiteral("POZ_16Z"), 3500}, {QStringLiteral("POZ_18Z"), 3000}}},
        {"advances from the months' own amounts",
         7,
         {},
         {{QStringLiteral("POZ_15_2Z"), 1}, {QStringLiteral("POZ_7Z"), 3500}, {QStringLiteral("POZ_11Z"), 120.456},
          {QStringLiteral("POZ_14Z"), 80}},
         0,
         {{55, 200.46}},
         {{QStringLiteral("POZ_16Z"), 120.46}, {QStringLiteral("POZ_18Z"), 80}}},
        {"a paid advance keeps what was entered",
         4,
         {},
         {{QStringLiteral("POZ_15_1Z"), 1}, {QStringLiteral("POZ_17Z"), 1}, {QStringLiteral("POZ_16Z"), 1234},
          {QStringLiteral("POZ_7Z"), 3500}},
         0,
         {{53, 1234}},
         {{QStringLiteral("POZ_16Z"), 1234}}},
        {"(8): fuels taken off the output tax, the refund parts in turn",
         7,
         {{20, 100}, {39, 100}, {44, 400}, {63, 300}, {64, 200}, {65, 200}, {66, 0}},
         {},
         0,
         {{41, 0}, {51, 400}, {62, 400}, {63, 300}, {64, 100}, {65, 200}, {66, 0}, {67, 100}},
         {}},
    };
    for (const C& c : cases) {
        // Positions and advances are both changed in place, so each case works on copies.
        TPozycje p = c.wejscie;
        TZaliczki z = c.zaliczki;
        PrzeliczSumyVat7D(*EdycjaVat7D(c.rodzaj), p, z, c.poprzednia);
        // Advances carry grosze, and sums such as 120.46 + 80 need not be exact in binary, so the
        // comparison allows for the last digits.
        for (auto it = c.oczekiwane.begin(); it != c.oczekiwane.end(); ++it)
            EXPECT_DOUBLE_EQ(p.value(it.key()), it.value()) << c.opis << ", position " << it.key();
        for (auto it = c.oczekiwaneZaliczki.begin(); it != c.oczekiwaneZaliczki.end(); ++it)
            EXPECT_DOUBLE_EQ(z.value(it.key()), it.value()) << c.opis << ", " << it.key().toStdString();
    }
}

// Fixture with a 2016 year added and a natural person as the firm. The coefficient is 100, so
// purchases are deducted in full and the expected amounts can be read straight from the register
// rows.
class Vat7D : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        makeYear(spec(1, 2016));
        rok2016 = rokLocation(1, QStringLiteral("2016"));
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("100"));
        ZoFirm->NIP = QStringLiteral("5260001246");
        ZoFirm->Rodzaj = 1;
        ZoFirm->Nazwisko = QStringLiteral("Kowalski");
        ZoFirm->ImiePierwsze = QStringLiteral("Jan");
        // An empty date of birth leaves just the name in position 9, "Kowalski Jan".
        ZoFirm->DataUrodzenia = QDate();
    }
    void TearDown() override
    {
        // The year database opened in SetUp is released before the base fixture takes down its own
        // state, the reverse of the order in which they were set up.
        rok2016.reset();
        JpkVat::TearDown();
    }
    std::unique_ptr<TVat7DRun> nowa(std::uint8_t rodzaj, int rok, int miesiac)
    {
        auto run = std::make_unique<TVat7DRun>(rodzaj);
        run->SetOkres(rok, miesiac);
        services::Findings f;
        EXPECT_TRUE(run->Append(f));
        EXPECT_TRUE(run->ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        return run;
    }
    double zal(TVat7DRun& r, int n)
    {
        // Fields of the advances end in Z and are numbered apart from the main form: POZ_4Z is not
        // POZ_4.
        return r.Deklaracja().fieldByName(QStringLiteral("POZ_%1Z").arg(n)).asDouble();
    }
    std::unique_ptr<db::Database> rok2016;
};

// The registers are read three times over: for the quarter, and for April and May separately. June
// counts in the quarter but has no advance of its own.
TEST_F(Vat7D, AQuarterItsMonthsAndThePreviousQuarterMakeTheAdvances)
{
    wpis(*rok2016, 1, "S", 1, QDate(2016, 4, 10), {{109, 1000, 230, false}});
    wpis(*rok2016, 2, "S", 1, QDate(2016, 5, 31), {{110, 500, 40, false}});
    wpis(*rok2016, 3, "Z", 2, QDate(2016, 5, 2), {{109, 100, 23.45, false}});
    wpis(*rok2016, 4, "S", 1, QDate(2016, 6, 30), {{109, 200, 46, false}});
    wpis(*rok2016, 5, "S", 1, QDate(2016, 7, 1), {{109, 9999, 999, false}}); // after the quarter
    // The previous VAT-7D and the monthly VAT-7 of January and February.
    exec(firmDb(), QStringLiteral("INSERT INTO F00034QZ (ROK_ID, MIESIAC_ID, OKRES, Poz_58, Poz_52) VALUES "
                                  "(2016, 1, 'D', 300, 9000)"));
    // Just the first row qualifies. The second is quarterly and the third is from 2015, so
    // February has no monthly VAT-7 and its amount is 0. January's 3500.4 is taken as 3500.
    exec(firmDb(), QStringLiteral("INSERT INTO F00033QZ (ROK_ID, MIESIAC_ID, OKRES, Poz_52) VALUES "
                                  "(2016, 1, 'M', 3500.4), (2016, 2, 'K', 77), (2015, 2, 'M', 88)"));

    auto run = nowa(4, 2016, 4);
    db::Table& t = run->Deklaracja();
    EXPECT_EQ(t.fieldByName(QStringLiteral("OKRES")).asString(), QStringLiteral("D"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TYP")).asString(), QStringLiteral("VAT-7D"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("WERSJA")).asInt(), 7);
    EXPECT_EQ(t.fieldByName(QStringLiteral("POZ_4")).asString(), QStringLiteral("2"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("POZ_2Z")).asString(), QStringLiteral("2"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("POZ_1Z")).asString(), QStringLiteral("5260001246"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("POZ_9")).asString(), QStringLiteral("Kowalski Jan"));
    EXPECT_TRUE(t.fieldByName(QStringLiteral("POZ_57_2")).asBool());
    EXPECT_EQ(run->Pozycja(41), 0.0); // the earlier declarations carried nothing

    // Output tax is 40 + 276 = 316. The purchase VAT of 23.45 is rounded to 23, leaving 293, and
    // the 300 credited by the previous VAT-7D arrives in 54.
    const QMap<int, double> kwartal{{17, 500}, {18, 40}, {19, 1200}, {20, 276}, {44, 100}, {45, 23},
                                    {40, 316}, {49, 23},  {52, 293},  {54, 300}};
    for (auto it = kwartal.begin(); it != kwartal.end(); ++it)
        EXPECT_EQ(run->Pozycja(it.key()), it.value()) << "Poz_" << it.key();
    // The previous quarter's tax of 9000 gives 3000 as a third for each month. April's advance is
    // the larger of 3000 and 3500, May's the larger of 3000 and 0. The months' own tax keeps its
    // grosze: 40 - 23.45 = 16.55 in 14.
    const QMap<int, double> zaliczki{{4, 9000}, {5, 3000}, {6, 3000}, {7, 3500}, {8, 0},    {9, 230},
                                     {10, 0},   {11, 230}, {12, 40},  {13, 23.45}, {14, 16.55}, {16, 3500},
                                     {18, 3000}};
    for (auto it = zaliczki.begin(); it != zaliczki.end(); ++it)
        EXPECT_DOUBLE_EQ(zal(*run, it.key()), it.value()) << "Poz_" << it.key() << "z";
    // Quarter's tax 293 against advances 6500 and the previous 300.
    EXPECT_EQ(run->Pozycja(53), 6500.0);
    EXPECT_EQ(run->Pozycja(55), 0.0);
    // Advances 6500 plus the previous 300 exceed the tax of 293 by 6507, so there is an
    // overpayment and nothing to pay.
    EXPECT_EQ(run->Pozycja(56), 6507.0);

    // The second box computes the advances from the months.
    t.fieldByName(QStringLiteral("POZ_15_2Z")).setAsBool(true);
    // The two boxes exclude each other: handling the click unticks the first and recomputes the
    // advances from the months' own amounts, 230 and 16.55. The name is passed in mixed case,
    // unlike the field's.
    run->CheckBoxClick(QStringLiteral("Poz_15_2z"));
    EXPECT_FALSE(t.fieldByName(QStringLiteral("POZ_15_1Z")).asBool());
    EXPECT_DOUBLE_EQ(zal(*run, 16), 230);
    EXPECT_DOUBLE_EQ(zal(*run, 18), 16.55);
}

// The previous quarter is spread over three tables with different columns for the same amounts,
// and the run has to find each month where it was filed.
TEST_F(Vat7D, TheLaterEditionReadsTheMonthlyVat7WhereItIsKeptAndAReopenedOneKeepsItsAmountToPay)
{
    wpis(*rok2016, 1, "S", 1, QDate(2016, 11, 10), {{109, 10000, 2300, false}});
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjaVat7Dv8 (ROK_ID, MIESIAC_ID, OKRES, Poz_60, Poz_54) "
                                  "VALUES (2016, 7, 'D', 400, 600)"));
    // July still on VAT-7(16), August on VAT-7(17).
    exec(firmDb(), QStringLiteral("INSERT INTO F00033QZ (ROK_ID, MIESIAC_ID, OKRES, Poz_52) VALUES (2016, 7, "
                                  "'M', 700)"));
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7v17Vat7Kv11 (ROK_ID, MIESIAC_ID, OKRES, Poz_54) "
                                  "VALUES (2016, 8, 'M', 800)"));
    // September's row carries just a surplus. It feeds position 42 of the new declaration and is
    // not used for an advance, since those are taken from July and August.
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7v17Vat7Kv11 (ROK_ID, MIESIAC_ID, OKRES, poz_61) "
                                  "VALUES (2016, 9, 'M', 55)"));

    auto run = nowa(7, 2016, 10);
    EXPECT_DOUBLE_EQ(zal(*run, 4), 600);
    EXPECT_DOUBLE_EQ(zal(*run, 7), 700);
    EXPECT_DOUBLE_EQ(zal(*run, 8), 800);
    EXPECT_DOUBLE_EQ(zal(*run, 12), 2300);
    EXPECT_EQ(run->Pozycja(42), 55.0); // the surplus of September's VAT-7
    // The tax is 2300 - 55 = 2245. Less the advances 700 + 800 = 1500 and the credited overpayment
    // of 400, 345 is left to pay.
    EXPECT_EQ(run->Pozycja(54), 2245.0);
    EXPECT_EQ(run->Pozycja(55), 1500.0);
    EXPECT_EQ(run->Pozycja(56), 400.0);
    EXPECT_EQ(run->Pozycja(57), 345.0);
    services::Findings f;
    ASSERT_TRUE(run->Save(f)) << f.texts().join(u' ').toStdString();
    // The first run is closed before the same row is opened by another one, so what follows comes
    // from the stored declaration.
    run.reset();

    // Opened again and recomputed without the books: the credited overpayment stays.
    TVat7DRun znowu(7);
    znowu.SetOkres(2016, 10);
    ASSERT_TRUE(znowu.Load(f)) << f.texts().join(u' ').toStdString();
    // The previous overpayment has to be known right after loading, because the recalculation
    // takes it as an input. If it were lost, the amount to pay would rise from 345 to 745.
    EXPECT_EQ(znowu.PoprzedniaNadplata(), 400.0);
    znowu.RecalculateSums(f);
    EXPECT_EQ(znowu.Pozycja(56), 400.0);
    EXPECT_EQ(znowu.Pozycja(57), 345.0);
    znowu.Cancel();

    TVat7DRun brak(7);
    brak.SetOkres(2017, 1);
    services::Findings g;
    // Loading does not create a missing declaration: it returns false with one message for the
    // user.
    EXPECT_FALSE(brak.Load(g));
    EXPECT_EQ(g.texts(), QStringList{QStringLiteral("Nie znaleziono formularza VAT7 z podanego miesiąca.")});
}

} // namespace
