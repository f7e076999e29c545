// The chart of accounts on an opened fiscal year (2024, an empty chart) of a
// logged-in user with every right, and the rows the account rules look at:
// accounts, postings, settlement items, opening balances and the statement
// assignments.
#pragma once

#include "YearSuiteFixture.h"
#include "app/IdCounters.h"

namespace zotest {

class AccountsTest : public OpenedYearTest
{
protected:
    db::Database& rok() { return DM->dbFirmRok; }

    // An account written straight into the chart (its parent must exist for a sub-account).
    int addKonto(const QString& numer, const QString& rodzaj = QStringLiteral("B"),
                 const QString& waluta = QStringLiteral("PLN"), const QString& vat = QStringLiteral("N"),
                 int idKart = 0, const QString& typ = QStringLiteral("J"))
    {
        const int id = int(NextStoredNumber(rok(), 11));
        const int dash = numer.lastIndexOf(QLatin1Char('-'));
        const QVariant parent =
            dash < 0
                ? QVariant(-1)
                : value(rok(), QStringLiteral("select ID from R00013QZ where NUMER = ?"), {numer.left(dash)});
        exec(rok(),
             QStringLiteral(
                 "insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                 "VAT, IDKART, IDKARTPOZ, POZIOM) values (?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?)"),
             {id, numer, parent, QString(QStringLiteral("Konto ") + numer), rodzaj, typ, waluta, vat,
              idKart ? QVariant(idKart) : QVariant(), idKart ? QVariant(id) : QVariant(),
              int(numer.count(QLatin1Char('-')))});
        return id;
    }
    int kontoId(const QString& numer)
    {
        return value(rok(), QStringLiteral("select ID from R00013QZ where NUMER = ?"), {numer}).toInt();
    }

    void addZapis(const QString& wn, const QString& ma, double kwotaWal = 0)
    {
        exec(rok(),
             QStringLiteral("insert into R00032QZ (ID, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL) "
                            "values (?, 1, ?, ?, 100, ?)"),
             {++nextRow, wn, ma, kwotaWal});
    }
    void addRozrach(const QString& konto, double kwotaWal = 0)
    {
        exec(rok(),
             QStringLiteral("insert into R00020QZ (ID, STRONA, KONTO, KWOTA, KWOTAROZL, KWOTAWAL) "
                            "values (?, 'W', ?, 100, 100, ?)"),
             {++nextRow, konto, kwotaWal});
    }
    void addBO(const QString& numer, double saldoWalWn = 0, double saldoWalMa = 0)
    {
        exec(rok(),
             QStringLiteral("insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) "
                            "values (?, 0, 0, ?, ?)"),
             {kontoId(numer), saldoWalWn, saldoWalMa});
    }
    void addBilans(const QString& numer)
    {
        exec(rok(), QStringLiteral("insert into R00002QZ (ID, IDBILANS, IDKONTO, NUMER) values (?, 1, ?, ?)"),
             {++nextRow, kontoId(numer), numer});
    }
    void addRachunekWyn(const QString& numer)
    {
        exec(rok(), QStringLiteral("insert into R00023QZ (ID, IDRW, IDKONTO, KONTO) values (?, 1, ?, ?)"),
             {++nextRow, kontoId(numer), numer});
    }

    // A stored field of an account ("" for null or a missing account).
    QString stored(const QString& numer, const QString& fieldName)
    {
        return value(rok(), QStringLiteral("select %1 from R00013QZ where NUMER = ?").arg(fieldName), {numer})
            .toString();
    }
    qint64 kontaCount() { return count(rok(), QStringLiteral("select count(*) from R00013QZ")); }

    int nextRow = 0;
};

} // namespace zotest
