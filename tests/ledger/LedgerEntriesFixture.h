// Entries of accounts and journals on the opened year 2024: documents and
// postings written straight into the year's tables with bound statements.
#pragma once

#include "DocumentsFixture.h"
#include "platform/db/Query.h"

namespace zotest {

class LedgerEntriesTest : public DocumentsTest
{
protected:
    static QDate d(int y, int m, int dd) { return QDate(y, m, dd); }

    // A document of the symbol on the day; numbers count up per test.
    int addDok(const QDate& dataKs, const QString& symbol = QStringLiteral("PK"), const char* zaks = "T",
               const QString& numerDow = QString())
    {
        const int id = ++lastDok_;
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, "
                 "DATADOWODU, ZAKS, KODOPER) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'JAN')"),
             {id, symbol, id, QStringLiteral("%1/%2").arg(symbol).arg(id), numerDow,
              db::dateToStorage(dataKs), db::dateToStorage(dataKs), db::dateToStorage(dataKs),
              QString::fromLatin1(zaks)});
        return id;
    }
    // A posting; an empty side stays empty. Journal number 0: not posted.
    int addZapis(int dok, const QString& wn, const QString& ma, double kwota, double kwotaWal = 0,
                 int idks = 0, const QString& opis = QString(), const QString& kodWal = QStringLiteral("PLN"))
    {
        const int id = ++lastZapis_;
        exec(rok(),
             QStringLiteral(
                 "insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS) "
                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, idks, dok, wn.isEmpty() ? QVariant() : QVariant(wn),
              ma.isEmpty() ? QVariant() : QVariant(ma), kwota, kwotaWal, kodWal, opis});
        return id;
    }
    // One document on the day with one posting.
    int post(const QDate& dataKs, const QString& wn, const QString& ma, double kwota, double kwotaWal = 0,
             const char* zaks = "T")
    {
        return addZapis(addDok(dataKs, QStringLiteral("PK"), zaks), wn, ma, kwota, kwotaWal);
    }
    void addBO(int kontoId, double wn, double ma, double walWn = 0, double walMa = 0)
    {
        exec(
            rok(),
            QStringLiteral(
                "insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) values (?, ?, ?, ?, ?)"),
            {kontoId, wn, ma, walWn, walMa});
    }

private:
    int lastDok_ = 0;
    int lastZapis_ = 0;
};

} // namespace zotest
