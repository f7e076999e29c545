// The VAT register on an opened year 2024 with the year 2023 before it: entries
// with their documents, register names and rate rows written straight into
// either year's location.
#pragma once

#include "DocumentsFixture.h"

// Tests name only the fields of an entry that matter to them; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zotest {

struct VatWpis
{
    int id = 0;
    QChar typ = QLatin1Char('S');
    QDate dataVat;
    QString numerDow;
    QString nip;
    QString czyKor = QStringLiteral("N"); // "" stores null
    int rodzaj = 1;
    int idRodz = 1;
    int numerLiczba = 1;
    QString symbol = QStringLiteral("FS");
};

class VatRejTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        makeYear(spec(1, 2023));
        poprzedni = rokLocation(1, QStringLiteral("2023"));
        for (db::Database* d : {&rok(), poprzedni.get()}) {
            exec(*d,
                 QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (1, 'Sprzedaż krajowa', 'S')"));
            exec(*d, QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (2, 'Zakupy', 'Z')"));
            exec(*d, QStringLiteral("delete from R00026QZ")); // the one rate alone, in place of the year's own
            exec(*d, QStringLiteral("insert into R00026QZ (ID, NAZWA, WARTOSC) values (109, '23%', 23)"));
        }
        exec(*poprzedni,
             QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (3, 'SPRZEDAŻ KRAJOWA', 'S')"));
        exec(*poprzedni,
             QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (4, 'Eksport 2023', 'S')"));
    }
    void TearDown() override
    {
        poprzedni.reset();
        DocumentsTest::TearDown();
    }

    // An entry with its document (ID = entry id) and one rate row of the net.
    void addWpis(db::Database& d, const VatWpis& w, double netto = 100)
    {
        exec(d,
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, NIP, NAZWASKROCONA) "
                 "values (?, ?, ?, ?, ?, ?, ?)"),
             {w.id, w.symbol, w.numerLiczba, QStringLiteral("%1 %2").arg(w.symbol).arg(w.numerLiczba),
              w.numerDow, w.nip, QStringLiteral("Kontrahent %1").arg(w.id)});
        exec(d,
             QStringLiteral("insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ) "
                            "values (?, ?, ?, ?, ?, ?, ?)"),
             {w.id, QString(w.typ), w.id, QDateTime(w.dataVat, QTime(0, 0)), w.rodzaj,
              w.czyKor.isEmpty() ? QVariant() : QVariant(w.czyKor), w.idRodz});
        exec(d,
             QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) "
                            "values (?, ?, ?, 109, ?)"),
             {w.id, w.id, netto, netto * 0.23});
    }

    std::unique_ptr<db::Database> poprzedni;
};

} // namespace zotest
