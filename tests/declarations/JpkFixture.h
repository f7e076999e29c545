// The JPK tests' fixtures: an opened year with the file register's counter and a
// provider (Jpk), and a second year with VAT register entries made row by row (JpkVat).
#pragma once

#include "YearSuiteFixture.h"
#include "declarations/jpk/JpkTeksty.h"
#include "declarations/jpk/ZoJPKDane.h"
#include "declarations/jpk/ZoJPKDaneEVAT.h"
#include "platform/db/Types.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <QFile>

#include <tuple>

// The base fixture opens the databases, and the provider lives strictly inside that span: created
// after the base SetUp, released before the base TearDown.
class Jpk : public zotest::OpenedYearTest
{
protected:
    void SetUp() override
    {
        OpenedYearTest::SetUp();
        // The counter row is inserted only when the catalogue has not brought one, so an existing
        // value is kept and no second row with the same key appears.
        exec(firmDb(),
             QStringLiteral("INSERT INTO GENERATOR_ID (NazwaKlucza, WartoscKlucza) SELECT 'PLIK_JPK', 0 "
                            "WHERE NOT EXISTS (SELECT 1 FROM GENERATOR_ID WHERE NazwaKlucza = 'PLIK_JPK')"));
        dane = ZxPtr<TZoJPKDane>(new TZoJPKDane);
    }
    void TearDown() override
    {
        // Released first, while the databases it works on are still open.
        dane.reset();
        OpenedYearTest::TearDown();
    }
    // The result of find is dereferenced unchecked, so this may be called only between SetUp and
    // TearDown, while "dbFirm" is open.
    db::Database& firmDb() { return *db::Database::find(QStringLiteral("dbFirm")); }
    db::Database& rokDb() { return *db::Database::find(QStringLiteral("dbFirmRok")); }

    // A register record for October 2020, created on 5 November. The arguments cover what the
    // tests vary: category, sending date (0 by default) and the linked declaration's id (0 by
    // default).
    TZxJPKPlik plik(std::uint8_t kategoria, double wyslany = 0, std::int32_t deklaracja = 0)
    {
        // Value-initialised, so fields not set below, the record's own Id among them, are zero.
        TZxJPKPlik p{};
        p.Kategoria = kategoria;
        p.DataOd = DataJPK(QDate(2020, 10, 1));
        p.DataDo = DataJPK(QDate(2020, 10, 31));
        p.DataUtworzenia = DataJPK(QDate(2020, 11, 5));
        p.DataWyslania = wyslany;
        UstawTekst(p.Wyslal, QStringLiteral("OBCY"));
        UstawTekst(p.Opis, QStringLiteral("Październik"));
        p.Id_deklaracji = deklaracja;
        p.Wersja_deklaracji = 7;
        return p;
    }
    static QByteArray czytaj(const QString& f)
    {
        QFile file(f);
        // A file that cannot be opened reads as empty, so a test cannot tell a missing file from
        // an empty one by this result alone.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void zapisz(const QString& f, const QByteArray& b)
    {
        QFile file(f);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b);
    }

    QStringList rows(const QString& sql)
    {
        db::Statement st(firmDb().connection(), sql);
        QStringList out;
        while (st.step()) {
            QStringList cols;
            // NULL is written as "-" to keep it apart from an empty text: the columns 1, NULL and
            // '' give "1|-|".
            for (int i = 0; i < st.columnCount(); ++i)
                cols << (st.isNull(i) ? QStringLiteral("-") : st.value(i).toString());
            out << cols.join(u'|');
        }
        return out;
    }

    zotest::DialogHandler dialogs;
    zotest::TempDir temp;
    ZxPtr<TZoJPKDane> dane;
};

class JpkVat : public Jpk
{
protected:
    void SetUp() override
    {
        Jpk::SetUp();
        makeYear(spec(1, 2023));
        // The provider made by Jpk::SetUp dates from before the 2023 year was added. It is
        // released first, so that two never exist together, and a new one is created with both
        // years in place.
        dane.reset();
        dane = ZxPtr<TZoJPKDane>(new TZoJPKDane);
    }
    // A document with one VAT entry and its rate rows {IDSTAWKI, net, VAT, tax-free}.
    void wpis(db::Database& d, int id, const char* typ, int rodzaj, const QDate& dataVat,
              std::initializer_list<std::tuple<int, double, double, bool>> stawki, const char* gtu = "",
              const char* proc = "")
    {
        // One id serves as the key of both the document and its VAT entry, so it must be unique
        // within the database. Id 7 gives the number "7" and the source number "F/7".
        exec(d,
             QStringLiteral(
                 "INSERT INTO R00006QZ (ID, SYMBOL, NUMER, NUMERDOW, DATAKS, TYP_DOK, NAZWASKROCONA, "
                 "ULICA, DOM, KOD, MIEJSCOWOSC) VALUES (?, 'FS', ?, ?, ?, 4, 'Beta', 'Polna', '5', "
                 "'00-001', 'Warszawa')"),
             {id, QString::number(id), QStringLiteral("F/%1").arg(id), db::dateToStorage(dataVat)});
        exec(d,
             QStringLiteral(
                 "INSERT INTO R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, LISTA_GTU, LISTA_PROCEDUR) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, QString::fromLatin1(typ), id, db::dateToStorage(dataVat), rodzaj, QString::fromLatin1(gtu),
              QString::fromLatin1(proc)});
        int n = 0;
        // Row ids are derived from the entry's: entry 3 with two rates gets 30 and 31. An eleventh
        // rate would get 40, the first id of entry 4, so an entry can have ten at most.
        for (const auto& [stawka, netto, vat, zw] : stawki)
            exec(d,
                 QStringLiteral(
                     "INSERT INTO R00031QZ (ID, IDVATREJ, IDSTAWKI, KWOTANETTO, KWOTAVAT, TAX_FREE) "
                     "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id * 10 + n++, id, stawka, netto, vat, zw ? 1 : 0});
    }
    // The source is given the address of the connections reached through dane, so dane must stay
    // alive for as long as the source is used.
    ZxPtr<TZoJPKDaneEVAT> zrodlo(int procent = 100)
    {
        return ZxPtr<TZoJPKDaneEVAT>(new TZoJPKDaneEVAT(&dane->Polaczenia(), procent));
    }
    static QVector<int> numery(const ZxPtr<IZxJPKRejestrVatSlownik>& s) { return s->Wartosci(); }
};
