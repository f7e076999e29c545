// Exchange differences on a day: the valuation of one item and when the
// statement refuses to run.
#include "settlements/RoznKurs.h"

#include <gtest/gtest.h>

namespace {

// The same item, 25.00 in currency at a rate of 4.20, is valued at 105.00 against 100.00 on the
// books. As a receivable (W) it gains 5.00; as a payable (M) it loses the same 5.00, so the sign
// of Roznica depends only on Strona.
TEST(RozniceKursowe, AReceivableGainsAndAPayableLoses)
{
    TRoznKursPozycja nal{
        QDate(2024, 3, 1), QStringLiteral("FV/1"), QDate(2024, 3, 15), QLatin1Char('W'), 100.00, 25.00};
    TRoznKursPozycja zob = nal;
    zob.Strona = QLatin1Char('M');
    const QList<TRoznKursWiersz> rows = ComputeRozniceKursowe({nal, zob}, 4.20);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].NalObl, 105.00);
    EXPECT_DOUBLE_EQ(rows[0].Nal, 100.00);
    EXPECT_DOUBLE_EQ(rows[0].NalWal, 25.00);
    // An item fills only the columns of its own side; those of the other side stay at zero.
    EXPECT_EQ(rows[0].Zob, 0);
    EXPECT_DOUBLE_EQ(rows[0].Roznica, 5.00);
    EXPECT_DOUBLE_EQ(rows[1].ZobObl, 105.00);
    EXPECT_EQ(rows[1].NalObl, 0);
    EXPECT_DOUBLE_EQ(rows[1].Roznica, -5.00);
    // The valued amount is rounded before the difference: 33.33 × 3.1415 = 104.708…
    EXPECT_DOUBLE_EQ(RoznicaKursowa({{}, {}, {}, QLatin1Char('W'), 100, 33.33}, 3.1415).Roznica, 4.71);
}

TEST(RozniceKursowe, RefusedUnlessAForeignCurrencyOfOpenItems)
{
    const QString refusal = RozniceKursoweOdmowa({false, QString(), false, false, true});
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Aby wykonać to zestawienie należy wybrać w filtrze: \n")));
    struct Case
    {
        TRoznKursWarunki warunki;
        QString expected;
    };
    // The last row is the accepted set and gives an empty text. Each row from the second to the
    // fifth changes one value of it and gets the same refusal; lower case pln counts as the home
    // currency. The first flag alone gives a different message.
    const Case cases[] = {
        {{true, QStringLiteral("EUR"), false, false, true}, kRoznKursBrakDanych},
        {{false, QStringLiteral("pln"), false, false, true}, refusal},
        {{false, QStringLiteral("EUR"), true, false, true}, refusal},
        {{false, QStringLiteral("EUR"), false, true, true}, refusal},
        {{false, QStringLiteral("EUR"), false, false, false}, refusal},
        {{false, QStringLiteral("EUR"), false, false, true}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RozniceKursoweOdmowa(c.warunki), c.expected);
}

} // namespace
