// The transfer record's computations: netting marked items into one amount, the
// account number for the boxes, the tax fields, the name lines split by width.
#include "settlements/Przelew.h"

#include <gtest/gtest.h>

namespace {

// Checks the computations behind a transfer on plain values, with no database or window. Most
// tests walk a table of inputs and expected texts, and the case name or input is printed with a
// failure. Amounts are compared in the form in which they are printed. No state passes from one
// test to the next.
TEST(PrzelewTest, MarkedItemsNetIntoOneAmountOrAreRefused)
{
    const QString konto = QStringLiteral("201-1");
    const struct
    {
        const char* name;
        // Account, document, receivable, payable. In the first case 500 payable less 300
        // receivable leaves 200 to transfer.
        QList<TPozycjaPrzelewu> items;
        double kwota;
        const char* tytul;
        // Empty when the transfer may be issued. A negative or zero result still carries its
        // amount and title next to the error.
        QString error;
    } cases[] = {
        {"payable less receivable",
         {{konto, QStringLiteral("FS/1"), 300, 0}, {konto, QStringLiteral("FZ/7"), 0, 500}},
         200,
         "Zapłata za FS/1, FZ/7",
         QString()},
        {"receivable alone is negative",
         {{konto, QStringLiteral("FS/1"), 300, 0}},
         -300,
         "Zapłata za FS/1",
         PrzelewUjemnyText()},
        {"netting to zero",
         {{konto, QStringLiteral("FS/1"), 300, 0}, {konto, QStringLiteral("FZ/7"), 0, 300}},
         0,
         "Zapłata za FS/1, FZ/7",
         PrzelewZerowyText()},
        {"two accounts",
         {{konto, QStringLiteral("FZ/1"), 0, 10}, {QStringLiteral("202-1"), QStringLiteral("FZ/2"), 0, 10}},
         0,
         "",
         PrzelewInneKontaText()},
        // Each item counts as it prints (10,01): the sum prints 20,02, not 20,01.
        {"items in whole grosze",
         {{konto, QStringLiteral("A"), 0, 10.005}, {konto, QStringLiteral("B"), 0, 10.005}},
         20.02,
         "Zapłata za A, B",
         QString()},
        {"binary fractions add up to the printed grosze",
         {{konto, QStringLiteral("A"), 0, 0.1},
          {konto, QStringLiteral("B"), 0, 0.2},
          {konto, QStringLiteral("C"), 0, 0.3}},
         0.6,
         "Zapłata za A, B, C",
         QString()},
        {"nothing marked", {}, 0, "", QString()},
    };
    for (const auto& c : cases) {
        const TPrzelewZPozycji r = PrzelewZPozycji(c.items);
        EXPECT_EQ(r.Error, c.error) << c.name;
        // Items on two accounts have no common amount or title, so only the error is compared and
        // the other columns of that case are fillers.
        if (c.error == PrzelewInneKontaText()) continue;
        // Comparing printed texts keeps binary noise out: 0.1 + 0.2 + 0.3 is not exactly 0.6 as a
        // double, but both print 0,60.
        EXPECT_EQ(KwotaPrzelewu(r.Kwota), KwotaPrzelewu(c.kwota)) << c.name;
        EXPECT_EQ(r.Tytulem, QString::fromUtf8(c.tytul)) << c.name;
    }
    EXPECT_EQ(PrzelewUjemnyText(),
              QStringLiteral("Kwota polecenia przelewu jest ujemna. Nie można wystawić polecenia przelewu."));
    // Comma, two decimals and no thousands separator; zero prints as nothing, not as 0,00.
    EXPECT_EQ(KwotaPrzelewu(123.5), QStringLiteral("123,50"));
    EXPECT_EQ(KwotaPrzelewu(1234567.8), QStringLiteral("1234567,80"));
    EXPECT_EQ(KwotaPrzelewu(0), QString());
}

TEST(PrzelewTest, AccountNumbersForTheBoxes)
{
    const struct
    {
        // Both functions drop spaces and dashes. The one for the boxes also drops a leading PL in
        // either case when the digits follow it directly, leaving 26 characters. With a space
        // after PL the letters stay. The US form keeps the prefix as typed.
        const char* entered;
        const char* boxes;
        const char* us;
    } cases[] = {
        {"PL61109010140000071219812874", "61109010140000071219812874", "PL61109010140000071219812874"},
        {"pl61109010140000071219812874", "61109010140000071219812874", "pl61109010140000071219812874"},
        {"PL 61 1090 1014 0000 0712 1981 2874", "PL61109010140000071219812874",
         "PL61109010140000071219812874"},
        {"61-1090-1014-0000-0712-1981-2874", "61109010140000071219812874", "61109010140000071219812874"},
        {"61109010140000071219812874", "61109010140000071219812874", "61109010140000071219812874"},
        {"123", "123", "123"},
        {"PL", "", "PL"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanNumerKonta(QString::fromUtf8(c.entered)), QString::fromUtf8(c.boxes)) << c.entered;
        EXPECT_EQ(CleanNumerKontaUS(QString::fromUtf8(c.entered)), QString::fromUtf8(c.us)) << c.entered;
    }
}

TEST(PrzelewTest, TaxFields)
{
    const struct
    {
        // The code is the two-digit year, a letter for the kind of period, then its number. A
        // ten-day period puts its own number before the month: 11 May 2024 gives 24D0205. Day 10
        // still belongs to the first and day 31 to the third, although plain division by ten would
        // give a fourth. A single day is written day first, so 7 November is 0711.
        TTypOkresu typ;
        QDate okres;
        const char* code;
    } periods[] = {
        {toMiesiac, QDate(2024, 3, 15), "24M03"},  {toDekada, QDate(2024, 5, 11), "24D0205"},
        {toDekada, QDate(2024, 5, 10), "24D0105"}, {toDekada, QDate(2024, 5, 31), "24D0305"},
        {toDzien, QDate(2023, 11, 7), "23J0711"},  {toKwartal, QDate(2023, 10, 2), "23K04"},
        {toKwartal, QDate(2023, 3, 31), "23K01"},  {toRok, QDate(2024, 6, 1), "24R"},
        {toBrak, QDate(2024, 6, 1), ""},
    };
    for (const auto& c : periods) {
        TPodatkowe p;
        p.TypOkresu = c.typ;
        p.Okres = c.okres;
        EXPECT_EQ(OkresPodatkowy(p), QString::fromUtf8(c.code)) << c.code;
    }

    TPodatkowe p;
    p.NrIdent = QStringLiteral("123-456-32 18");
    p.TypIdent = tiNIP;
    EXPECT_EQ(IdentyfikatorPodatkowy(p), QStringLiteral("1234563218"));
    // NrIdent is still filled in here; without an identifier type the number is not printed.
    p.TypIdent = tiBrak;
    EXPECT_EQ(IdentyfikatorPodatkowy(p), QString());
    EXPECT_EQ(TypIdentyfikatora(tiBrak), QString());
    EXPECT_EQ(TypIdentyfikatora(tiDowod), QStringLiteral("1"));
    EXPECT_EQ(SymbolFormularza(tfCIT2), QStringLiteral("CIT-2"));
    EXPECT_EQ(SymbolFormularza(tfPIT8AR), QStringLiteral("PIT-8AR"));
    EXPECT_EQ(SymbolFormularza(tfBrak), QString());
    // A number with no form symbol gives an empty text.
    EXPECT_EQ(SymbolFormularza(19), QString());
}

TEST(PrzelewTest, NameLinesSplitByPrintedWidth)
{
    // A fixed test font: every character 2 mm wide. Line 1 takes characters while
    // it is narrower than 10 mm (five of them); line 2 holds 8 mm (four).
    const TextWidthMm font = [](const QString& text) { return 2.0 * text.size(); };
    const struct
    {
        const char* text;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"ABC", "ABC", ""},
        {"ABCDE", "ABCDE", ""},
        {"ABCDEFGH", "ABCDE-", "FGH"},
        {"ABCDE FGH", "ABCDE", " FGH"},
        {"ABCDEFGHIJKLMN", "ABCDE-", "FGHI"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto [one, two] = SplitNameLines(QString::fromUtf8(c.text), 10, 8, font);
        EXPECT_EQ(one, QString::fromUtf8(c.line1)) << c.text;
        EXPECT_EQ(two, QString::fromUtf8(c.line2)) << c.text;
    }

    // With the addresses the break looks at the joined text.
    const TRach firma{QStringLiteral("ABCD"), QStringLiteral("00-950"), QStringLiteral("Łódź"),
                      QStringLiteral("Długa 1"), QString()};
    EXPECT_EQ(NazwaZAdresem(firma, false), QStringLiteral("ABCD"));
    EXPECT_EQ(NazwaZAdresem(firma, true), QStringLiteral("ABCD; Długa 1; 00-950 Łódź"));
    // The semicolon is the fifth character and a space follows, so no hyphen appears. The
    // remaining 21 characters take 42 of the 100 mm.
    const auto [one, two] = SplitNameLines(NazwaZAdresem(firma, true), 10, 100, font);
    EXPECT_EQ(one, QStringLiteral("ABCD;"));
    EXPECT_EQ(two, QStringLiteral(" Długa 1; 00-950 Łódź"));
}

TEST(PrzelewTest, ClearKeepsTheTaxFields)
{
    TPrzelew p;
    p.NaDobro.Nazwa = QStringLiteral("X");
    p.WCiezar.NumerKonta = QStringLiteral("1");
    p.Pozostale = {5, QStringLiteral("T"), QDate(2024, 1, 1)};
    p.Podatkowe.Formularz = tfVAT7;
    p.Clear();
    EXPECT_TRUE(p.NaDobro.Nazwa.isEmpty());
    EXPECT_TRUE(p.WCiezar.NumerKonta.isEmpty());
    EXPECT_EQ(p.Pozostale.Kwota, 0);
    // The date goes back to an invalid one, not to the current day.
    EXPECT_FALSE(p.Pozostale.Data.isValid());
    EXPECT_EQ(p.Podatkowe.Formularz, tfVAT7);
}

} // namespace
