// The classic VAT-7/VAT-7K (10..15) and VAT-7D (1..6) editions: register rows to
// each edition's positions, the settlement chain, the VAT-7D advances and the
// crediting variants, the carried surplus through each union, the header, and
// the run over a fixture firm's registers (a 2014 month, 2010 and 2015 quarters).
#include "JpkFixture.h"
#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7KlasycznaRun.h"
#include "declarations/vat7/Vat7Klasyczne.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Table.h"
#include "platform/sys/Format.h"

#include <gtest/gtest.h>

namespace {

using namespace vat7;

// Looks an edition up by its table name, the same name that deklaracja() inserts into. The check
// is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
const TEdycjaVat7Klasyczna& ed(const char* Tabela)
{
    const TEdycjaVat7Klasyczna* e = EdycjaVat7Klasyczna(QLatin1String(Tabela));
    EXPECT_NE(e, nullptr) << Tabela;
    return *e;
}

// The nonzero positions of one rate row summed by an edition.
QMap<int, double> pozycje(const char* Tabela, char Typ, int Rodzaj, int Stawka, bool TaxFree = false,
                          int Wspolczynnik = 100)
{
    // The year is 2014 for every edition, so a difference between two cases comes from the edition
    // and the row, not from the year.
    TObliczenieVat7 o(ed(Tabela).Vat7, 2014);
    // The odd groszy test the rounding to whole złoty in both directions: 1000.40 becomes 1000 and
    // 230.60 becomes 231. The VAT is passed even for 0 % and exempt rows, so a case also shows
    // whether the edition has a VAT position for that row.
    o.Dodaj(QLatin1Char(Typ), Rodzaj, Stawka, 1000.40, 230.60, TaxFree);
    QMap<int, double> out;
    // The coefficient is a percentage applied when the positions are read out, before rounding.
    // With 70, the VAT is 230.60 * 0.70 = 161.42, so 161; scaling the rounded 231 would give
    // 161.70 and so 162.
    const TPozycje p = o.Pozycje(Wspolczynnik);
    // Zero positions are dropped so that an empty map means "counted nowhere". The cases compare
    // whole maps, so an amount landing in an extra position fails as well as a missing one.
    for (auto it = p.begin(); it != p.end(); ++it)
        if (it.value() != 0) out.insert(it.key(), it.value());
    return out;
}

TEST(Vat7KlasyczneKlasyfikacja, RegisterRowsGoToEachEditionsPositions)
{
    using P = QMap<int, double>;
    struct C
    {
        // The number in brackets is the edition: a bare (10) to (15) is VAT-7/VAT-7K, while
        // "VAT-7D (n)" is the separate numbering of the quarterly form with advances.
        const char* opis;
        const char* tabela;
        char typ;
        int rodzaj, stawka;
        bool taxFree;
        P oczekiwane;
    };
    // Many rows differ from a neighbour in one thing only, the edition or the rate code. Code 109
    // gives nothing in edition 11 but joins 101 in positions 29/30 of edition 12. A change to one
    // edition's table should therefore leave the neighbouring cases standing.
    const C cases[] = {
        {"(10) services abroad count nowhere", "F00013QZ", 'S', 14, 109, false, {}},
        {"(10) art. 28b services count nowhere", "F00013QZ", 'S', 13, 101, false, {}},
        {"(11) services abroad: 21 and 22", "F00015QZ", 'S', 14, 101, false, {{21, 1000}, {22, 1000}}},
        {"(11) art. 28b: 37/38 and 39/40",
         "F00015QZ",
         'S',
         13,
         101,
         false,
         {{37, 1000}, {38, 231}, {39, 1000}, {40, 231}}},
        {"(12) 23 % with the 22 %", "F00021QZ", 'S', 1, 109, false, {{29, 1000}, {30, 231}}},
        {"(12) 22 %", "F00021QZ", 'S', 1, 101, false, {{29, 1000}, {30, 231}}},
        {"(11) 23 % not yet", "F00015QZ", 'S', 1, 109, false, {}},
        {"(10) 8 % not yet", "F00013QZ", 'S', 1, 110, false, {}},
        {"(10) 7 %", "F00013QZ", 'S', 1, 102, false, {{26, 1000}, {27, 231}}},
        {"(10) 0 % with the refund mark", "F00013QZ", 'S', 1, 104, true, {{22, 1000}, {23, 1000}}},
        {"(14) 0 %", "F00025QZ", 'S', 1, 104, false, {{13, 1000}}},
        {"(13) flat rate", "F00023QZ", 'S', 1, 106, false, {}},
        {"(13) 4 %", "F00023QZ", 'S', 1, 113, false, {}},
        {"(13) domestic not subject", "F00023QZ", 'S', 1, 107, false, {}},
        {"(13) outside VAT without deduction", "F00023QZ", 'S', 9, 107, false, {}},
        {"(13) outside VAT with deduction, taxed rate", "F00023QZ", 'S', 8, 109, false, {}},
        {"(13) outside VAT with deduction", "F00023QZ", 'S', 8, 107, false, {{21, 1000}}},
        {"(13) triangular supply", "F00023QZ", 'S', 3, 109, false, {{31, 1000}}},
        {"(13) export", "F00023QZ", 'S', 4, 104, false, {{32, 1000}}},
        {"(13) intra-EU acquisition", "F00023QZ", 'S', 5, 109, false, {{33, 1000}, {34, 231}}},
        {"(13) import art. 33a", "F00023QZ", 'S', 12, 109, false, {{35, 1000}, {36, 231}}},
        {"(13) buyer is the taxpayer", "F00023QZ", 'S', 10, 109, false, {{41, 1000}, {42, 231}}},
        {"(14) art. 28b: 27/28 and 29/30",
         "F00025QZ",
         'S',
         13,
         109,
         false,
         {{27, 1000}, {28, 231}, {29, 1000}, {30, 231}}},
        {"(14) art. 17 buyer: nowhere", "F00025QZ", 'S', 15, 109, false, {}},
        {"(15) art. 28b: 29/30 only", "F00031QZ", 'S', 13, 109, false, {{29, 1000}, {30, 231}}},
        {"(15) art. 17 pkt 5 buyer", "F00031QZ", 'S', 15, 109, false, {{32, 1000}, {33, 231}}},
        {"(15) art. 17 pkt 7/8 buyer", "F00031QZ", 'S', 16, 109, false, {{34, 1000}, {35, 231}}},
        {"(15) buyer is the taxpayer: net only", "F00031QZ", 'S', 10, 109, false, {{31, 1000}}},
        {"(15) stock-taking kind counts nowhere", "F00031QZ", 'S', 17, 109, false, {}},
        {"VAT-7D (1) ignores 13", "F00014QZ", 'S', 13, 101, false, {}},
        {"VAT-7D (2) services abroad", "F00016QZ", 'S', 14, 101, false, {{21, 1000}, {22, 1000}}},
        {"VAT-7D (6) art. 28b", "F00032QZ", 'S', 13, 109, false, {{29, 1000}, {30, 231}}},
        {"VAT-7D (5) 28b in the import too",
         "F00026QZ",
         'S',
         13,
         109,
         false,
         {{27, 1000}, {28, 231}, {29, 1000}, {30, 231}}},
        {"(10) purchase, exempt, counted", "F00013QZ", 'Z', 2, 105, false, {{48, 1000}, {49, 231}}},
        {"(11) purchase, exempt, counted", "F00015QZ", 'Z', 2, 105, false, {{51, 1000}, {52, 231}}},
        {"(12) purchase, exempt, not counted", "F00021QZ", 'Z', 2, 105, false, {}},
        {"VAT-7D (2) purchase at 0 % counted", "F00016QZ", 'Z', 1, 104, false, {{49, 1000}, {50, 231}}},
        {"VAT-7D (3) purchase at 0 % not counted", "F00022QZ", 'Z', 1, 104, false, {}},
        {"(14) fixed asset", "F00025QZ", 'Z', 1, 109, false, {{39, 1000}, {40, 231}}},
        {"(15) other purchases", "F00031QZ", 'Z', 2, 109, false, {{43, 1000}, {44, 231}}},
        {"(15) correction kinds count nowhere", "F00031QZ", 'Z', 6, 109, false, {}},
        {"another side", "F00031QZ", 'X', 1, 109, false, {}},
    };
    // The coefficient keeps its default of 100 here, so the expected amounts are the plain rounded
    // ones.
    for (const C& c : cases)
        EXPECT_EQ(pozycje(c.tabela, c.typ, c.rodzaj, c.stawka, c.taxFree), c.oczekiwane) << c.opis;

    // The coefficient scales the partly deductible purchases, net and VAT.
    EXPECT_EQ(pozycje("F00023QZ", 'Z', 3, 109, false, 70), (QMap<int, double>{{49, 700}, {50, 161}}));
}

// Feeds typed positions straight to the settlement step, without registers or a database, so each
// case isolates one rule of the chain: totals, deductions, refund limits or the carried surplus.
TEST(Vat7KlasyczneRozliczenie, TheChainOfEachEdition)
{
    struct C
    {
        const char* opis;
        const char* tabela;
        // The expected map names only the positions a case is about. Others may change without
        // failing it, so a new rule needs its own entries here.
        TPozycje wejscie, oczekiwane;
    };
    // In the first case the surplus is 1000 - 400 + 50 = 650, which cuts both the refund of 700
    // and the term of 800 and leaves 0 to carry. In the edition 13 deduction case the tax due is
    // 500 - 100 = 400; the first deduction takes 300, so the second is cut from 300 to 100.
    const C cases[] = {
        // input 1000, output 400, cash-register refund 50, refund 700, 25 days 800
        {"(10) refund and its term cut",
         "F00013QZ",
         {{44, 1000}, {29, 400}, {56, 50}, {58, 700}, {59, 800}},
         {{43, 400}, {52, 1000}, {55, 0}, {57, 650}, {58, 650}, {59, 650}, {62, 0}}},
        {"(10) totals leave out the of-which position 23 and take off 41",
         "F00013QZ",
         {{22, 1000}, {23, 1000}, {29, 230}, {40, 10}, {41, 5}},
         {{42, 1000}, {43, 235}, {55, 235}}},
        {"(14) the earlier term yields to the later ones",
         "F00025QZ",
         {{37, 1000}, {51, 100}, {52, 80}, {53, 50}, {54, 0}},
         {{50, 1000}, {51, 100}, {52, 50}, {53, 50}, {54, 0}, {55, 900}}},
        {"(13) nothing due: no deduction, nothing to pay, the surplus is the refund due",
         "F00023QZ",
         {{30, 100}, {47, 100}, {56, 30}, {59, 20}},
         {{56, 0}, {58, 0}, {60, 20}}},
        {"(13) deductions cut to the tax due",
         "F00023QZ",
         {{30, 500}, {50, 100}, {56, 300}, {57, 300}},
         {{46, 500}, {55, 100}, {56, 300}, {57, 100}, {58, 0}}},
        {"(15) art. 28b counted in the totals, 36 added, 37 taken off",
         "F00031QZ",
         {{29, 1000}, {30, 230}, {36, 20}, {37, 50}, {12, 999}},
         {{38, 1000}, {39, 200}, {51, 200}}},
    };
    for (const C& c : cases) {
        // PrzeliczSumy reads its inputs from the same map it writes results and cut amounts into,
        // so it works on a copy and the case stays untouched.
        TPozycje p = c.wejscie;
        PrzeliczSumy(ed(c.tabela).Vat7.Rozliczenie, p);
        // Checks inputs as well as results where they are listed, since the chain may lower a
        // typed amount, as with position 58 going from 700 to 650.
        for (auto it = c.oczekiwane.begin(); it != c.oczekiwane.end(); ++it)
            EXPECT_EQ(p.value(it.key()), it.value()) << c.opis << ", position " << it.key();
    }
}

// Tests the advances apart from the books: first how each month's advance is chosen, then how an
// overpayment is split off and credited in three groups of editions.
TEST(Vat7KlasyczneZaliczki, AdvancesByMethodAndTheThreeCreditingVariants)
{
    // D is the part of an edition that describes the VAT-7D advances. The digit in each name is
    // the VAT-7D edition number.
    const TVat7D& d1 = *ed("F00014QZ").D;
    const TVat7D& d2 = *ed("F00016QZ").D;
    const TVat7D& d3 = *ed("F00022QZ").D;
    const TVat7D& d6 = *ed("F00032QZ").D;
    // These fields hold position numbers, not amounts. The two checks pin how the numbering
    // differs between editions, and the loop below relies on it by addressing positions through
    // the fields.
    EXPECT_EQ(d1.Zaliczki, 56);
    EXPECT_EQ(d6.NaPoczet, 57);

    // Point A: the larger of a third and the monthly VAT-7; point B: the month's own liability.
    TStronaZaliczek z;
    // The two months pull in opposite directions: in the first the monthly amount 400 beats the
    // third of 333, in the second the third beats 100. The liabilities 50 and 0 must have no
    // effect while point A applies.
    z.Tercja1 = 333, z.Tercja2 = 333, z.Miesieczna1 = 400, z.Miesieczna2 = 100;
    z.Zobowiazanie1 = 50, z.Zobowiazanie2 = 0;
    TPozycje p;
    // The tax due is 1000 and the credited overpayment 0, so the advances of 400 + 333 = 733 leave
    // 267 to pay and no overpayment.
    PrzeliczZaliczki(d2, 1000, 0, z, p, true, false);
    EXPECT_EQ(z.Zaliczka1, 400.0);
    EXPECT_EQ(z.Zaliczka2, 333.0);
    EXPECT_EQ(p.value(59), 733.0);
    EXPECT_EQ(p.value(61), 267.0);
    EXPECT_EQ(p.value(62), 0.0);
    // Under point B an unpaid advance follows the month's own liability, so the second drops from
    // 333 to 0. The first would drop to 50, but its paid mark keeps the 400 from the call before.
    z.PunktA = false, z.PunktB = true;
    z.Wplacona1 = true; // paid: kept
    PrzeliczZaliczki(d2, 1000, 0, z, p, true, false);
    EXPECT_EQ(z.Zaliczka1, 400.0);
    EXPECT_EQ(z.Zaliczka2, 0.0);

    // Overpayment 300 (advances 400 + credited 100 over a tax due of 200); the typed credit.
    struct C
    {
        const char* opis;
        const TVat7D* d;
        // The amount sitting in the crediting position before the calculation, as if the user had
        // typed it.
        double wpisana;
        // The two halves of the question whether to credit the overpayment: "1. tak" and "2. nie".
        bool tak, nie;
        double oczekiwana;
    };
    // The same typed -50 stays in edition 2 but becomes 0 in edition 3, and a typed 120 is
    // overridden by the whole 300 in edition 1. These differences are why the variants must not be
    // merged into one rule.
    const C cases[] = {
        {"(1) always the whole", &d1, 120, true, false, 300},
        {"(2) a typed amount stands", &d2, 120, true, false, 120},
        {"(2) zero takes the whole", &d2, 0, true, false, 300},
        {"(2) cut to the overpayment", &d2, 500, true, false, 300},
        {"(2) a negative amount stays", &d2, -50, true, false, -50},
        {"(3) never below 0", &d3, -50, true, false, 0},
        {"\"2. nie\": nothing credited", &d3, 120, false, true, 0},
    };
    for (const C& c : cases) {
        TStronaZaliczek s;
        s.PunktA = false;
        // Both months are marked paid so that the calculation keeps the amounts set on the next
        // line instead of deriving advances from the thirds or liabilities, which are not given
        // here.
        s.Wplacona1 = s.Wplacona2 = true;
        s.Zaliczka1 = 250, s.Zaliczka2 = 150;
        TPozycje q{{c.d->NaPoczet, c.wpisana}};
        // Due 200 less 100 credited less 400 in advances is -300. It shows as 0 to pay and an
        // overpayment of 300, which is the ceiling for the credited amount.
        PrzeliczZaliczki(*c.d, 200, 100, s, q, c.tak, c.nie);
        EXPECT_EQ(q.value(c.d->Zaliczona), 100.0) << c.opis;
        EXPECT_EQ(q.value(c.d->DoZaplaty), 0.0) << c.opis;
        EXPECT_EQ(q.value(c.d->Nadplata), 300.0) << c.opis;
        // The calculation replaces the typed amount in place, so the position that held the input
        // now holds the result.
        EXPECT_EQ(q.value(c.d->NaPoczet), c.oczekiwana) << c.opis;
    }
}

TEST(Vat7KlasyczneNaglowek, OfficeLineAttachmentCountAndTheEditionOfAPeriod)
{
    EXPECT_EQ(UrzadSkarbowyText(QStringLiteral("US Kraków"), QStringLiteral("Wadowicka"),
                                QStringLiteral("10"), QStringLiteral("Kraków"), QStringLiteral("30-415")),
              QStringLiteral("US Kraków, ul. Wadowicka 10, 30-415 Kraków"));
    // A street that already starts with "al." or "ul." gets no second prefix, whatever its case
    // and even without a space after the dot. The search for "ul. " is case-sensitive, so the
    // "UL." typed by the user does not trip it.
    for (const char* ulica : {"al. Jana Pawła", "UL. Długa", "Al.Róż"})
        EXPECT_FALSE(UrzadSkarbowyText(QStringLiteral("US"), QString::fromUtf8(ulica), QStringLiteral("1"),
                                       QStringLiteral("X"), QStringLiteral("00-001"))
                         .contains(QStringLiteral("ul. ")))
            << ulica;
    // An empty street still gets the prefix, and both separators stay, hence the two spaces before
    // the house number.
    EXPECT_EQ(UrzadSkarbowyText(QStringLiteral("US"), QString(), QStringLiteral("1"), QStringLiteral("X"),
                                QStringLiteral("00-001")),
              QStringLiteral("US, ul.  1, 00-001 X"));

    // Zero and text that is not wholly a number leave the box blank, and leading zeros are
    // dropped: "07" prints as "7" and "00" as nothing.
    const std::pair<const char*, const char*> liczby[] = {{"", ""},   {"0", ""},    {"00", ""}, {"07", "7"},
                                                          {"1a", ""}, {"99", "99"}, {"5", "5"}};
    for (const auto& [tekst, wynik] : liczby)
        EXPECT_EQ(LiczbaZalacznikow(QLatin1String(tekst)), QLatin1String(wynik)) << tekst;

    struct C
    {
        int rok, miesiac;
        bool kwartalna, vat7d;
        const char* tabela; // nullptr: no classic edition
    };
    // Most rows sit at the edge of an edition's window. The monthly form changes between March and
    // April 2013 and again between June and July 2015. At the start, October 2008 already counts
    // for a quarter while November 2008 does not for a month. The April 2009 row shows that the
    // VAT-7D flag decides even when the quarterly flag is off.
    const C okresy[] = {
        {2008, 11, false, false, nullptr},    {2008, 12, false, false, "F00013QZ"},
        {2008, 10, true, false, "F00013QZ"},  {2009, 4, false, true, "F00014QZ"},
        {2010, 7, false, false, "F00015QZ"},  {2010, 7, true, true, "F00016QZ"},
        {2012, 12, false, false, "F00021QZ"}, {2011, 1, true, true, "F00022QZ"},
        {2013, 3, false, false, "F00023QZ"},  {2013, 1, true, true, "F00024QZ"},
        {2013, 4, false, false, "F00025QZ"},  {2015, 6, false, false, "F00025QZ"},
        {2015, 4, true, true, "F00026QZ"},    {2015, 7, false, false, "F00031QZ"},
        {2015, 10, true, true, "F00032QZ"},   {2016, 1, false, false, nullptr},
    };
    for (const C& c : okresy) {
        const TEdycjaVat7Klasyczna* e = EdycjaVat7KlasycznaOkresu(c.rok, c.miesiac, c.kwartalna, c.vat7d);
        // fromLatin1 of a null pointer gives an empty string, so a missing edition and an expected
        // nullptr compare equal without a branch of their own.
        EXPECT_EQ(e ? QString::fromLatin1(e->Vat7.Tabela) : QString(), QString::fromLatin1(c.tabela))
            << c.rok << "/" << c.miesiac;
    }
    // Six VAT-7 and six VAT-7D editions. Adding one means extending the list in the saving test
    // near the end too, as that list is written out by hand.
    EXPECT_EQ(EdycjeVat7Klasyczne().size(), 12u);
}

// Sets up a firm with full header data and gives the tests two ways to get a declaration:
// deklaracja() writes a bare stored row as history, nowa() makes a new one through the real run.
class Vat7Klasyczne : public JpkVat
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the firm parameter and the header fields below are
        // laid over what it prepares.
        JpkVat::SetUp();
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("100"));
        ZoFirm->NIP = QStringLiteral("5260001246");
        // With kind 0 the name line is built from the full name and REGON; the test of name lines
        // switches to 1 to get the surname, first name and birth date instead.
        ZoFirm->Rodzaj = 0;
        ZoFirm->NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
        ZoFirm->REGON = QStringLiteral("012345678");
        ZoFirm->USNazwa = QStringLiteral("US Kraków");
        // The street starts with "al." on purpose: it shows which editions put "ul." before it
        // regardless and which leave it alone.
        ZoFirm->USUlica = QStringLiteral("al. Słowackiego");
        ZoFirm->USDom = QStringLiteral("10");
        ZoFirm->USKodPocztowy = QStringLiteral("30-415");
        ZoFirm->USMiasto = QStringLiteral("Kraków");
    }
    // Inserts a past declaration directly, bypassing the run, with only the given positions
    // filled. A quarter goes under its first month, so the fourth quarter is month 10.
    void deklaracja(const char* tabela, int rok, int miesiac, const char* okres,
                    std::initializer_list<std::pair<const char*, double>> pola)
    {
        // The column list, the placeholders and the values grow together, one entry per field, and
        // must stay in the same order. With Poz_68 alone the columns end in "OKRES, Poz_68", with
        // four placeholders for four values.
        QString kolumny, znaki;
        QVariantList wartosci{rok, miesiac, QString::fromLatin1(okres)};
        for (const auto& [p, v] : pola) {
            kolumny += QStringLiteral(", ") + QLatin1String(p);
            znaki += QStringLiteral(", ?");
            wartosci << v;
        }
        exec(firmDb(),
             QStringLiteral("INSERT INTO %1 (ROK_ID, MIESIAC_ID, OKRES%2) VALUES (?, ?, ?%3)")
                 .arg(QLatin1String(tabela), kolumny, znaki),
             wartosci);
    }
    // Returns a new declaration computed from the registers but not yet saved, so the caller can
    // check it, change it, and then save it. The period must be set before Append, which already
    // fills the header from it.
    std::unique_ptr<TVat7KlasycznaRun> nowa(const char* tabela, int rok, int miesiac, bool kwartalna = false)
    {
        auto run = std::make_unique<TVat7KlasycznaRun>(ed(tabela));
        run->SetOkres(rok, miesiac, kwartalna);
        services::Findings f;
        EXPECT_TRUE(run->Append(f));
        EXPECT_TRUE(run->ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        return run;
    }
    static QString tekst(TVat7KlasycznaRun& r, const QString& pole)
    {
        return r.Deklaracja().fieldByName(pole).asString();
    }
    static bool box(TVat7KlasycznaRun& r, const QString& pole)
    {
        return r.Deklaracja().fieldByName(pole).asBool();
    }
};

// Each edition reads the surplus from a list of earlier tables and takes the latest declaration
// before the given period, whichever form it was filed on.
TEST_F(Vat7Klasyczne, TheSurplusComesThroughEachUnionTheVat7DTableOf2009Included)
{
    // The two rows are a month apart so that the answer shows which one was picked: 700 from the
    // October VAT-7D or 300 from the September VAT-7.
    deklaracja("F00014QZ", 2009, 10, "D", {{"Poz_68", 700}});
    deklaracja("F00013QZ", 2009, 9, "M", {{"Poz_62", 300}});
    // A firm moving from VAT-7D to VAT-7 keeps its surplus.
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00015QZ").Vat7, 2010, 1), 700.0);
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00013QZ").Vat7, 2009, 12), 700.0);
    // For October 2009 itself the VAT-7D stored under October is not "previous", so the search
    // falls back to September.
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00013QZ").Vat7, 2009, 10), 300.0);
    deklaracja("F00031QZ", 2015, 9, "M", {{"Poz_58", 500}});
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00032QZ").Vat7, 2015, 10), 500.0);
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00031QZ").Vat7, 2015, 10), 500.0);
    deklaracja("F00026QZ", 2015, 4, "D", {{"Poz_61", 50}});
    // The September 2015 row with 500 lies after August, so the April VAT-7D with 50 is the last
    // one before the period.
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00031QZ").Vat7, 2015, 8), 50.0);
    // Editions read only the tables up to their own.
    EXPECT_EQ(NadwyzkaPoprzednia(firmDb(), ed("F00025QZ").Vat7, 2016, 1), 50.0);
    // Guards the list of every edition, as the calls above go through only some of them.
    for (const TEdycjaVat7Klasyczna& e : EdycjeVat7Klasyczne()) {
        bool d2009 = false;
        for (const TNadwyzkaPoprzednia& n : e.Vat7.Nadwyzki)
            d2009 = d2009 || QLatin1String(n.Tabela) == QLatin1String("F00014QZ");
        EXPECT_TRUE(d2009) << e.Okno;
    }
}

// Runs the whole path once: register rows, positions, totals, header, saving and reopening.
TEST_F(Vat7Klasyczne, AMonthOf2014FromTheRegistersOfItsYear)
{
    makeYear(spec(1, 2014));
    auto rok2014 = rokLocation(1, QStringLiteral("2014"));
    // The 0 % row carries the refund mark, so its 500 goes to position 13 and again to the
    // of-which position 14, but only once into the total.
    wpis(*rok2014, 1, "S", 1, QDate(2014, 3, 10), {{109, 1000, 230, false}, {104, 500, 0, true}});
    // Dated on the last day of the month to pin that the closing date is included; the April 1 row
    // below pins the other side.
    wpis(*rok2014, 2, "S", 13, QDate(2014, 3, 31), {{109, 200, 46, false}});
    wpis(*rok2014, 3, "Z", 2, QDate(2014, 3, 5), {{109, 400, 92, false}, {105, 50, 0, false}});
    wpis(*rok2014, 4, "S", 1, QDate(2014, 4, 1), {{109, 9999, 999, false}}); // after the month
    // February's carried surplus of 40 should come back as position 37 in March.
    deklaracja("F00025QZ", 2014, 2, "M", {{"Poz_55", 40}});

    auto run = nowa("F00025QZ", 2014, 3);
    EXPECT_EQ(tekst(*run, QStringLiteral("OKRES")), QStringLiteral("M"));
    EXPECT_EQ(tekst(*run, QStringLiteral("Poz_4")), QStringLiteral("03"));
    EXPECT_EQ(tekst(*run, QStringLiteral("Poz_5")), QStringLiteral("2014"));
    EXPECT_EQ(tekst(*run, QStringLiteral("Poz_6")),
              QStringLiteral("US Kraków, al. Słowackiego 10, 30-415 Kraków"));
    EXPECT_EQ(tekst(*run, QStringLiteral("Poz_9")), QStringLiteral("Alfa sp. z o.o., 012345678"));
    // The net total is 500 + 1000 + 200 = 1700: art. 28b services show in two pairs but count
    // once. Output tax is 230 + 46 = 276. Input tax is 40 carried + 92 = 132, with the exempt
    // purchase of 50 left out, so 276 - 132 = 144 is to be paid.
    const QMap<int, double> oczekiwane{{13, 500}, {14, 500}, {19, 1000}, {20, 230}, {27, 200}, {28, 46},
                                       {29, 200}, {30, 46},  {35, 1700}, {36, 276}, {37, 40},  {41, 400},
                                       {42, 92},  {45, 132}, {48, 144},  {50, 0},   {55, 0}};
    for (auto it = oczekiwane.begin(); it != oczekiwane.end(); ++it)
        EXPECT_EQ(run->Pozycja(it.key()), it.value()) << "Poz_" << it.key();
    // Every pair set whole; the date of filling in today.
    for (const char* p : {"Poz_7_1", "Poz_8_1", "Poz_60_2", "Poz_61_2", "Poz_62_2", "Poz_63_2"})
        EXPECT_TRUE(box(*run, QLatin1String(p))) << p;
    for (const char* p : {"Poz_7_2", "Poz_8_2", "Poz_60_1", "Poz_61_1", "Poz_62_1", "Poz_63_1", "Poz_56"})
        EXPECT_FALSE(box(*run, QLatin1String(p))) << p;
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("Poz_69")).asDate(), QDate::currentDate());

    services::Findings f;
    ASSERT_TRUE(run->Save(f)) << f.texts().join(u' ').toStdString();
    EXPECT_EQ(
        value(firmDb(), QStringLiteral("SELECT Poz_48 FROM F00025QZ WHERE ROK_ID = 2014 AND MIESIAC_ID = 3"))
            .toDouble(),
        144.0);
    // Opened again: as stored, nothing recomputed.
    wpis(*rok2014, 5, "S", 1, QDate(2014, 3, 11), {{109, 100, 23, false}});
    TVat7KlasycznaRun znowu(ed("F00025QZ"));
    znowu.SetOkres(2014, 3);
    ASSERT_TRUE(znowu.Load(f));
    // The sale of 23 VAT added after saving would have made this 253 if loading went back to the
    // registers.
    EXPECT_EQ(znowu.Pozycja(20), 230.0);
    znowu.Cancel();
    TVat7KlasycznaRun brak(ed("F00025QZ"));
    brak.SetOkres(2014, 5);
    // A fresh list, so that the comparison with exactly one message is not upset by earlier
    // findings.
    services::Findings g;
    EXPECT_FALSE(brak.Load(g));
    EXPECT_EQ(g.texts(), QStringList{kBrakDeklaracjiVat7});
}

TEST_F(Vat7Klasyczne, NameLinesWithAndWithoutPeselAndBirthDate)
{
    ZoFirm->Rodzaj = 1;
    ZoFirm->Nazwisko = QStringLiteral("Kowalski");
    ZoFirm->ImiePierwsze = QStringLiteral("Jan");
    ZoFirm->PESEL = QStringLiteral("70050412345");
    ZoFirm->Panstwo = QStringLiteral("Polska");
    ZoFirm->Poczta = QStringLiteral("Kraków");
    // Formatted by the program's own routine, so the expectation follows its date format instead
    // of repeating it.
    const QString data = sys::formatDate(QDate(1970, 5, 4));
    struct C
    {
        const char* tabela;
        int miesiac;
        bool zData;
        QString nazwa;
        const char* urzad;
    };
    // Editions 10 and 13 and VAT-7D (4) end the line with PESEL; editions 14 and 15 and VAT-7D (5)
    // stop at the birth date. A missing date leaves its separators behind, hence ", , " or a
    // trailing ", ". Only edition 10 puts "ul." before "al.".
    const C cases[] = {
        {"F00013QZ", 12, true, QStringLiteral("Kowalski Jan, ") + data + QStringLiteral(", 70050412345"),
         "US Kraków, ul. al. Słowackiego 10, 30-415 Kraków"},
        {"F00013QZ", 12, false, QStringLiteral("Kowalski Jan, , 70050412345"),
         "US Kraków, ul. al. Słowackiego 10, 30-415 Kraków"},
        {"F00023QZ", 1, true, QStringLiteral("Kowalski Jan, ") + data + QStringLiteral(", 70050412345"),
         "US Kraków, al. Słowackiego 10, 30-415 Kraków"},
        {"F00025QZ", 5, true, QStringLiteral("Kowalski Jan, ") + data,
         "US Kraków, al. Słowackiego 10, 30-415 Kraków"},
        {"F00031QZ", 8, false, QStringLiteral("Kowalski Jan, "),
         "US Kraków, al. Słowackiego 10, 30-415 Kraków"},
        {"F00024QZ", 1, true, QStringLiteral("Kowalski Jan, ") + data + QStringLiteral(", 70050412345"),
         "US Kraków, al. Słowackiego 10, 30-415 Kraków"},
        {"F00026QZ", 4, true, QStringLiteral("Kowalski Jan, ") + data,
         "US Kraków, al. Słowackiego 10, 30-415 Kraków"},
    };
    // Each case takes the next year, so no two share a period. The years need not fall in the
    // edition's own window: the run uses the edition it is given and Append does not object.
    int rok = 2008;
    for (const C& c : cases) {
        ZoFirm->DataUrodzenia = c.zData ? QDate(1970, 5, 4) : QDate();
        const TEdycjaVat7Klasyczna& e = ed(c.tabela);
        TVat7KlasycznaRun run(e);
        run.SetOkres(rok++, c.miesiac, e.Vat7D());
        services::Findings f;
        ASSERT_TRUE(run.Append(f));
        EXPECT_EQ(tekst(run, QStringLiteral("Poz_9")), c.nazwa) << c.tabela;
        EXPECT_EQ(tekst(run, QStringLiteral("Poz_6")), QString::fromUtf8(c.urzad)) << c.tabela;
        EXPECT_TRUE(box(run, QStringLiteral("Poz_8_2"))) << c.tabela;
        EXPECT_FALSE(box(run, QStringLiteral("Poz_8_1"))) << c.tabela;
        // Position 10 holds the country only in editions that carry the address; in the others it
        // must read as empty.
        EXPECT_EQ(tekst(run, QStringLiteral("Poz_10")), e.Adres ? QStringLiteral("Polska") : QString())
            << c.tabela;
        EXPECT_EQ(tekst(run, QStringLiteral("OKRES")), e.Vat7D() ? QStringLiteral("D") : QStringLiteral("M"));
        run.Cancel();
    }
    // A quarterly VAT-7K names its quarter.
    TVat7KlasycznaRun k(ed("F00031QZ"));
    // October as a quarterly period is the fourth quarter, so position 4 holds "4" and not the
    // month.
    k.SetOkres(2015, 10, true);
    services::Findings f;
    ASSERT_TRUE(k.Append(f));
    EXPECT_EQ(tekst(k, QStringLiteral("OKRES")), QStringLiteral("K"));
    EXPECT_EQ(tekst(k, QStringLiteral("Poz_4")), QStringLiteral("4"));
}

// Computing from the books again may rewrite what comes from the registers, but must leave alone
// the amounts the user has typed.
TEST_F(Vat7Klasyczne, RecalculationKeepsTheEnteredPositionsInEveryEdition)
{
    // Edition 15 and VAT-7D (6) keep the stock-taking and transport taxes and the surplus, as the others do.
    const std::tuple<const char*, int, int> okresy[] = {
        {"F00031QZ", 2015, 7}, {"F00032QZ", 2015, 7}, {"F00025QZ", 2015, 4}};
    for (const auto& [tabela, rok, miesiac] : okresy) {
        const TEdycjaVat7Klasyczna& e = ed(tabela);
        auto run = nowa(tabela, rok, miesiac, e.Vat7D());
        // The positions are taken from the edition's settlement lists, since their numbers differ
        // between editions. This relies on order: the stock-taking tax is last among those added,
        // the transport tax first among those taken off.
        const int stock = e.Vat7.Rozliczenie.Nalezny.back(),
                  transport = e.Vat7.Rozliczenie.NaleznyMinus.front();
        run->SetPozycja(stock, 300);
        run->SetPozycja(transport, 100);
        run->SetPozycja(e.Vat7.PozycjaNadwyzki, 55);
        services::Findings f;
        ASSERT_TRUE(run->ComputeFromBooks(f));
        EXPECT_EQ(run->Pozycja(stock), 300.0) << tabela;
        EXPECT_EQ(run->Pozycja(transport), 100.0) << tabela;
        EXPECT_EQ(run->Pozycja(e.Vat7.PozycjaNadwyzki), 55.0) << tabela;
        // No register rows are entered in this test, so the output tax is just 300 - 100 = 200. It
        // shows that the kept amounts also reach the totals.
        EXPECT_EQ(run->Pozycja(e.Vat7.Rozliczenie.RazemNalezny), 200.0) << tabela;
    }
}

TEST_F(Vat7Klasyczne, AVat7DQuarterOf2010WithItsAdvancesAndTheCreditedOverpayment)
{
    makeYear(spec(1, 2010));
    auto rok2010 = rokLocation(1, QStringLiteral("2010"));
    wpis(*rok2010, 1, "S", 1, QDate(2010, 4, 10), {{101, 1000, 220, false}});
    wpis(*rok2010, 2, "Z", 2, QDate(2010, 4, 12), {{101, 500, 110, false}});
    wpis(*rok2010, 3, "S", 1, QDate(2010, 5, 20), {{101, 2000, 440, false}});
    wpis(*rok2010, 4, "S", 1, QDate(2010, 6, 30), {{101, 100, 22, false}});
    // The previous VAT-7D (the first quarter) and the monthly VAT-7 of January and February.
    deklaracja("F00016QZ", 2010, 1, "D", {{"Poz_58", 1001}, {"Poz_64", 75}, {"Poz_71", 0}});
    deklaracja("F00015QZ", 2010, 1, "M", {{"Poz_58", 400}});
    // An older VAT-7D as a decoy: its 9000 and 999 must not replace the figures of the quarter
    // just before.
    deklaracja("F00014QZ", 2009, 10, "D", {{"Poz_55", 9000}, {"Poz_61", 999}});

    // The quarterly flag is left off, yet the period comes out as "D": for a VAT-7D the edition
    // decides that.
    auto run = nowa("F00016QZ", 2010, 4);
    db::Table& t = run->Deklaracja();
    // Reads the advance fields through the live table, so after each recalculation the same helper
    // returns the new values.
    const auto z = [&t](const char* p) { return t.fieldByName(QLatin1String(p)).asDouble(); };
    EXPECT_EQ(tekst(*run, QStringLiteral("OKRES")), QStringLiteral("D"));
    EXPECT_EQ(tekst(*run, QStringLiteral("Poz_4")), QStringLiteral("2"));
    EXPECT_EQ(z("Poz_4z"), 1001.0);
    EXPECT_EQ(z("Poz_5z"), 334.0);
    EXPECT_EQ(z("Poz_6z"), 334.0);
    EXPECT_EQ(z("Poz_7z"), 400.0);
    EXPECT_EQ(z("Poz_8z"), 0.0);
    EXPECT_EQ(z("Poz_9z"), 220.0);
    EXPECT_EQ(z("Poz_10z"), 110.0);
    EXPECT_EQ(z("Poz_11z"), 110.0);
    EXPECT_EQ(z("Poz_12z"), 440.0);
    EXPECT_EQ(z("Poz_14z"), 440.0);
    // Point A: 400 and 334.
    EXPECT_EQ(z("Poz_16z"), 400.0);
    EXPECT_EQ(z("Poz_18z"), 334.0);
    // Output tax is 220 + 440 + 22 = 682, less input tax of 110 gives 572 due. Advances of 400 +
    // 334 = 734 and the credited 75 exceed it by 237, which is the overpayment.
    EXPECT_EQ(run->Pozycja(46), 682.0);
    EXPECT_EQ(run->Pozycja(55), 110.0);
    EXPECT_EQ(run->Pozycja(58), 572.0);
    EXPECT_EQ(run->Pozycja(59), 734.0);
    EXPECT_EQ(run->Pozycja(60), 75.0);
    EXPECT_EQ(run->Pozycja(61), 0.0);
    EXPECT_EQ(run->Pozycja(62), 237.0);
    EXPECT_EQ(run->Pozycja(64), 237.0); // "1. tak": the whole overpayment
    EXPECT_TRUE(box(*run, QStringLiteral("Poz_63_1")));
    EXPECT_TRUE(box(*run, QStringLiteral("Poz_15_1z")));
    EXPECT_FALSE(box(*run, QStringLiteral("Poz_15_2z")));

    // Point B, then month I marked paid.
    t.fieldByName(QStringLiteral("Poz_15_1z")).setAsBool(false);
    t.fieldByName(QStringLiteral("Poz_15_2z")).setAsBool(true);
    services::Findings f;
    run->RecalculateSums(f);
    EXPECT_EQ(z("Poz_16z"), 110.0);
    EXPECT_EQ(z("Poz_18z"), 440.0);
    // The paid mark has to be set before recalculating; without it the typed 123 would go back to
    // the month's liability of 110. Advances are then 123 + 440 = 563.
    t.fieldByName(QStringLiteral("Poz_17z")).setAsBool(true);
    t.fieldByName(QStringLiteral("Poz_16z")).setAsDouble(123);
    run->RecalculateSums(f);
    EXPECT_EQ(z("Poz_16z"), 123.0);
    EXPECT_EQ(run->Pozycja(59), 563.0);
    ASSERT_TRUE(run->Save(f)) << f.texts().join(u' ').toStdString();

    // Reopened, the credited overpayment is the stored one, not 0.
    TVat7KlasycznaRun znowu(ed("F00016QZ"));
    znowu.SetOkres(2010, 4, true);
    ASSERT_TRUE(znowu.Load(f));
    EXPECT_EQ(znowu.PoprzedniaNadplata(), 75.0);
    // Position 60 is written from the previous overpayment on each recalculation, so a value not
    // fetched again on loading would wipe the stored 75.
    znowu.RecalculateSums(f);
    EXPECT_EQ(znowu.Pozycja(60), 75.0);
    znowu.Cancel();
}

TEST_F(Vat7Klasyczne, EveryEditionSavesANewDeclarationWithEveryPairSetWhole)
{
    const std::tuple<const char*, int, int> okresy[] = {
        {"F00013QZ", 2009, 1}, {"F00015QZ", 2010, 1}, {"F00021QZ", 2011, 1}, {"F00023QZ", 2013, 1},
        {"F00025QZ", 2014, 1}, {"F00031QZ", 2015, 7}, {"F00014QZ", 2009, 1}, {"F00016QZ", 2010, 1},
        {"F00022QZ", 2011, 1}, {"F00024QZ", 2013, 1}, {"F00026QZ", 2014, 1}, {"F00032QZ", 2015, 7}};
    for (const auto& [tabela, rok, miesiac] : okresy) {
        const TEdycjaVat7Klasyczna& e = ed(tabela);
        auto run = nowa(tabela, rok, miesiac, e.Vat7D());
        services::Findings f;
        ASSERT_TRUE(run->Save(f)) << tabela << ": " << f.texts().join(u' ').toStdString();
        // Each entry is a column name with %1 left open for the half of the pair, and a flag
        // telling which half a new declaration ticks.
        QList<std::pair<QString, bool>> pary{{QStringLiteral("Poz_7_%1"), true},
                                             {QStringLiteral("Poz_8_%1"), true}};
        // The second %1 is joined on after arg() has run, so it stays open: position 60 gives
        // "Poz_60_%1", later Poz_60_1 and Poz_60_2.
        for (const TParaVat7& p : e.Pary)
            pary.append({QStringLiteral("Poz_%1_").arg(p.Pozycja) + QStringLiteral("%1"), p.NowaPierwsza});
        if (e.Vat7D()) pary.append({QStringLiteral("Poz_15_%1z"), true});
        for (const auto& [para, pierwsza] : pary) {
            // Joining both halves in SQL also catches a half never written: NULL joined with ||
            // gives NULL, which matches neither "1|0" nor "0|1".
            const QString sql =
                QStringLiteral("SELECT %1 || '|' || %2 FROM %3 WHERE ROK_ID = ? AND MIESIAC_ID = ?")
                    .arg(para.arg(1), para.arg(2), QLatin1String(tabela));
            EXPECT_EQ(value(firmDb(), sql, {rok, miesiac}).toString(),
                      pierwsza ? QStringLiteral("1|0") : QStringLiteral("0|1"))
                << tabela << " " << para.toStdString();
        }
        for (int n : e.Pojedyncze)
            EXPECT_EQ(value(firmDb(),
                            QStringLiteral("SELECT Poz_%1 FROM %2 WHERE ROK_ID = ? AND MIESIAC_ID = ?")
                                .arg(n)
                                .arg(QLatin1String(tabela)),
                            {rok, miesiac})
                          .toInt(),
                      0)
                << tabela << " " << n;
    }
}

TEST_F(Vat7Klasyczne, AnInvalidPeriodStopsBeforeAnyPositionIsTouched)
{
    TVat7KlasycznaRun run(ed("F00025QZ"));
    // Month 13 is accepted by SetOkres and Append; it is ComputeFromBooks that turns the period
    // down.
    run.SetOkres(2014, 13);
    services::Findings f;
    ASSERT_TRUE(run.Append(f));
    // Position 19 is one the registers fill, so finding the 5 still there shows that the
    // computation stopped before clearing or writing anything.
    run.SetPozycja(19, 5);
    EXPECT_FALSE(run.ComputeFromBooks(f));
    EXPECT_EQ(f.texts(), QStringList{kBrakLatObrachunkowych});
    EXPECT_EQ(run.Pozycja(19), 5.0);
    run.Cancel();
}

} // namespace
