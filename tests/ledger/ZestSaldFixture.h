// Turnover and balance lists on the opened year 2024: documents, postings and
// opening balances written straight into the year's tables, the list computed by
// the engine and read back from its work table, whole or as the list shows it.
#pragma once

#include "DocumentsFixture.h"
#include "app/GlobalRoutines.h"
#include "ledger/ZestSald.h"
#include "platform/db/Table.h"

#include <QMap>

namespace zotest {

class ZestSaldTest : public DocumentsTest
{
protected:
    void TearDown() override
    {
        TestZnaczniki = false;
        DocumentsTest::TearDown();
    }

    static QDate d(int y, int m, int dd) { return QDate(y, m, dd); }

    int addDokument(const QDate& dataKs, const char* zaks = "T")
    {
        const int id = ++lastDok_;
        exec(rok(),
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMER, DATAKS, ZAKS) values (?, 'PK', ?, ?, ?)"),
             {id, QString::number(id), db::dateToStorage(dataKs), QString::fromLatin1(zaks)});
        return id;
    }
    // A posting; an empty side stays empty.
    void addZapis(int dok, const QString& wn, const QString& ma, double kwota, double kwotaWal = 0,
                  const QVariant& marker = QVariant())
    {
        exec(rok(),
             QStringLiteral("insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, "
                            "ID_ZNACZNIKA) values (?, 0, ?, ?, ?, ?, ?, ?)"),
             {++lastZapis_, dok, wn.isEmpty() ? QVariant() : QVariant(wn),
              ma.isEmpty() ? QVariant() : QVariant(ma), kwota, kwotaWal, marker});
    }
    // One document on the day with one posting.
    void post(const QDate& dataKs, const QString& wn, const QString& ma, double kwota, const char* zaks = "T")
    {
        addZapis(addDokument(dataKs, zaks), wn, ma, kwota);
    }
    void addBO(int kontoId, double wn, double ma, double walWn = 0, double walMa = 0)
    {
        exec(rok(),
             QStringLiteral("insert into R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) "
                            "values (?, ?, ?, ?, ?)"),
             {kontoId, wn, ma, walWn, walMa});
    }

    // The whole year, every account, into "ZESTSALD", without the window.
    TZestSaldArgs args(const QDate& from = QDate(2024, 1, 1), const QDate& to = QDate(2024, 12, 31))
    {
        TZestSaldArgs a;
        a.FirmNumber = ZoFirm->Numer;
        a.PrintKind = 2;
        a.TableName = QStringLiteral("ZESTSALD");
        a.DateFrom = from;
        a.DateTo = to;
        return a;
    }

    // Every row of the work table by NUMER.
    QMap<QString, TZestSaldRow> table(const QString& name = QStringLiteral("ZESTSALD"))
    {
        QMap<QString, TZestSaldRow> out;
        db::Statement st(DM->ssnFirmRok.privateDatabase().connection(),
                         QStringLiteral("select NUMER, CHILDS, BOSALDOWN, BOSALDOMA, OBROTYWN, OBROTYMA, "
                                        "OBROTYNARWN, OBROTYNARMA, SALDOWN, SALDOMA, SALDONARWN, SALDONARMA, "
                                        "SALDOPOPWN, SALDOPOPMA, ID, IDPARENT, POZIOM from ") +
                             name + QStringLiteral(" order by NUMER"));
        while (st.step()) {
            TZestSaldRow r;
            r.Numer = st.text(0);
            r.Childs = int(st.int64(1));
            double* amounts[] = {&r.BoSaldoWn,   &r.BoSaldoMa,   &r.ObrotyWn,   &r.ObrotyMa,
                                 &r.ObrotyNarWn, &r.ObrotyNarMa, &r.SaldoWn,    &r.SaldoMa,
                                 &r.SaldoNarWn,  &r.SaldoNarMa,  &r.SaldoPopWn, &r.SaldoPopMa};
            for (int i = 0; i < 12; ++i)
                *amounts[i] = st.real(2 + i);
            r.Id = int(st.int64(14));
            r.IdParent = int(st.int64(15));
            r.Poziom = int(st.int64(16));
            out.insert(r.Numer, r);
        }
        return out;
    }

    // The numbers the list shows, in its order.
    static QStringList shown(const TZestSald& zest)
    {
        db::Table t;
        zest.OpenTable(t);
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QStringLiteral("NUMER")).asString();
        return out;
    }

    static QString balances(const TZestSaldRow& r)
    {
        return QStringLiteral("%1/%2").arg(r.SaldoNarWn).arg(r.SaldoNarMa);
    }

private:
    int lastDok_ = 0;
    int lastZapis_ = 0;
};

} // namespace zotest
