// Postings on a small chart of the opened year, and a document's working sets
// (header, postings, settlement items, allocations) as the document editor hands
// them to the posting editor: change logs over the year's tables.
#pragma once

#include "DocumentsFixture.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Field.h"

namespace zotest {

// Writes a small chart of accounts to the year's database and gives a test four working sets: one
// document header already filled in, and empty sets for postings, settlement items and
// allocations. A test adds rows with addZapis and addRozrach, hands the sets to the code it
// checks, and reads results back by id with valueOf. The postings carry the header's id, so the
// sets belong together without a stored document.
class DekretTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        addKonto(QStringLiteral("100")); // cash
        addKonto(QStringLiteral("130"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("EUR"));
        addKonto(QStringLiteral("131"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("USD"));
        addKonto(QStringLiteral("132"), QStringLiteral("B"), QStringLiteral("J"),
                 QString()); // no currency code
        addKonto(QStringLiteral("201"), QStringLiteral("R"));
        // Must come after 201: addKonto finds the parent by the part before the last dash, so
        // "201-1" needs a stored "201".
        addKonto(QStringLiteral("201-1"), QStringLiteral("R"));
        addKonto(QStringLiteral("201-2"), QStringLiteral("R"));
        addKonto(QStringLiteral("202"), QStringLiteral("R"));
        addKonto(QStringLiteral("203"), QStringLiteral("R"), QStringLiteral("J"), QStringLiteral("EUR"));
        addKonto(QStringLiteral("240"), QStringLiteral("B"), QStringLiteral("D"));
        addKonto(QStringLiteral("300"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("PLN"),
                 QStringLiteral("N"), QStringLiteral("T"));
        addKonto(QStringLiteral("401"), QStringLiteral("W"));

        // The condition 1 = 0 matches no row, so the set gets the table's columns and starts
        // empty.
        dok.load(rok(), QStringLiteral("select * from R00006QZ where 1 = 0"));
        dok.append();
        field(dok, "ID").setAsInt(idDok);
        field(dok, "SYMBOL").setAsString(QStringLiteral("FV"));
        field(dok, "NUMERDOW").setAsString(QStringLiteral("FV/7/2024"));
        field(dok, "DATAKS").setAsDate(QDate(2024, 3, 15));
        field(dok, "DATADOWODU").setAsDate(QDate(2024, 3, 10));
        field(dok, "DATAOPERACJI").setAsDate(QDate(2024, 3, 12));
        dok.post();
        zapisy.load(rok(), QStringLiteral("select * from R00032QZ where 1 = 0"));
        rozrach.load(rok(), QStringLiteral("select * from R00020QZ where 1 = 0"));
        rozrPoz.load(rok(), QStringLiteral("select * from R00021QZ where 1 = 0"));
    }

    static db::Field& field(db::Dataset& ds, const char* name) { return ds.fieldByName(QLatin1String(name)); }

    // A posting of the document in the working set.
    void addZapis(int id, const QString& wn, const QString& ma, double kwota, double kwotaWal = 0,
                  const QVariant& idRozr = QVariant(), int typRozr = 0)
    {
        zapisy.append();
        field(zapisy, "ID").setAsInt(id);
        field(zapisy, "IDDOK").setAsInt(idDok);
        field(zapisy, "KONTOWN").setAsString(wn);
        field(zapisy, "KONTOMA").setAsString(ma);
        field(zapisy, "KWOTA").setAsDouble(kwota);
        field(zapisy, "KWOTAWAL").setAsDouble(kwotaWal);
        // The currency follows the foreign amount: 0 gives PLN, and any other value gives EUR,
        // even when the account is kept in USD.
        field(zapisy, "KODWAL").setAsString(kwotaWal == 0 ? QStringLiteral("PLN") : QStringLiteral("EUR"));
        field(zapisy, "OPIS").setAsString(QStringLiteral("Faktura"));
        // The default is a null QVariant, which leaves the posting without a settlement item; 0
        // would be a value.
        field(zapisy, "IDROZR").setValue(idRozr);
        field(zapisy, "TYPROZR").setAsInt(typRozr);
        zapisy.post();
    }

    // A settlement item in the working set.
    void addRozrach(int id, const QString& konto, const QString& strona, double kwota,
                    const QDate& dataPlatnosci, double kwotaRozl = -1, double kwotaWal = 0)
    {
        rozrach.append();
        field(rozrach, "ID").setAsInt(id);
        field(rozrach, "CZYBO").setAsString(QStringLiteral("N"));
        field(rozrach, "STRONA").setAsString(strona);
        field(rozrach, "KONTO").setAsString(konto);
        field(rozrach, "KWOTA").setAsDouble(kwota);
        // A negative kwotaRozl stands for "same as kwota": 500 with the default -1 stores 500,
        // while an explicit 0 stores 0.
        field(rozrach, "KWOTAROZL").setAsDouble(kwotaRozl < 0 ? kwota : kwotaRozl);
        field(rozrach, "KWOTAWAL").setAsDouble(kwotaWal);
        // The foreign amount has no separate argument for this column, so both columns start
        // equal.
        field(rozrach, "KWOTAWALROZL").setAsDouble(kwotaWal);
        field(rozrach, "DATAPLATNOSCI").setAsDate(dataPlatnosci);
        rozrach.post();
    }

    // A field of a posting or item by id (null when the row is missing).
    static QVariant valueOf(db::Dataset& ds, int id, const char* name)
    {
        return ds.lookup(QStringLiteral("ID"), id, QLatin1String(name));
    }

    // Shared by the header and by each posting from addZapis; a test that needs the document's id
    // should use this rather than a literal.
    const int idDok = 70;
    db::ChangeLog dok, zapisy, rozrach, rozrPoz;
};

} // namespace zotest
