// Interest on settlement items: the periods of the rate tables by day, and the
// interest note's rows of one item in both of its modes.
#include "DocumentsFixture.h"
#include "platform/db/Types.h"
#include "settlements/Odsetki.h"

#include <gtest/gtest.h>

using namespace zotest;

namespace {

// Each rate holds from its day until the day before the next entry; the last has no end. Most
// expected amounts below rest on 10% up to 30 June and 8% from 1 July.
const QList<TStopaOdsetek> kStopy = {{QDate(2024, 1, 1), 10.0}, {QDate(2024, 7, 1), 8.0}};

// One expected stretch of days at a single rate: the rate in percent, its days and the interest
// rounded to two places.
struct Period
{
    double procent;
    int dni;
    double odsetki;
};

// One row of the table test: from is the due date, to the payment day, and ok the expected return
// value. A case that fails must also leave no periods.
struct OdsetkiCase
{
    const char* name;
    QList<TStopaOdsetek> stopy;
    QDate from, to;
    double amount;
    bool ok;
    QList<Period> periods;
};

// Interest runs from the day after the due date through the payment day, as amount * rate / 100 *
// days / 365, rounded per period. For 1000 from 10 June to 5 July, 11 to 30 June is 20 days at
// 10%, or 5.48, and 1 to 5 July is 5 days at 8%, or 1.10. The divisor stays 365 in a leap year, so
// 366 days give 100.27.
TEST(ComputeOdsetki, FollowsTheRatesByDay)
{
    const OdsetkiCase cases[] = {
        {"two rates",
         kStopy,
         QDate(2024, 6, 10),
         QDate(2024, 7, 5),
         1000,
         true,
         {{10, 20, 5.48}, {8, 5, 1.10}}},
        {"rate change on the payment day",
         kStopy,
         QDate(2024, 6, 10),
         QDate(2024, 7, 1),
         1000,
         true,
         {{10, 20, 5.48}, {8, 1, 0.22}}},
        {"leap year divides by 365",
         {{QDate(2020, 1, 1), 10.0}},
         QDate(2023, 12, 31),
         QDate(2024, 12, 31),
         1000,
         true,
         {{10, 366, 100.27}}},
        {"payable gives negative interest",
         kStopy,
         QDate(2024, 6, 10),
         QDate(2024, 6, 30),
         -1000,
         true,
         {{10, 20, -5.48}}},
        {"paid on the due date", kStopy, QDate(2024, 6, 10), QDate(2024, 6, 10), 1000, true, {}},
        {"no rate on the first interest day",
         kStopy,
         QDate(2023, 12, 30),
         QDate(2024, 2, 1),
         1000,
         false,
         {}},
        {"first interest day is the first rate's day",
         kStopy,
         QDate(2023, 12, 31),
         QDate(2024, 1, 1),
         1000,
         true,
         {{10, 1, 0.27}}},
        {"empty table", {}, QDate(2024, 6, 10), QDate(2024, 7, 5), 1000, false, {}},
        {"three rates over two changes",
         {{QDate(2024, 1, 1), 10.0}, {QDate(2024, 2, 1), 12.0}, {QDate(2024, 3, 1), 6.0}},
         QDate(2024, 1, 20),
         QDate(2024, 3, 10),
         3650,
         true,
         {{10, 11, 11.0}, {12, 29, 34.8}, {6, 10, 6.0}}},
    };
    for (const OdsetkiCase& c : cases) {
        // Puts the case's name into any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        QList<TOdsetkiProc> periods;
        EXPECT_EQ(ComputeOdsetki(c.stopy, periods, c.from, c.to, c.amount), c.ok);
        // Must stop on a mismatch, because the loop reads both lists by the same index.
        ASSERT_EQ(periods.size(), c.periods.size());
        for (qsizetype i = 0; i < periods.size(); ++i) {
            EXPECT_EQ(periods[i].Procent, c.periods[i].procent);
            EXPECT_EQ(periods[i].Dni, c.periods[i].dni);
            EXPECT_DOUBLE_EQ(periods[i].Odsetki, c.periods[i].odsetki);
        }
    }
}

TEST(ComputeOdsetki, SumOfPeriodsAndAMissingRate)
{
    bool missing = false;
    // The sum of the two rounded periods, 5.48 + 1.10.
    EXPECT_DOUBLE_EQ(OdsetkiOdKwoty(kStopy, QDate(2024, 6, 10), QDate(2024, 7, 5), 1000, &missing), 6.58);
    EXPECT_FALSE(missing);
    // The first interest day, 11 June 2023, lies before the first rate. The result is 0 for the
    // whole span, including the days that do have a rate, and only the flag tells this from no
    // interest.
    EXPECT_EQ(OdsetkiOdKwoty(kStopy, QDate(2023, 6, 10), QDate(2024, 7, 5), 1000, &missing), 0);
    EXPECT_TRUE(missing);
    EXPECT_EQ(OdsetkiOdKwoty(kStopy, QDate(), QDate(2024, 7, 5), 1000), 0);
}

class NotaOdsetkowaTest : public DocumentsTest
{
protected:
    // The document date is written to both date columns, so for an item that serves as a payment
    // it is the day of payment. An invalid due date is stored as null.
    void item(int id, const QString& strona, const QDate& dataDow, const QDate& dataPlat, double kwota,
              double rozl)
    {
        exec(rok(),
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "DATAKS, DATADOW, KONTO) values (?, 'N', ?, ?, ?, ?, ?, ?, ?, '201-1')"),
             {id, strona, dataPlat.isValid() ? QVariant(db::dateToStorage(dataPlat)) : QVariant(),
              QStringLiteral("FV/%1").arg(id), kwota, rozl, db::dateToStorage(dataDow),
              db::dateToStorage(dataDow)});
    }
    // Joins a receivable (wn) and a payable (ma). NOTA starts as "N" and turns to "T" once the
    // payment has been charged on an issued note.
    void allocation(int id, int wn, int ma, double kwota, const QString& nota = QStringLiteral("N"))
    {
        exec(rok(),
             QStringLiteral(
                 "insert into R00021QZ (ID, IDWN, IDMA, KWOTA, TYP, NOTA) values (?, ?, ?, ?, 'N', ?)"),
             {id, wn, ma, kwota, nota});
    }
    // Reads the mark from the database, so the tests see what was really written.
    QString nota(int id)
    {
        return value(rok(), QStringLiteral("select NOTA from R00021QZ where ID = ?"), {id}).toString();
    }
    // The due date and payment day are those of the "two rates" case above, so its 5.48 and 1.10
    // can be reused. In paid mode the payments' own dates and amounts show up in the rows instead.
    TNotaOdsetkiArgs args(int id, QChar strona, double open, bool paid)
    {
        TNotaOdsetkiArgs a;
        a.ItemId = id;
        a.Strona = strona;
        a.OpenAmount = open;
        a.NumerDow = QStringLiteral("FV/%1").arg(id);
        a.DataPlat = QDate(2024, 6, 10);
        a.PaidMode = paid;
        a.PayDate = QDate(2024, 7, 5);
        return a;
    }
    QList<TNotaOdsetkiPoz> note;
    QStringList messages;
};

TEST_F(NotaOdsetkowaTest, OpenAmountUpToThePaymentDay)
{
    // No item is stored in this test: outside paid mode the arguments and the rates are enough.
    AddOdsetkiRozrach(rok(), kStopy, args(1, QLatin1Char('W'), 1000, false), note, messages);
    ASSERT_EQ(note.size(), 2);
    EXPECT_EQ(note[0].NumerDow, QStringLiteral("FV/1"));
    EXPECT_EQ(note[0].DataPlat, QStringLiteral("10-06-2024"));
    EXPECT_EQ(note[0].DataZap, QStringLiteral("05-07-2024"));
    EXPECT_EQ(note[0].Kwota, QStringLiteral("1 000,00"));
    EXPECT_EQ(note[0].Dni, 20);
    EXPECT_DOUBLE_EQ(note[0].OdsetkiKwota, 5.48);
    // A further period of the same payment carries only its rate, days and interest.
    EXPECT_TRUE(note[1].NumerDow.isEmpty());
    EXPECT_TRUE(note[1].DataZap.isEmpty());
    EXPECT_TRUE(note[1].Kwota.isEmpty());
    EXPECT_EQ(note[1].OdsetkiProc, 8);
    EXPECT_DOUBLE_EQ(note[1].OdsetkiKwota, 1.10);

    // A payable is charged negated.
    note.clear();
    AddOdsetkiRozrach(rok(), kStopy, args(2, QLatin1Char('M'), 1000, false), note, messages);
    ASSERT_EQ(note.size(), 2);
    EXPECT_EQ(note[0].Kwota, QStringLiteral("-1 000,00"));
    EXPECT_DOUBLE_EQ(note[0].OdsetkiKwota, -5.48);

    // Paid on the due date, or no due date at all: nothing.
    note.clear();
    TNotaOdsetkiArgs onTime = args(3, QLatin1Char('W'), 1000, false);
    // Paying on the due date leaves no day to charge, which is a normal result and gives no
    // message.
    onTime.PayDate = onTime.DataPlat;
    AddOdsetkiRozrach(rok(), kStopy, onTime, note, messages);
    TNotaOdsetkiArgs noDue = args(4, QLatin1Char('W'), 1000, false);
    noDue.DataPlat = QDate();
    AddOdsetkiRozrach(rok(), kStopy, noDue, note, messages);
    EXPECT_TRUE(note.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // A table without the rate of the first day says so and writes nothing.
    AddOdsetkiRozrach(rok(), {{QDate(2024, 6, 20), 5.0}}, args(1, QLatin1Char('W'), 1000, false), note,
                      messages);
    // The rate starts on 20 June but interest starts on 11 June. The covered days are not charged
    // on their own; the item is left out and the message says why.
    EXPECT_TRUE(note.isEmpty());
    EXPECT_EQ(messages, QStringList{kBrakDanychOdsetek});
}

TEST_F(NotaOdsetkowaTest, LatePaymentsOnlyAndTheIssuedMarks)
{
    item(1, QStringLiteral("W"), QDate(2024, 6, 1), QDate(2024, 6, 10), 1500, 0);
    item(2, QStringLiteral("M"), QDate(2024, 6, 30), QDate(), 1000, 0); // late: 20 days
    item(3, QStringLiteral("M"), QDate(2024, 6, 10), QDate(), 300, 0);  // on the due date
    item(4, QStringLiteral("M"), QDate(2024, 7, 5), QDate(), 200, 0);   // late, two rates
    allocation(11, 1, 2, 1000);
    allocation(12, 1, 3, 300);
    allocation(13, 1, 4, 200);
    allocation(14, 1, 99, 1); // its partner is gone

    // The open amount is 0, so everything charged here comes from the allocations.
    TNotaOdsetkiArgs a = args(1, QLatin1Char('W'), 0, true);
    a.MarkIssued = true;
    a.SkipIssued = true;
    AddOdsetkiRozrach(rok(), kStopy, a, note, messages);
    // One row for the payment of 30 June and two for that of 5 July, which crosses the rate
    // change. The payment on the due date and the allocation without a partner add none.
    ASSERT_EQ(note.size(), 3);
    EXPECT_EQ(note[0].NumerDow, QStringLiteral("FV/1"));
    EXPECT_EQ(note[0].DataZap, QStringLiteral("30-06-2024"));
    EXPECT_EQ(note[0].Kwota, QStringLiteral("1 000,00"));
    EXPECT_DOUBLE_EQ(note[0].OdsetkiKwota, 5.48);
    // The item's number stands only on its first row, while a further payment still shows its own
    // day and amount.
    EXPECT_TRUE(note[1].NumerDow.isEmpty());
    EXPECT_EQ(note[1].DataZap, QStringLiteral("05-07-2024"));
    EXPECT_EQ(note[1].Kwota, QStringLiteral("200,00"));
    EXPECT_EQ(note[1].Dni, 20);
    EXPECT_EQ(note[2].Dni, 5);
    EXPECT_EQ(nota(11), QStringLiteral("T"));
    EXPECT_EQ(nota(12), QStringLiteral("N")) << "a payment on time is not charged, nor marked";
    EXPECT_EQ(nota(13), QStringLiteral("T"));

    // Issued notes left out: nothing more to charge.
    note.clear();
    // Works because the first call marked both late payments; the same arguments now find them
    // issued.
    AddOdsetkiRozrach(rok(), kStopy, a, note, messages);
    EXPECT_TRUE(note.isEmpty());
    // Not left out: the same payments are charged again.
    a.SkipIssued = false;
    AddOdsetkiRozrach(rok(), kStopy, a, note, messages);
    EXPECT_EQ(note.size(), 3);

    // No allocations at all: no row, not even the item's own.
    note.clear();
    // Item 2 is on the payable side of allocation 11, whose partner is dated 1 June, before the
    // due date in the arguments. Item 5, added next, has no allocation.
    AddOdsetkiRozrach(rok(), kStopy, args(2, QLatin1Char('M'), 0, true), note, messages);
    item(5, QStringLiteral("W"), QDate(2024, 6, 1), QDate(2024, 6, 10), 100, 100);
    AddOdsetkiRozrach(rok(), kStopy, args(5, QLatin1Char('W'), 100, true), note, messages);
    EXPECT_TRUE(note.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(NotaOdsetkowaTest, AFailedMarkWriteMarksNothing)
{
    item(1, QStringLiteral("W"), QDate(2024, 6, 1), QDate(2024, 6, 10), 1500, 0);
    item(2, QStringLiteral("M"), QDate(2024, 6, 30), QDate(), 1000, 0);
    item(4, QStringLiteral("M"), QDate(2024, 7, 5), QDate(), 200, 0);
    allocation(11, 1, 2, 1000);
    allocation(13, 1, 4, 200);
    TNotaOdsetkiArgs a = args(1, QLatin1Char('W'), 0, true);
    a.MarkIssued = true;
    // Set only after the test rows are in, so that their inserts are not counted. Both allocations
    // are late and need a mark; the first is written and the second fails.
    db::testing::failNthWrite(2);
    EXPECT_THROW(AddOdsetkiRozrach(rok(), kStopy, a, note, messages), db::Error);
    // Turns the failure off again. The expectation above does not end the test when it fails, so
    // this line still runs.
    db::testing::failNthWrite(0);
    // This mark had been written before the failure, so an "N" here shows that it was taken back:
    // the marks of one call stand or fall together.
    EXPECT_EQ(nota(11), QStringLiteral("N"));
    EXPECT_EQ(nota(13), QStringLiteral("N"));
}

} // namespace
