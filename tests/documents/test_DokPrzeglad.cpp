// The turnovers of chosen documents: Wn and Ma sides by the accounts a posting
// has, amounts in currency left out, and any number of documents.
#include "PostingFixture.h"
#include "documents/DokPrzeglad.h"

using namespace zotest;

namespace {

using DokPrzegladTest = PostingTest;

TEST_F(DokPrzegladTest, EachPostingCountsOnTheSidesItHasAnAccountOn)
{
    const int a = addDok(Dok());
    addZapis(a, Zapis().wn(QStringLiteral("100")).ma(QStringLiteral("200")).kwota(1000.10).kwotaWal(50));
    addZapis(a, Zapis().wn(QStringLiteral("100")).ma(QString()).kwota(499.90));
    addZapis(a, Zapis().wn(QString()).ma(QStringLiteral("200")).kwota(1000));
    const int b = addDok(Dok());
    addZapis(b, Zapis().kwota(-20));
    const int other = addDok(Dok());
    addZapis(other, Zapis().kwota(5000));

    double wn = 0, ma = 0;
    AddTurnovers(rok(), {a, b}, wn, ma);
    EXPECT_DOUBLE_EQ(wn, 1480.00);
    EXPECT_DOUBLE_EQ(ma, 1980.10);

    AddTurnovers(rok(), {other}, wn, ma);
    EXPECT_DOUBLE_EQ(wn, 6480.00) << "the totals grow chunk by chunk";
}

TEST_F(DokPrzegladTest, ManyDocumentsSumAsOneQueryWould)
{
    QList<int> ids;
    db::Transaction t(rok()); // one write for the lot
    for (int i = 0; i < 2000; ++i) {
        const int id = addDok(Dok());
        addZapis(id, Zapis().kwota(0.01 * (i % 97)));
        ids << id;
    }
    t.commit();
    double wn = 0, ma = 0;
    AddTurnovers(rok(), ids, wn, ma);
    const double all = value(rok(), QStringLiteral("SELECT round(sum(KWOTA), 2) FROM R00032QZ")).toDouble();
    EXPECT_DOUBLE_EQ(wn, all);
    EXPECT_DOUBLE_EQ(ma, all);
}

} // namespace
