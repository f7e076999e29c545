// VAT-27: the buyers of each reason over the period's fiscal year and the one
// before it, their names, the order, the further pages and the totals.
#include "VatUEFixture.h"
#include "declarations/vateu/Vat27Run.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <gtest/gtest.h>

namespace {

QString tekst(TEuDeklaracjaRun& r, int strona, const QString& pole)
{
    const QVariant v = r.Wartosc(strona, pole);
    return v.isValid() ? v.toString() : QString();
}

TEST_F(VatUETest, Vat27BuyersPerReasonOverTwoYears)
{
    const QDate d(2024, 1, 20);
    wpis(rok(), 1, 21, d, "", "222", "beta", 100);
    wpis(rok(), 2, 21, d, "", "111", "Alfa", 25);
    wpis(*poprzedni, 3, 21, d, "", "111", "Alfa", 50); // the year before, same buyer and name
    wpis(rok(), 4, 21, d, "", "111", "Alfa bis", 5);    // the same NIP under another name: its own row
    wpis(rok(), 5, 21, d, "", "444", "Delta", 10, QStringLiteral("Z")); // a purchase entry counts nowhere
    wpis(rok(), 6, 21, d, "", "555", "Zero", 40);
    wpis(rok(), 7, 21, d, "", "555", "Zero", -40); // cancels out: no row
    wpis(rok(), 8, 22, d, "", "333", "Gamma", 300);
    wpis(rok(), 9, 21, QDate(2024, 2, 1), "", "666", "Later", 1);
    exec(rok(), QStringLiteral("insert into R00015QZ (ID, NUMER, NAZWAPELNA, NAZWASKROCONA, NIP) values "
                               "(1, 1, 'Alfa Sp. z o.o.', 'Alfa', '111')"));

    TZoDaneVAT27 dane;
    dane.Compute(QDate(2024, 1, 1), QDate(2024, 1, 31), {&rok(), poprzedni.get()});
    QStringList c;
    for (const TWierszVat27& w : dane.Wiersze(21))
        c << dane.GetNazwa(w) + u'|' + w.Nip + u'|' + QString::number(w.Kwota);
    EXPECT_EQ(c, (QStringList{"Alfa Sp. z o.o.|111|75", "Alfa Sp. z o.o.|111|5", "beta|222|100"}));
    ASSERT_EQ(dane.Wiersze(22).size(), 1);
    EXPECT_EQ(dane.Wiersze(22).front().Nip, QStringLiteral("333"));
    EXPECT_THROW(dane.Wiersze(23), std::invalid_argument);

    // The run: reads both years through its own read-only connections.
    TVat27Run r;
    r.SetOkres(2024, 1);
    services::Findings f;
    ASSERT_TRUE(r.Append(f));
    ASSERT_TRUE(r.ComputeFromBooks(f)) << f.texts().join(u'\n').toStdString();
    EXPECT_EQ(tekst(r, 0, "TYP"), QStringLiteral("VAT-27"));
    EXPECT_EQ(tekst(r, 0, "P1"), ZoFirm->NIP);
    EXPECT_EQ(tekst(r, 0, "P7_1") + tekst(r, 0, "P7_2"), QStringLiteral("truefalse"));
    EXPECT_EQ(tekst(r, 0, "PC1B") + u'|' + tekst(r, 0, "PC1C") + u'|' + tekst(r, 0, "PC1D"),
              QStringLiteral("111|Alfa Sp. z o.o.|75"));
    EXPECT_EQ(tekst(r, 0, "PD1C"), QStringLiteral("Gamma"));
    EXPECT_EQ(tekst(r, 0, "P10") + u'|' + tekst(r, 0, "P11"), QStringLiteral("180|300"));
    EXPECT_EQ(tekst(r, 0, "ISTNIEJA_ZALACZNIKI_VAT27"), QStringLiteral("false"));
    ASSERT_TRUE(r.Save(f));
}

TEST_F(VatUETest, Vat27TwentySixBuyersGoOnAFurtherPageWithTheTotal)
{
    const QDate d(2024, 2, 3);
    for (int i = 1; i <= 26; ++i)
        wpis(rok(), i, 21, d, "", QStringLiteral("N%1").arg(i), QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')),
             10);
    TVat27Run r;
    r.SetOkres(2024, 2);
    services::Findings f;
    ASSERT_TRUE(r.Append(f));
    r.Ustaw(0, QStringLiteral("P10"), 1.0);
    ASSERT_TRUE(r.ComputeFromBooks(f));
    ASSERT_EQ(r.LiczbaStron(), 1);
    EXPECT_EQ(tekst(r, 1, "PC1C"), QStringLiteral("B26"));
    EXPECT_EQ(tekst(r, 1, "P10"), QStringLiteral("260"));
    EXPECT_EQ(tekst(r, 0, "P10"), QStringLiteral("1")); // the main form keeps what it held
    EXPECT_EQ(tekst(r, 1, "P5"), QStringLiteral("2024"));
    EXPECT_EQ(tekst(r, 0, "ISTNIEJA_ZALACZNIKI_VAT27"), QStringLiteral("true"));
    // Fewer buyers on a recomputation leave no stale names behind.
    exec(rok(), QStringLiteral("delete from R00031QZ where IDVATREJ > 1"));
    ASSERT_TRUE(r.ComputeFromBooks(f));
    EXPECT_EQ(r.LiczbaStron(), 0);
    EXPECT_EQ(tekst(r, 0, "PC2C"), QString());
    EXPECT_EQ(tekst(r, 0, "P10"), QStringLiteral("10"));
}

} // namespace
