// A new document in the working set with VAT-flagged accounts, the VAT
// parameter accounts, the rates and register names of the year, and VAT
// entries with their rate rows added as the entry editor leaves them.
#pragma once

#include "WorkingSetFixture.h"
#include "app/GlobalRoutines.h"
#include "documents/DMDokumenty.h"

#include <QDate>

namespace zotest {

struct VatRow
{
    int stawka;
    double netto;
    double vat;
};

class VatTest : public WorkingSetTest
{
protected:
    void SetUp() override
    {
        WorkingSetTest::SetUp();
        addKonto(QStringLiteral("731"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T")); // sales, VAT-flagged
        addKonto(QStringLiteral("402"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("T")); // costs, VAT-flagged
        addKonto(QStringLiteral("222"));
        addKonto(QStringLiteral("222-1")); // the one leaf of output VAT
        addKonto(QStringLiteral("223"));   // input VAT, a leaf itself
        addKonto(QStringLiteral("224"));
        addKonto(QStringLiteral("224-1"));
        addKonto(QStringLiteral("224-2"));
        addKonto(QStringLiteral("225"), QStringLiteral("R")); // a settlement account: never chosen
        addKonto(QStringLiteral("226"));
        addKonto(QStringLiteral("226-1"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("N"), QStringLiteral("T")); // blocked: 226 has no usable leaf
        param("VATNALEZ", "222");
        param("VATNALEZNAST", "222");
        param("VATNALICZ", "223");
        param("VATNALICZNAST", "223");
        addStawki();
        exec(rok(), QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (1, 'Zakupy krajowe', 'Z'), "
                                   "(2, 'Sprzedaż krajowa', 'S')"));
        newDokument();
    }

    void param(const char* name, const char* value)
    {
        setRokParam(QLatin1String(name), QString::fromUtf8(value));
        DM->tblParams.close();
    }

    void addStawka(int id, const char* nazwa, double wartosc, const QDate& data, bool pokaz = true)
    {
        exec(rok(),
             QStringLiteral(
                 "insert into R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, DATAWPROWADZENIA) "
                 "values (?, ?, ?, 'A', ?, '', ?)"),
             {id, QString::fromUtf8(nazwa), wartosc, pokaz ? QStringLiteral("T") : QStringLiteral("N"),
              db::dateToStorage(data)});
    }
    // The predefined rates as these tests name them (in place of the year's own);
    // 114 is not shown in new entries.
    void addStawki()
    {
        exec(rok(), QStringLiteral("delete from R00026QZ"));
        const QDate d94(1994, 1, 1), d04(2004, 5, 1), d11(2011, 1, 1);
        addStawka(1, "22", 22, d94);
        addStawka(2, "7", 7, d94);
        addStawka(3, "0", 0, d94);
        addStawka(101, "22", 22, d04);
        addStawka(102, "7", 7, d04);
        addStawka(103, "3", 3, d04);
        addStawka(104, "0", 0, d04);
        addStawka(105, "zw", 0, d04);
        addStawka(106, "5R", 5, d04);
        addStawka(107, "NP", 0, d04);
        addStawka(108, "6R", 6, d04);
        addStawka(109, "23", 23, d11);
        addStawka(110, "8", 8, d11);
        addStawka(111, "7R", 7, d11);
        addStawka(112, "5", 5, d11);
        addStawka(113, "4", 4, d11);
        addStawka(114, "VAT", 0, d11, false);
    }

    // An entry of the working set with its rate rows.
    int vatEntry(const char* typ, const QDate& dataVat, int rodzaj, const QList<VatRow>& rows, int powod = -1)
    {
        db::Dataset& vat = DMDok->mdVAT;
        const int id = nextId(6);
        vat.append();
        vat.fieldByName(QStringLiteral("ID")).setAsInt(id);
        vat.fieldByName(QStringLiteral("IDDOK")).setAsInt(dokId());
        vat.fieldByName(QStringLiteral("TYP")).setAsString(QLatin1String(typ));
        vat.fieldByName(QStringLiteral("DATAVAT")).setAsDate(dataVat);
        vat.fieldByName(QStringLiteral("RODZAJ")).setAsInt(rodzaj);
        vat.fieldByName(QStringLiteral("CZYKOR")).setAsString(QStringLiteral("N"));
        vat.fieldByName(QStringLiteral("IDRODZ")).setAsInt(QLatin1String(typ) == QLatin1String("S") ? 2 : 1);
        if (powod >= 0) vat.fieldByName(QStringLiteral("POWOD")).setAsInt(powod);
        vat.post();
        db::Dataset& poz = DMDok->awcVATPoz;
        for (const VatRow& r : rows) {
            poz.append();
            poz.fieldByName(QStringLiteral("ID")).setAsInt(nextId(9));
            poz.fieldByName(QStringLiteral("IDVATREJ")).setAsInt(id);
            poz.fieldByName(QStringLiteral("IDSTAWKI")).setAsInt(r.stawka);
            poz.fieldByName(QStringLiteral("KWOTANETTO")).setAsDouble(r.netto);
            poz.fieldByName(QStringLiteral("KWOTAVAT")).setAsDouble(r.vat);
            poz.post();
        }
        return id;
    }
    // A one-sided posting when an account is empty.
    void zapis(const QString& wn, const QString& ma, double kwota) { post(wn, ma, kwota); }
};

} // namespace zotest
