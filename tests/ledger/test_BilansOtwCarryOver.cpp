// The opening balance's carry-over with the ledger's own turnover list: the
// closing balances of the previous, closed year become the open year's opening
// balance, in złoty for every leaf and in the currency for a currency account.
#include "DocumentsFixture.h"
#include "documents/dmZestBilansOtw.h"
#include "platform/sys/Dates.h"
#include "services/Services.h"

using namespace zotest;

namespace {

// The carry-over works between two year databases: the open year the base fixture provides and a
// separate 2023 that SetUp creates and prev keeps open. Accounts go into both charts, postings
// only into 2023, and the outcome is read from R00004QZ of the open year.
class CarryOverLedgerTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        makeYear(spec(1, 2023));
        prev = rokLocation(1, QStringLiteral("2023"));
    }
    void TearDown() override
    {
        // The 2023 database object is destroyed before the base class tears its own things down,
        // and the shared ledger service is set back to its empty value so that nothing set there
        // reaches the next test.
        prev.reset();
        services::ledger() = {};
        DocumentsTest::TearDown();
    }
    // The same account in both years' charts.
    void konto(int id, const QString& numer, int parent, const QString& waluta = QStringLiteral("PLN"))
    {
        // POZIOM is the number of hyphens in the account number: 201 gets 0 and 201-1 gets 1.
        for (db::Database* d : {&rok(), prev.get()})
            exec(*d,
                 QStringLiteral(
                     "insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                     "VAT, POZIOM) values (?, ?, ?, ?, 'B', 'J', 'N', ?, 'N', ?)"),
                 {id, numer, parent, numer, waluta, int(numer.count(QLatin1Char('-')))});
    }
    void zapis(int id, const QString& wn, const QString& ma, double kwota, double kwotaWal = 0)
    {
        // The document and its single posting share the given id, so each call in a test needs a
        // new one. The document is marked posted (ZAKS 'T') and dated inside 2023.
        exec(*prev,
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS) values (?, 'PK', ?, ?, 'T')"),
             {id, QString::number(id), db::dateToStorage(QDate(2023, 6, 30))});
        exec(*prev,
             QStringLiteral("insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL) "
                            "values (?, 0, ?, ?, ?, ?, ?)"),
             {id, id, wn, ma, kwota, kwotaWal});
    }
    double stored(int id, const char* field)
    {
        return value(rok(), QStringLiteral("select %1 from R00004QZ where ID = ?").arg(QLatin1String(field)),
                     {id})
            .toDouble();
    }
    std::unique_ptr<db::Database> prev;
};

TEST_F(CarryOverLedgerTest, ThePreviousYearsClosingBalancesOpenTheYear)
{
    konto(1, QStringLiteral("100"), -1);
    konto(2, QStringLiteral("130"), -1, QStringLiteral("EUR"));
    konto(3, QStringLiteral("201"), -1);
    konto(4, QStringLiteral("201-1"), 3);
    zapis(1, QStringLiteral("100"), QStringLiteral("201-1"), 1500);
    zapis(2, QStringLiteral("130"), QStringLiteral("201-1"), 4000, 900);
    // The closing date is a parameter of the old year, stored as a day number in text form; it is
    // what marks 2023 as closed for the import.
    exec(*prev, QStringLiteral("insert into R00017QZ (PARNAME, PARVALUE) values ('DATAZAMKNIECIA', ?)"),
         {QString::number(sys::dayNumber(QDate(2023, 12, 31)))});

    QStringList lines;
    EXPECT_EQ(ImportBilansOtw({}, lines), TBilansOtwImport::Done);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(1, "SALDOWN"), 1500);
    // The EUR account carries two balances from one posting: 4000 in złoty and 900 in its
    // currency.
    EXPECT_EQ(stored(2, "SALDOWN"), 4000);
    EXPECT_EQ(stored(2, "SALDOWALWN"), 900);
    // 201-1 was credited by both postings, 1500 + 4000 = 5500.
    EXPECT_EQ(stored(4, "SALDOMA"), 5500);
    EXPECT_EQ(count(rok(), QStringLiteral("select count(*) from R00004QZ where ID = 3")), 0)
        << "a parent takes no row";
}

} // namespace
