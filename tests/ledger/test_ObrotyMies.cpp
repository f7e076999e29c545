// The monthly turnovers: which sides count in each mode, the sums before and
// within the period, the month rows of the year, and the summary lines.
#include "LedgerEntriesFixture.h"
#include "app/SessionState.h"
#include "ledger/ObrotyMies.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

using zotest::LedgerEntriesTest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// One posting with its account on the Wn side, its account on the Ma side, the amount in PLN and
// in currency, and the posting date. An empty account leaves that side out.
struct Posting
{
    const char* wn;
    const char* ma;
    double kwota;
    double kwotaWal;
    QDate dataKs;
};

// Builds the in-memory posting list, with the column names the calculation reads. The caller owns
// the table.
std::unique_ptr<db::MemTable> postings(const std::vector<Posting>& rows)
{
    auto t = std::make_unique<db::MemTable>();
    t->addField(u("KONTOWN"), db::FieldType::String, 20);
    t->addField(u("KONTOMA"), db::FieldType::String, 20);
    t->addField(u("KWOTA"), db::FieldType::Float);
    t->addField(u("KWOTAWAL"), db::FieldType::Float);
    t->addField(u("DATAKS"), db::FieldType::Date);
    t->open();
    for (const Posting& p : rows) {
        t->append();
        t->fieldByName(u("KONTOWN")).setAsString(QString::fromLatin1(p.wn));
        t->fieldByName(u("KONTOMA")).setAsString(QString::fromLatin1(p.ma));
        t->fieldByName(u("KWOTA")).setAsDouble(p.kwota);
        t->fieldByName(u("KWOTAWAL")).setAsDouble(p.kwotaWal);
        t->fieldByName(u("DATAKS")).setAsDate(p.dataKs);
        t->post();
    }
    return t;
}

// "Miesiac Rok Wn Ma SaldoWn SaldoMa" per row, rows joined by "; ".
QString months(db::Dataset& t)
{
    // Walks the table to its end, so a check of the current row has to come before this call.
    QStringList rows;
    for (t.first(); !t.eof(); t.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(t.fieldByName(u("Miesiac")).displayText())
                    .arg(t.fieldByName(u("Rok")).asInt())
                    .arg(t.fieldByName(u("ObrotyWN")).asDouble())
                    .arg(t.fieldByName(u("ObrotyMa")).asDouble())
                    .arg(t.fieldByName(u("SaldoWn")).asDouble())
                    .arg(t.fieldByName(u("SaldoMA")).asDouble());
    return rows.join(u("; "));
}

QString sums(const TObrotySumy& s)
{
    return QStringLiteral("przed %1/%2 wal %3/%4 okres %5/%6 wal %7/%8")
        .arg(s.PrzedWn)
        .arg(s.PrzedMa)
        .arg(s.PrzedWalWn)
        .arg(s.PrzedWalMa)
        .arg(s.OkresWn)
        .arg(s.OkresMa)
        .arg(s.OkresWalWn)
        .arg(s.OkresWalMa);
}

} // namespace

TEST_F(LedgerEntriesTest, ObrotyMiesieczneCountsTheSidesOfEachMode)
{
    // For the family of 201 the period sums are Wn 50 + 5 = 55 and Ma 30 + 7 + 50 = 87. The 5 is
    // dated after the period's last day: the sums take in whatever the list holds from the first
    // day on, while the month rows stop at the end date.
    auto list = postings({
        {"201-1", "202", 100, 10, d(2024, 1, 15)}, // before the period
        {"202", "201-1-5", 30, 3, d(2024, 2, 1)},  // the period's first day
        {"2010", "201", 7, 0, d(2024, 3, 2)},      // 2010 is not of 201's family
        {"201-1", "201-2", 50, 5, d(2024, 3, 31)}, // both sides of the family
        {"201", "300", 5, 0, d(2025, 1, 3)},       // after the last month row
    });
    // The list mode compares whole numbers, so 201-1-5 does not count although 201-1 is listed.
    const QStringList group{u("201-1"), u("300")};
    // With the mask "201-?" the question mark stands for one character, which leaves out 201-1-5.
    // An empty mask takes in all accounts, so both sides are equal. Mask and list together require
    // both: "20*" drops account 300, and its 5 on the Ma side disappears.
    const struct
    {
        bool mask, family, listMode;
        const char* text;
        const char* sums;
        const char* marzec;
    } cases[] = {
        {false, true, false, "201", "przed 100/0 wal 10/0 okres 55/87 wal 5/8", "Marzec 2024 50 57 0 7"},
        {true, false, false, "201-?", "przed 100/0 wal 10/0 okres 50/50 wal 5/5", "Marzec 2024 50 50 0 0"},
        {true, false, false, "", "przed 100/100 wal 10/10 okres 92/92 wal 8/8", "Marzec 2024 57 57 0 0"},
        {false, false, true, "", "przed 100/0 wal 10/0 okres 50/5 wal 5/0", "Marzec 2024 50 0 50 0"},
        {true, false, true, "20*", "przed 100/0 wal 10/0 okres 50/0 wal 5/0", "Marzec 2024 50 0 50 0"},
    };
    for (const auto& c : cases) {
        db::MemTable pln, wal;
        DefineMiesiaceTable(pln);
        DefineMiesiaceTable(wal);
        TObrotySumy s;
        ComputeObrotyMiesieczne(c.mask, c.family, c.listMode, QString::fromLatin1(c.text), *list,
                                d(2024, 2, 1), d(2024, 3, 31), pln, wal, s, &group);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sums(s), QString::fromLatin1(c.sums));
        ASSERT_EQ(pln.recordCount(), 3); // January to March
        // The calculation leaves the table on its first row; months() below moves it.
        EXPECT_EQ(pln.recNo(), 1);
        EXPECT_EQ(months(pln).split(u("; ")).at(2), u(c.marzec));
    }

    // The family mode month by month, PLN and currency.
    db::MemTable pln, wal;
    DefineMiesiaceTable(pln);
    DefineMiesiaceTable(wal);
    TObrotySumy s;
    ComputeObrotyMiesieczne(false, true, false, u("201"), *list, d(2024, 2, 1), d(2024, 3, 31), pln, wal, s);
    // Rows start with the first month of the year, so January appears although the period starts
    // in February. Each balance nets its own month without carrying over: March has 50 against 57
    // and shows 7 on the Ma side.
    EXPECT_EQ(months(pln), u("Styczeń 2024 100 0 100 0; Luty 2024 0 30 0 30; Marzec 2024 50 57 0 7"));
    EXPECT_EQ(months(wal), u("Styczeń 2024 10 0 10 0; Luty 2024 0 3 0 3; Marzec 2024 5 5 0 0"));
}

TEST_F(LedgerEntriesTest, ObrotyMiesieczneRunsIntoTheNextCalendarYear)
{
    // A fiscal year from July: its months cross the new year.
    const TYear saved = CurrentRok;
    // The month rows start from this global setting and not from a parameter, so the test has to
    // change it and put it back for the tests that follow.
    CurrentRok.PoczRoku = QDateTime(d(2024, 7, 1), QTime());
    auto list = postings({{"201", "", 4, 0, d(2025, 1, 20)}});
    db::MemTable pln, wal;
    DefineMiesiaceTable(pln);
    DefineMiesiaceTable(wal);
    TObrotySumy s;
    ComputeObrotyMiesieczne(false, true, false, u("201"), *list, d(2024, 7, 1), d(2025, 2, 28), pln, wal, s);
    CurrentRok = saved;
    // July to December gives six rows, and January and February two more.
    EXPECT_EQ(pln.recordCount(), 8);
    pln.last();
    // One step back from February, the last row, is January of the new year.
    pln.prior();
    EXPECT_EQ(pln.fieldByName(u("Miesiac")).displayText(), u("Styczeń"));
    EXPECT_EQ(pln.fieldByName(u("Rok")).asInt(), 2025);
    EXPECT_EQ(pln.fieldByName(u("ObrotyWN")).asDouble(), 4);
}

TEST(ObrotyMies, SummaryLinesNetEachBalanceAndTheCumulativeLine)
{
    // Wn 100 before the period and Ma 30 within it: closing Wn 70.
    TPodsumowanieObrotow p = ComputePodsumowanie(0, 0, 100, 0, 0, 30);
    // Each line is netted by itself, so the period shows Ma 30 although the cumulative line closes
    // on the Wn side with 100 - 30 = 70.
    EXPECT_EQ(p.Przed.SaldoWn, 100);
    EXPECT_EQ(p.Okres.SaldoMa, 30);
    EXPECT_EQ(p.Narastajaco.ObrotyWn, 100);
    EXPECT_EQ(p.Narastajaco.ObrotyMa, 30);
    EXPECT_EQ(p.Narastajaco.SaldoWn, 70);
    EXPECT_EQ(p.Narastajaco.SaldoMa, 0);

    // An opening balance on the Ma side without postings closes on the Ma side.
    p = ComputePodsumowanie(0, 40, 0, 0, 0, 0);
    EXPECT_EQ(p.Bilans.SaldoMa, 40);
    EXPECT_EQ(p.Narastajaco.SaldoWn, 0);
    // The opening balance alone carries into the cumulative line and keeps its side.
    EXPECT_EQ(p.Narastajaco.SaldoMa, 40);

    double wn = 0, ma = 0;
    // The smaller side is cancelled: 40 - 25 leaves 15 on Ma and 0 on Wn.
    NetBilansOtwarcia(25, 40, wn, ma);
    EXPECT_EQ(wn, 0);
    EXPECT_EQ(ma, 15);
}

TEST_F(LedgerEntriesTest, BeforeThePeriodTextShowsDashesOnTheYearsFirstDay)
{
    // Nothing precedes the first day of the year, hence the dashes; otherwise the text is the day
    // before the period, here 29 February of a leap year.
    EXPECT_EQ(PrzedOkresemText(d(2024, 1, 1)), u("----------"));
    EXPECT_EQ(PrzedOkresemText(d(2024, 3, 1)), u("29-02-2024"));
}
