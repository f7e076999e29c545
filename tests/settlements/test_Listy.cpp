// What the contractor letters compute from the rows they are handed: the rows
// that print, their sums, the netted balances, the paragraphs and the amount in words.
#include "settlements/Listy.h"

#include <gtest/gtest.h>

namespace {

// Builds one letter row from the few fields the sums look at: the receivable part, the payable
// part and the open amount; the rest keeps its defaults. The tests use "W" for a receivable and
// "M" for a payable. Texts are read as Latin-1, so document numbers here must do without Polish
// letters.
TPozycjaListu item(const char* numer, const char* strona, double nal, double zob, double rozl = 0)
{
    TPozycjaListu p;
    p.NumerDow = QString::fromLatin1(numer);
    p.Strona = QString::fromLatin1(strona);
    p.CalcNal = nal;
    p.CalcZob = zob;
    p.KwotaRozl = rozl;
    return p;
}

TEST(ListyTest, BalanceConfirmationSumsAndNetsTheShownAmounts)
{
    // Receivables 1 000,00 and payables 300,00.
    const QList<TPozycjaListu> items = {item("FS/1", "W", 600, 0), item("FS/2", "W", 400, 0),
                                        item("FZ/1", "M", 0, 300),
                                        // A receivable's payable part is not shown, nor summed in "Razem".
                                        item("FS/3", "W", 0, 50)};
    // Razem takes the receivable part of "W" rows and the payable part of "M" rows: 600 + 400 =
    // 1000 against 300, leaving out the 50 of FS/3. Netting leaves 700 on the larger side and 0 on
    // the other.
    const TSumyPotwierdzenia s = SumyPotwierdzenia(items);
    EXPECT_EQ(s.Razem.Nasze, 1000);
    EXPECT_EQ(s.Razem.Wasze, 300);
    EXPECT_EQ(s.Saldo.Nasze, 700);
    EXPECT_EQ(s.Saldo.Wasze, 0);
    // The summary block sums both parts of every item.
    EXPECT_EQ(s.Podsumowanie.Nasze, 1000);
    // Here the 50 counts: 300 + 50 = 350, and 1000 - 350 leaves 650.
    EXPECT_EQ(s.Podsumowanie.Wasze, 350);
    EXPECT_EQ(s.PodsumowanieSaldo.Nasze, 650);
    EXPECT_EQ(s.PodsumowanieSaldo.Wasze, 0);
    // In doubles 0.1 + 0.2 is slightly more than 0.3; the leftover must not appear as a balance.
    EXPECT_EQ(PerSaldo(0.1 + 0.2, 0.3).Nasze, 0);
}

TEST(ListyTest, PaymentDemandAndInterestNoteSums)
{
    // FS/2 has an open amount but a receivable part of 0, so it neither prints nor adds its 999:
    // 100 + 20.05 = 120.05.
    const QList<TPozycjaListu> items = {item("FS/1", "W", 100, 0, 100), item("FS/2", "W", 0, 0, 999),
                                        item("FS/3", "W", 20.05, 0, 20.05)};
    const QList<TPozycjaListu> printed = PozycjeWezwania(items);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].NumerDow, QStringLiteral("FS/3"));
    EXPECT_EQ(SumaWezwania(items), 120.05);
    // The leading blank is part of what KwotaSlownie() returns.
    EXPECT_EQ(KwotaSlownie(SumaWezwania(items)), QStringLiteral(" sto dwadzieścia złotych pięć groszy"));

    QList<TOdsetkiListu> rows(3);
    rows[0].OdsetkiKwota = 0.1;
    rows[1].OdsetkiKwota = 0.2;
    rows[2].OdsetkiKwota = 1.005; // prints as 1,01
    // The sum must agree with the printed rows: 0.10 + 0.20 + 1.01 = 1.31. As a double 1.005 lies
    // just below its decimal value, so simple rounding would give 1.00.
    EXPECT_EQ(SumaOdsetek(rows), 1.31);
    EXPECT_EQ(KwotaSlownie(1.31), QStringLiteral(" jeden złoty trzydzieści jeden groszy"));
}

TEST(ListyTest, ParagraphsStandardOrTheUsersText)
{
    // Knows one paragraph by name and returns an empty text for any other, like one that has been
    // deleted.
    const auto read = [](const QString& name) {
        return name == QStringLiteral("Mój") ? QStringLiteral("linia 1\r\nlinia 2") : QString();
    };
    EXPECT_EQ(AkapitListu(QStringLiteral("[standard]"), WezwanieWstep(), read), WezwanieWstep());
    EXPECT_EQ(AkapitListu(QString(), WezwanieWstep(), read), WezwanieWstep());
    EXPECT_EQ(AkapitListu(QStringLiteral("Mój"), WezwanieWstep(), read),
              QStringLiteral("linia 1\r\nlinia 2"));
    // A name without a text gives an empty paragraph; it does not fall back to the standard one.
    EXPECT_EQ(AkapitListu(QStringLiteral("Usunięty"), WezwanieWstep(), read), QString());

    const QDate termin(2024, 4, 10), saldo(2024, 3, 31);
    const QString standard = PotwierdzenieAkapitA(QString(), true, false, termin, saldo);
    EXPECT_TRUE(standard.contains(QStringLiteral("w terminie do dnia 10-04-2024 na odcinku B")))
        << standard.toStdString();
    EXPECT_TRUE(standard.endsWith(QStringLiteral("na dzień 31-03-2024."))) << standard.toStdString();
    // The second flag appends a blank, the deadline and a full stop to the user's text. With both
    // flags off, as in the next call, the text stays as written and the date may be invalid.
    EXPECT_EQ(PotwierdzenieAkapitA(QStringLiteral("Prosimy o odpowiedź do"), false, true, termin, saldo),
              QStringLiteral("Prosimy o odpowiedź do 10-04-2024."));
    EXPECT_EQ(PotwierdzenieAkapitA(QStringLiteral("Prosimy."), false, false, QDate(), saldo),
              QStringLiteral("Prosimy."));
    EXPECT_EQ(TerminPlatnosciText(7),
              QStringLiteral("w terminie 7-dniowym od daty otrzymania niniejszego pisma."));
}

} // namespace
