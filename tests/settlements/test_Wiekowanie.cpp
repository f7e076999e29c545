// Ageing of settlements: the brackets and their limits, what is read, the sort,
// and the dialog's check of the limits.
#include "DocumentsFixture.h"
#include "platform/db/Types.h"
#include "settlements/Wiekowanie.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Runs the ageing computation over items placed a chosen number of days before a fixed day,
// kDzien. SetUp gives the limits 30, 60, 90 and 120, which make five brackets: up to 30 days, 31
// to 60, 61 to 90, 91 to 120, and older. A test inserts its items first, then changes params as
// needed and computes into data. The sort and the check of the limits need no database and are
// tested without this fixture.
class WiekowanieTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        params.Okres1 = 30;
        params.Okres2 = 60;
        params.Okres3 = 90;
        params.Okres4 = 120;
        params.DataObliczen = kDzien;
    }
    // Adds an item that is wholly open, as rozl serves as both its amount and its open amount. A
    // negative daysOld puts it after kDzien. Unless byDue is set, the due date lies 500 days
    // before the document date, so counting from the wrong date would move the item to the last
    // bracket and be noticed.
    void item(const QString& konto, const QString& strona, int daysOld, double rozl, bool byDue = false)
    {
        const QVariant dataDow = db::dateToStorage(kDzien.addDays(-daysOld));
        const QVariant dataPlat =
            byDue ? dataDow : QVariant(db::dateToStorage(kDzien.addDays(-daysOld - 500)));
        exec(rok(),
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "DATAKS, DATADOW, KONTO) values (?, 'N', ?, ?, ?, ?, ?, ?, ?, ?)"),
             {++lastId, strona, dataPlat, QStringLiteral("D%1").arg(lastId), rozl, rozl, dataDow, dataDow,
              konto});
    }
    const QDate kDzien = QDate(2024, 9, 30);
    // Starts from 0 in each test, so the items are numbered D1, D2 and so on in the order they are
    // added.
    int lastId = 0;
    TWiekParams params;
    QList<TWiekKonto> data;
};

TEST_F(WiekowanieTest, BracketsCountDaysBackFromTheDay)
{
    addKonto(QStringLiteral("201"), QStringLiteral("R"));
    addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
    addKonto(QStringLiteral("201-2"), QStringLiteral("R"));
    item(QStringLiteral("201-1"), QStringLiteral("W"), 0, 1.10);    // on the day: bracket 1
    item(QStringLiteral("201-1"), QStringLiteral("W"), 30, 2.20);   // exactly the first limit: bracket 1
    item(QStringLiteral("201-1"), QStringLiteral("W"), 31, 4.40);   // one day older: bracket 2
    item(QStringLiteral("201-1"), QStringLiteral("W"), 90, 8.80);   // bracket 3
    item(QStringLiteral("201-1"), QStringLiteral("W"), 121, 16.01); // past the last limit: bracket 5
    item(QStringLiteral("201-1"), QStringLiteral("W"), -1, 1000);   // after the day: not read
    item(QStringLiteral("201-1"), QStringLiteral("W"), 10, -50);    // negative open amount: not read
    item(QStringLiteral("201-1"), QStringLiteral("M"), 10, 70);     // the other side
    item(QStringLiteral("201-2"), QStringLiteral("W"), 100, 3);     // bracket 4

    // Asks for the single items as well; the checks on k.Operacje below depend on it.
    params.Operacje = true;
    ASSERT_TRUE(ComputeWiekowanie(rok(), params, data));
    ASSERT_EQ(data.size(), 2);
    const TWiekKonto& k = data[0];
    EXPECT_EQ(k.Konto, QStringLiteral("201-1"));
    EXPECT_EQ(k.Nazwa, QStringLiteral("Konto 201-1"));
    // Days 0 and 30 share the first bracket, 1.10 + 2.20. The amounts are chosen so that an item
    // in the wrong bracket changes a sum.
    EXPECT_DOUBLE_EQ(k.Kwoty[0], 3.30);
    EXPECT_DOUBLE_EQ(k.Kwoty[1], 4.40);
    EXPECT_DOUBLE_EQ(k.Kwoty[2], 8.80);
    EXPECT_DOUBLE_EQ(k.Kwoty[3], 0);
    EXPECT_DOUBLE_EQ(k.Kwoty[4], 16.01);
    EXPECT_DOUBLE_EQ(k.Suma, 32.51);
    EXPECT_EQ(k.NajstarszaData, kDzien.addDays(-121));
    // Five of the eight items on this account: the later-dated one, the negative one and the one
    // on side M are left out.
    ASSERT_EQ(k.Operacje.size(), 5);
    EXPECT_EQ(k.Operacje[0].NumerDow, QStringLiteral("D5")) << "items in date order";
    EXPECT_DOUBLE_EQ(k.Operacje[0].Kwoty[4], 16.01);
    EXPECT_DOUBLE_EQ(k.Operacje[0].Kwoty[0], 0);
    EXPECT_DOUBLE_EQ(data[1].Kwoty[3], 3);

    // By due date, payables: one item.
    params.Wedlug = QLatin1Char('P');
    params.Strona = QLatin1Char('M');
    // The result replaces what data held from the first run: one account now, not two or three.
    ASSERT_TRUE(ComputeWiekowanie(rok(), params, data));
    ASSERT_EQ(data.size(), 1);
    EXPECT_DOUBLE_EQ(data[0].Kwoty[4], 70) << "its due date is 510 days back";
    EXPECT_TRUE(data[0].Operacje.size() == 1);

    // This day lies before every date in the table, so nothing is read; the call returns false and
    // also clears the accounts of the previous run.
    params.DataObliczen = QDate(2020, 1, 1);
    EXPECT_FALSE(ComputeWiekowanie(rok(), params, data));
    EXPECT_TRUE(data.isEmpty());
}

TEST(SortWiekowanie, KeysAndDirectionsKeepEqualKeysInOrder)
{
    auto konto = [](const char* numer, const char* nazwa, double suma, QDate najstarsza) {
        TWiekKonto k;
        k.Konto = QLatin1String(numer);
        k.Nazwa = QString::fromUtf8(nazwa);
        k.Suma = suma;
        k.NajstarszaData = najstarsza;
        return k;
    };
    const QList<TWiekKonto> data = {
        konto("1", "Żuraw", 10, QDate(2024, 3, 1)), konto("2", "Łoś", 30, QDate(2024, 1, 1)),
        konto("3", "Lis", 10, QDate(2024, 2, 1)), konto("4", "Zając", 20, QDate(2024, 1, 1))};
    struct Case
    {
        char pole, tryb;
        const char* order;
    };
    // Key 1 sorts by sum, 2 by oldest date, 3 by name; direction 2 rises and 1 falls. Falling is
    // not the rising order reversed: by sum, 1342 turned round would be 2431, but accounts 1 and
    // 3, both with 10, keep their order and give 2413. By name, plain character codes would put
    // Łoś behind Zając and give 3421.
    const Case cases[] = {
        {'1', '2', "1342"}, {'1', '1', "2413"}, {'2', '2', "2431"},
        {'2', '1', "1324"}, {'3', '2', "3241"}, // Lis, Łoś, Zając, Żuraw: Polish order
        {'3', '1', "1423"},
    };
    for (const Case& c : cases) {
        TWiekParams p;
        p.Sortuj = true;
        p.SortPole = QLatin1Char(c.pole);
        p.SortTryb = QLatin1Char(c.tryb);
        QList<TWiekKonto> sorted = data;
        SortWiekowanie(p, sorted);
        QString order;
        for (const TWiekKonto& k : sorted)
            order += k.Konto;
        EXPECT_EQ(order, QLatin1String(c.order)) << c.pole << c.tryb;
    }
}

TEST(CheckWiekowanieOkresy, LimitsMustRise)
{
    struct Case
    {
        std::array<QString, 4> limits;
        int fault;
        QString message;
    };
    // The fault is the index of the first limit refused, or -1 with an empty message when all are
    // accepted. A limit must be at least 2 above the one before: 1 and 3 pass, while 30 and 31,
    // which leave a bracket of a single day, do not. The first limit must be above 0, and an empty
    // field has a message of its own.
    const Case cases[] = {
        {{"30", "60", "90", "120"}, -1, {}},
        {{"1", "3", "5", "7"}, -1, {}},
        {{"30", "31", "90", "120"}, 1, kWiekOkresZaMaly},
        {{"0", "60", "90", "120"}, 0, kWiekOkresZaMaly},
        {{"30", "60", "", "120"}, 2, kWiekOkresyPuste},
        {{"30", "60", "90", "90"}, 3, kWiekOkresZaMaly},
        {{"30", "20", "90", "120"}, 1, kWiekOkresZaMaly},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(CheckWiekowanieOkresy(c.limits, message), c.fault) << c.limits[1].toStdString();
        EXPECT_EQ(message, c.message);
    }
}

} // namespace
