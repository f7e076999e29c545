// The JPK_V7 declaration part: the register rows in buckets with the procedure
// marks, the settlement, and the run over a fixture firm: the header, the
// carried surplus of the newest earlier part or the start values, the ID given
// at the save, the refund boxes, and the stored part reaching the e-filing library.
#include "FakeEFilingGate.h"
#include "JpkFixture.h"
#include "app/GlobalRoutines.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vat7/Vat7DRun.h"
#include "declarations/vat7/Vat7Run.h"
#include "declarations/vat7/JpkV7Deklaracja.h"
#include "declarations/windows/JpkExport.h"
#include "platform/db/Table.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace vat7;

// One register row in the order in which Dodaj takes its arguments, so that a case can be written
// on one line. The document type is -1 in the cases that do not depend on it.
struct Wiersz
{
    char typ;
    int typDowodu, rodzaj, stawka;
    double netto, vat;
    bool taxFree;
    const char* procedury;
};

// Adds the rows to the given object and returns its positions without the zeros. A case then lists
// just what it expects, and an amount landing in some other position still fails the comparison.
// The object belongs to the caller, who can ask it for the procedure marks afterwards.
TPozycje pozycje(TJpkV7Dane& d, std::initializer_list<Wiersz> wiersze, int wsp = 100)
{
    for (const Wiersz& w : wiersze)
        d.Dodaj(QLatin1Char(w.typ), w.typDowodu, w.rodzaj, w.stawka, w.netto, w.vat, w.taxFree,
                QString::fromLatin1(w.procedury));
    TPozycje out;
    const TPozycje p = d.Pozycje(wsp);
    for (auto it = p.begin(); it != p.end(); ++it)
        if (it.value() != 0) out.insert(it.key(), it.value());
    return out;
}

TEST(JpkV7Kubelki, RegisterRowsGoToThePositionsOfThePart)
{
    struct C
    {
        const char* opis;
        Wiersz w;
        TPozycje oczekiwane;
    };
    // Amounts end in whole złoty: 1000.4 gives 1000 and 230.6 gives 231. An empty expectation
    // means that the row reaches no position at all. The pairs that differ in one value, such as
    // document type 2 in a sale and in a purchase, show which value decides.
    const C cases[] = {
        {"domestic 23 %", {'S', -1, 1, 109, 1000.4, 230.6, false, ""}, {{19, 1000}, {20, 231}}},
        {"0 % with the refund: in 13 and 14", {'S', -1, 1, 104, 500, 0, true, ""}, {{13, 500}, {14, 500}}},
        {"bad debt art. 89a ust. 1: by rate and in 68, 69",
         {'S', -1, 23, 101, -100, -22, false, ""},
         {{19, -100}, {20, -22}, {68, -100}, {69, -22}}},
        {"bad debt art. 89a ust. 4: by rate only", {'S', -1, 24, 110, 100, 8, false, ""}, {{17, 100}, {18, 8}}},
        {"services abroad: 11 and 12", {'S', -1, 14, 109, 300, 0, false, ""}, {{11, 300}, {12, 300}}},
        {"abroad at 23 %: nowhere", {'S', -1, 11, 109, 300, 69, false, ""}, {}},
        {"abroad not subject", {'S', -1, 11, 107, 300, 0, false, ""}, {{11, 300}}},
        {"reverse charge, supplier: nowhere", {'S', -1, 21, 109, 300, 0, false, ""}, {}},
        {"kind 10: nowhere", {'S', -1, 10, 109, 300, 0, false, ""}, {}},
        {"motor fuels", {'S', -1, 20, 109, 300, 69, false, ""}, {{36, 69}}},
        {"an invoice to a receipt is skipped", {'S', 2, 1, 109, 1000, 230, false, ""}, {}},
        {"a purchase's document type 2 counts", {'Z', 2, 2, 109, 1000, 230, false, ""}, {{42, 1000}, {43, 230}}},
        {"a purchase at the exempt rate", {'Z', -1, 1, 105, 1000, 0, false, ""}, {}},
        {"correction art. 89b ust. 4", {'Z', -1, 9, 109, -100, -23, false, ""}, {{47, -23}}},
        {"a negative margin without tax", {'S', -1, 1, 109, -100, 0, false, "MR_T"}, {}},
        {"a negative margin with tax counts", {'S', -1, 1, 109, -100, -23, false, "MR_UZ"}, {{19, -100}, {20, -23}}},
    };
    for (const C& c : cases) {
        // A new object for each case, because the rows add up in it.
        TJpkV7Dane d;
        EXPECT_EQ(pozycje(d, {c.w}), c.oczekiwane) << c.opis;
    }

    // The coefficient scales the partly deductible purchases, net and VAT.
    TJpkV7Dane d;
    // At 40 % the first purchase counts in full and the second in part: 1000 + 0.4 × 500 = 1200
    // net, and 230 + 0.4 × 115 = 276 of VAT.
    EXPECT_EQ(pozycje(d, {{'Z', -1, 1, 109, 1000, 230, false, ""}, {'Z', -1, 3, 109, 500, 115, false, ""}}, 40),
              (TPozycje{{40, 1200}, {41, 276}}));

    // Procedure marks from sales and purchases, also from a skipped row; Clear resets them.
    TJpkV7Dane m;
    // The positions are not needed here, just the marks left in the object. The purchase has two
    // marks in one text separated by a comma, and TT_WNT has to be found among them.
    pozycje(m, {{'S', -1, 1, 109, -100, 0, false, "MR_T"}, {'Z', -1, 2, 109, 10, 2.3, false, "TT_WNT,IMP"}});
    EXPECT_TRUE(m.HasMR_T());
    EXPECT_FALSE(m.HasMR_UZ());
    EXPECT_TRUE(m.HasTT_WNT());
    m.Clear();
    EXPECT_FALSE(m.HasMR_T());
    EXPECT_FALSE(m.HasTT_WNT());
    EXPECT_EQ(m.Wielkosc(ZakupV(3)), 0.0);
}

TEST(JpkV7Rozliczenie, DeductionsAndRefundAreCutToWhatTheAmountsAllow)
{
    // The expectation lists the positions worth checking, not the whole result.
    struct C
    {
        const char* opis;
        TPozycje wejscie, oczekiwane;
    };
    // In the second case the input tax is 100 + 200 = 300, so 2300 - 300 - 500 leaves 1500 and the
    // 2000 in P50 is cut to it. In the third, P37 is 100 + 50 = 150 without the parts in P12 and
    // P14, and P38 is 300 - 20 - 30 = 250; as there is tax to pay, the 10 in P52 makes no surplus.
    // In the last, 100 + 25 = 125 is carried.
    const C cases[] = {
        {"a refund cut to the surplus",
         {{43, 500}, {54, 800}},
         {{38, 0}, {48, 500}, {49, 0}, {50, 0}, {51, 0}, {53, 500}, {54, 500}, {62, 0}}},
        {"to pay after the deductions",
         {{19, 10000}, {20, 2300}, {39, 100}, {43, 200}, {49, 500}, {50, 2000}},
         {{37, 10000}, {38, 2300}, {48, 300}, {49, 500}, {50, 1500}, {51, 0}, {53, 0}, {62, 0}}},
        {"parts of 11 and 13 not added, 35 and 36 taken off",
         {{11, 100}, {12, 100}, {13, 50}, {14, 50}, {20, 300}, {35, 20}, {36, 30}, {52, 10}},
         {{37, 150}, {38, 250}, {51, 250}, {53, 0}}},
        {"the added amount goes into the carried surplus", {{41, 100}, {52, 25}}, {{53, 125}, {62, 125}}},
    };
    for (const C& c : cases) {
        // The sums are worked out in place, so the case is copied. A position missing from the
        // result reads as 0 and is equal to an expected zero.
        TPozycje p = c.wejscie;
        PrzeliczSumyJpkV7(p);
        for (auto it = c.oczekiwane.begin(); it != c.oczekiwane.end(); ++it)
            EXPECT_EQ(p.value(it.key()), it.value()) << c.opis << ", P" << it.key();
    }
}

// Fixture for the run over a firm's books. The sales coefficient of 50 % is set so that partly
// deductible purchases differ visibly from full ones.
class JpkV7Deklaracja : public JpkVat
{
protected:
    void SetUp() override
    {
        JpkVat::SetUp();
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY_JPK"), QStringLiteral("50"));
        ZoFirm->NIP = QStringLiteral("5260001246");
        ZoFirm->NazwaPelna = QStringLiteral("Alfa sp. z o.o.");
        ZoFirm->Rodzaj = 0;
        ZoFirm->KOD_US = QStringLiteral("1471");
    }
    // Opens a new part and computes it from the registers, but does not save it: the row stays in
    // the run's edit state until the test calls zapisz. The third argument of SetOkres marks the
    // quarterly kind, 37.
    std::unique_ptr<TJpkV7Run> nowa(std::uint8_t rodzaj, int rok, int miesiac)
    {
        auto run = std::make_unique<TJpkV7Run>(rodzaj);
        run->SetOkres(rok, miesiac, rodzaj == 37);
        services::Findings f;
        EXPECT_TRUE(run->Append(f));
        EXPECT_TRUE(run->ComputeFromBooks(f)) << f.texts().join(u' ').toStdString();
        return run;
    }
    void zapisz(TJpkV7Run& run)
    {
        services::Findings f;
        ASSERT_TRUE(run.Save(f)) << f.texts().join(u' ').toStdString();
    }
    // Leaves exactly one start row, so the date and surplus of an earlier call cannot be chosen by
    // mistake.
    void start(const QDate& d, double nadwyzka)
    {
        exec(firmDb(), QStringLiteral("DELETE FROM DeklaracjeVAT7MVAT7KStart"));
        exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVAT7MVAT7KStart (DATA_START, NADWYZKA) VALUES (?, ?)"),
             {db::dateToStorage(d), nadwyzka});
    }
    QString tekst(TJpkV7Run& r, const char* pole)
    {
        return r.Deklaracja().fieldByName(QLatin1String(pole)).asString();
    }
};

TEST_F(JpkV7Deklaracja, AMonthFromTheBooksWithTheStartSurplusSavedUnderTheNextId)
{
    // March has two sales and one purchase of kind 4, which the coefficient halves. The April sale
    // must stay out of the sums.
    wpis(rokDb(), 1, "S", 1, QDate(2024, 3, 4), {{109, 1000, 230, false}, {104, 200, 0, true}});
    wpis(rokDb(), 2, "S", 1, QDate(2024, 3, 5), {{110, 100, 8, false}}, "", "MR_UZ");
    wpis(rokDb(), 3, "Z", 4, QDate(2024, 3, 8), {{109, 300, 69, false}});
    wpis(rokDb(), 4, "S", 1, QDate(2024, 4, 1), {{109, 5000, 1150, false}}); // April
    exec(rokDb(), QStringLiteral("UPDATE R00030QZ SET TYP_DOWODU = 2 WHERE ID = 4"));
    start(QDate(2024, 3, 1), 150);
    // An earlier part with no P62. It still counts as the newest earlier one, and so hides the
    // start surplus of 150.
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, OKRES) "
                                  "VALUES (7, 2023, 1, 'X')"));

    auto run = nowa(36, 2024, 3);
    EXPECT_EQ(tekst(*run, "TYP"), QStringLiteral("JPK-V7M"));
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("WERSJA")).asInt(), 21);
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("P2")).asInt(), 3);
    EXPECT_EQ(tekst(*run, "P3"), QStringLiteral("2024"));
    EXPECT_EQ(tekst(*run, "P7"), QStringLiteral("Alfa sp. z o.o."));
    EXPECT_EQ(tekst(*run, "KOD_US"), QStringLiteral("1471"));
    EXPECT_TRUE(run->Deklaracja().fieldByName(QStringLiteral("P6_1")).asBool());
    EXPECT_TRUE(run->Deklaracja().fieldByName(QStringLiteral("P64")).asBool());
    EXPECT_FALSE(run->Deklaracja().fieldByName(QStringLiteral("P63")).asBool());
    // The earlier row of 2023 carries nothing in P62: its empty surplus is 0, not the start values.
    EXPECT_EQ(run->Pozycja(39), 0.0);
    // With the earlier part gone, the same open run is computed again and now takes the start
    // surplus. The second computation must replace the amounts of the first and not add to them.
    exec(firmDb(), QStringLiteral("DELETE FROM DeklaracjeVat7Mv21Vat7Kv15"));
    services::Findings f;
    ASSERT_TRUE(run->ComputeFromBooks(f));
    // P37 is 200 + 100 + 1000 = 1300 and P38 is 8 + 230 = 238. The purchase gives 150 net and 34.5
    // of VAT, rounded to 35. P48 is the start surplus with that VAT, 150 + 35 = 185, which leaves
    // 238 - 185 = 53 to pay in P51.
    const QMap<int, double> oczekiwane{{13, 200}, {14, 200}, {17, 100}, {18, 8},    {19, 1000}, {20, 230},
                                       {37, 1300}, {38, 238}, {39, 150}, {42, 150}, {43, 35},  {48, 185},
                                       {51, 53},  {52, 0},   {53, 0},   {62, 0}};
    for (auto it = oczekiwane.begin(); it != oczekiwane.end(); ++it)
        EXPECT_EQ(run->Pozycja(it.key()), it.value()) << "P" << it.key();
    // The new row has no ID until it is saved. A row with ID 4 appears while the run is open, and
    // the save must still find the next free number, 5. An ID taken at opening could meet one
    // given in the meantime.
    EXPECT_TRUE(run->Deklaracja().fieldByName(QStringLiteral("ID")).isNull());
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, OKRES) "
                                  "VALUES (4, 2020, 10, 'K')"));
    zapisz(*run);
    EXPECT_EQ(value(firmDb(), QStringLiteral("SELECT ID FROM DeklaracjeVat7Mv21Vat7Kv15 WHERE ROK_ID = 2024")).toInt(),
              5);

    // A later month without its own start: the carried amount of March.
    exec(firmDb(), QStringLiteral("UPDATE DeklaracjeVat7Mv21Vat7Kv15 SET P62 = 321 WHERE ROK_ID = 2024"));
    EXPECT_EQ(nowa(36, 2024, 4)->Pozycja(39), 321.0);
    TJpkV7Run brak(36);
    // No part is stored for June, so loading fails with one message, and no new part is opened in
    // its place.
    brak.SetOkres(2024, 6);
    services::Findings g;
    EXPECT_FALSE(brak.Load(g));
    EXPECT_EQ(g.texts(), QStringList{QStringLiteral("Nie znaleziono formularza VAT7 z podanego miesiąca.")});
}

TEST_F(JpkV7Deklaracja, AQuarterAfterAMonthTakesItsSurplusAndTheRefundBoxesExcludeEachOther)
{
    // The earlier part is monthly and the new one quarterly. They share a table, so the search for
    // the newest earlier part must not be limited to the same kind of period.
    exec(firmDb(), QStringLiteral("INSERT INTO DeklaracjeVat7Mv21Vat7Kv15 (ID, ROK_ID, MIESIAC_ID, OKRES, P62) "
                                  "VALUES (1, 2024, 9, 'M', 640)"));
    start(QDate(2024, 10, 1), 999); // an earlier part comes first
    auto run = nowa(37, 2024, 10);
    EXPECT_EQ(tekst(*run, "OKRES"), QStringLiteral("K"));
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("P2")).asInt(), 4);
    EXPECT_EQ(run->Deklaracja().fieldByName(QStringLiteral("WERSJA")).asInt(), 15);
    EXPECT_EQ(tekst(*run, "TYP"), QStringLiteral("JPK-V7K"));
    // The fourth quarter starts in month 10. Its books are empty, so the 640 carried in is neither
    // used nor increased and goes out again in P62.
    EXPECT_EQ(run->Pozycja(39), 640.0);
    EXPECT_EQ(run->Pozycja(62), 640.0);

    db::Table& t = run->Deklaracja();
    // The field is set before the call, as CheckBoxClick works from the value already in the row.
    // The name is given in lower case here to show that case does not matter.
    t.fieldByName(QStringLiteral("P55")).setAsBool(true);
    run->CheckBoxClick(QStringLiteral("p55"));
    t.fieldByName(QStringLiteral("P56")).setAsBool(true);
    run->CheckBoxClick(QStringLiteral("P56"));
    EXPECT_FALSE(t.fieldByName(QStringLiteral("P55")).asBool());
    // P56 is unticked first, so the group is empty when P59 is ticked. That click must leave P59
    // on and tick none of the four boxes before it.
    t.fieldByName(QStringLiteral("P56")).setAsBool(false);
    run->CheckBoxClick(QStringLiteral("P56"));
    t.fieldByName(QStringLiteral("P59")).setAsBool(true);
    run->CheckBoxClick(QStringLiteral("P59"));
    for (const char* p : {"P55", "P56", "P57", "P58"})
        EXPECT_FALSE(t.fieldByName(QLatin1String(p)).asBool()) << p;
    EXPECT_TRUE(t.fieldByName(QStringLiteral("P59")).asBool());
}

TEST_F(JpkV7Deklaracja, TheStoredPartReachesTheEFilingLibrary)
{
    wpis(rokDb(), 1, "S", 1, QDate(2024, 5, 4), {{109, 1000, 230, false}});
    auto run = nowa(36, 2024, 5);
    zapisz(*run);
    // The run is closed before the export, so what reaches the library comes from the saved row.
    run.reset();

    // The fake takes the library's place: it walks the provider for the given dates and writes
    // what it receives as lines of text to the file named here.
    zotest::FakeEFilingGate fake;
    const QString wynik = temp.path() + QStringLiteral("/jpk.txt");
    fake.SetJpkWalk(wynik, DataJPK(QDate(2024, 5, 1)), DataJPK(QDate(2024, 5, 31)));
    dane.reset();
    ShowJpkExport();
    const QStringList linie = QString::fromLatin1(czytaj(wynik)).split(u'\n', Qt::SkipEmptyParts);
    // P38 and P51 both repeat the 230 of P20, as nothing is deducted. Zero positions are handed
    // over too, as 0.00, and are not left out.
    EXPECT_TRUE(linie.contains(QStringLiteral(
        "deklaracja 1 P19=1000.00 P20=230.00 P38=230.00 P39=0.00 P48=0.00 P51=230.00 P62=0.00")))
        << linie.join(u'\n').toStdString();
}

// The forms made for the VAT-7 and VAT-7D editions and the JPK_V7 part: each
// field of their descriptions is a column of the kind's row.
TEST_F(JpkV7Deklaracja, EachFormFieldIsAColumnOfItsKindsRow)
{
    for (std::uint8_t rodzaj : {2, 5, 22, 28, 4, 7, 36, 37}) {
        // Kinds 4 and 7 are made by the VAT-7D factory, the others below 36 by the VAT-7 one, and
        // 36 and 37 are the JPK_V7 part. The kinds are mixed in the list, so the first test has to
        // come before the comparison with 36.
        const std::unique_ptr<TDeklaracjaRun> run(rodzaj == 4 || rodzaj == 7 ? CreateVat7DRun(rodzaj)
                                                  : rodzaj < 36             ? CreateVat7Run(rodzaj)
                                                                            : CreateJpkV7Run(rodzaj));
        // October begins a quarter, so the same month suits the monthly and the quarterly kinds.
        run->SetOkres(2016, 10, rodzaj == 37);
        services::Findings f;
        ASSERT_TRUE(run->Append(f));
        const DeclarationDataList pola = LoadFieldDefinitions(qEnvironmentVariable("ZO_TEST_BINARY_DIR") +
                                                              GetWzorDir(rodzaj) + QStringLiteral("pola.xml"));
        // A missing or empty description would let the loop below pass without checking a field,
        // so a plausible number of fields is required first.
        EXPECT_GT(pola.size(), 60) << int(rodzaj);
        for (const TDeclarationDataRecord& p : pola) {
            if (!IsDeklaracjaField(p.Nazwa)) continue;
            // The name in the description is turned into a column name with the edition's own
            // prefix, as forms and tables may name the same box differently. The result is looked
            // up with findField, which gives null for a column that is not there, so the failure
            // can name it.
            const QString kolumna = DeklaracjaPoleDataSetu(p.Nazwa, run->Edycja().PolePrefix);
            EXPECT_NE(run->Deklaracja().findField(kolumna), nullptr) << int(rodzaj) << " " << kolumna.toStdString();
        }
        // The appended row is dropped, so nothing is stored and the next kind starts from an
        // unchanged table.
        run->Cancel();
    }
}

} // namespace
