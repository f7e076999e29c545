// The XML exchange between two firm-years of one suite: the source books in the
// 2024 year of firm 2 (written here row by row), the target books in the opened
// 2024 year of firm 1 (empty until a test fills it), and the program's build
// number fixed so that files written and read in a test agree.
#pragma once

#include "DocumentsFixture.h"
#include "app/GlobalRoutines.h"
#include "exchange/EksportXML.h"
#include "exchange/ImportXML.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"
#include "support/books/Books.h"

#include <QFile>

namespace zotest {

// The rows of a statement, each as its values joined by "|".
inline QStringList rows(db::Database& d, const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    // The values of params are bound to the question marks in order.
    db::Statement st(d.connection(), sql);
    st.bindAll(params);
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.value(i).toString();
        // A null and an empty text both give an empty cell, so "1||x" does not tell which of them
        // stood in the middle.
        out << cells.join(u'|');
    }
    return out;
}

// Tests usually call ksiega() to fill the source, eksport() to write the file and importAll() to
// read it into rok(). The row helpers take the database as an argument, so they fill source and
// target alike. They insert straight into the tables and check nothing, so the caller has to keep
// the rows consistent.
class XmlWymianaTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        // VersionBuild is global to the program, so its value is kept and put back in TearDown for
        // the tests that follow.
        savedBuild = VersionBuild;
        VersionBuild = QStringLiteral("73");
        addFirm(QStringLiteral("Beta sp. z o.o."), 2);
        firmLocation(2).reset();
        // The year has to be made before rokLocation can open it.
        makeYear(spec(2, 2024));
        src = rokLocation(2, QStringLiteral("2024"));
        path = dir.path() + QStringLiteral("/EksportQZ.xml");
    }
    void TearDown() override
    {
        // The source is closed before the base class takes down the environment it was opened in.
        src.reset();
        VersionBuild = savedBuild;
        DocumentsTest::TearDown();
    }

    static int nextId(db::Database& d, const QString& table)
    {
        // An empty table gives 0 + 1 = 1. The id does not come from the program's counters, which
        // therefore lag behind until importAll pulls them up. The table name is joined to the text
        // because SQL cannot bind a name as a parameter.
        return int(value(d, QStringLiteral("select coalesce(max(ID), 0) + 1 from ") + table).toLongLong());
    }

    // ---- rows of any year location ----
    static int konto(db::Database& d, const QString& numer, int kart = 0, int poz = 0,
                     const QString& rodzaj = QStringLiteral("B"), const QString& typ = QStringLiteral("J"))
    {
        const int id = nextId(d, QStringLiteral("R00013QZ"));
        // The parent is found by cutting the number at its last dash: "201-1" looks up "201",
        // while "201" has no dash and gets -1. The parent account must therefore be inserted
        // first.
        const int dash = numer.lastIndexOf(u'-');
        const QVariant parent = dash < 0 ? QVariant(-1)
                                         : value(d, QStringLiteral("select ID from R00013QZ where NUMER = ?"),
                                                 {numer.left(dash)});
        // POZIOM is the number of dashes, so "201" is at level 0 and "201-1" at level 1. IDKART
        // and IDKARTPOZ tie the account to a dictionary and one row of it, and are both 0 for a
        // plain account.
        exec(d,
             QStringLiteral(
                 "insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, VAT, "
                 "IDKART, IDKARTPOZ, POZIOM) values (?, ?, ?, ?, ?, ?, 'N', 'PLN', 'N', ?, ?, ?)"),
             {id, numer, parent, QString(QStringLiteral("Konto ") + numer), rodzaj, typ, kart, poz,
              int(numer.count(u'-'))});
        return id;
    }
    static int kontrahent(db::Database& d, int numer, const QString& nazwa)
    {
        // The id returned is separate from NUMER: accounts refer to the contractor by id, while
        // numer is what the caller chose. Every contractor gets the same NIP, so only the number
        // and the name tell them apart.
        const int id = nextId(d, QStringLiteral("R00015QZ"));
        exec(d,
             QStringLiteral(
                 "insert into R00015QZ (ID, NUMER, NAZWAPELNA, NAZWASKROCONA, NIP) values (?, ?, ?, ?, ?)"),
             {id, numer, nazwa, nazwa.left(40), QStringLiteral("5260001246")});
        return id;
    }
    static int symbol(db::Database& d, const QString& symbol,
                      const QString& maska = QStringLiteral("###/$$$$"),
                      const QString& zbiorcze = QStringLiteral("N"))
    {
        const int id = nextId(d, QStringLiteral("R00027QZ"));
        exec(d,
             QStringLiteral(
                 "insert into R00027QZ (ID, SYMBOL, NAZWA, NUMERSTARTOWY, MASKADOKUMENTU, NUMERAUTO, "
                 "NUMERNARAST, WSZYSTKIE, ZBIORCZE, SKLEJ_ROZR, RODZAJ_DOWODU) "
                 "values (?, ?, ?, 0, ?, 'A', 'R', 'N', ?, 'T', 0)"),
             {id, symbol, QString(QStringLiteral("Dziennik ") + symbol), maska, zbiorcze});
        return id;
    }
    static int dokument(db::Database& d, const QString& symbol, int liczba, const QDate& dataKs,
                        const QString& numerDow = QStringLiteral("FV 1/2024"))
    {
        // NUMER is built from liczba padded to three digits, so 1 becomes "001/2024"; the year is
        // fixed whatever dataKs says. The contractor's name holds an ampersand and angle brackets
        // and the town Polish letters, which the XML has to escape and encode properly.
        const int id = nextId(d, QStringLiteral("R00006QZ"));
        exec(d,
             QStringLiteral(
                 "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, "
                 "DATAWPR, DATADOWODU, KODDEKR, KODOPER, ZAKS, NAZWASKROCONA, MIEJSCOWOSC, NIP, SAMVAT, "
                 "MODYF, TYP_DOK) values (?, ?, ?, ?, ?, ?, ?, '2024-02-01 10:15:00', ?, 'JAN', 'JAN', "
                 "'T', 'Kowalski & Syn <sp.j.>', 'Łódź', '5260001246', 'N', 'N', 1)"),
             {id, symbol, liczba, QString(QStringLiteral("%1/2024").arg(liczba, 3, 10, QLatin1Char('0'))),
              numerDow, db::dateToStorage(dataKs), db::dateToStorage(dataKs), db::dateToStorage(dataKs)});
        return id;
    }
    static int rozrachunek(db::Database& d, const QString& strona, const QString& konto,
                           const QString& numerDow, double kwota, double kwotaRozl)
    {
        // kwotaRozl is the part still open, not the part paid: the invoice item of 1230 with 1000
        // paid is written as 1230 and 230, and a fully used payment as 1000 and 0.
        const int id = nextId(d, QStringLiteral("R00020QZ"));
        exec(d,
             QStringLiteral(
                 "insert into R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                 "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) values (?, 'N', ?, "
                 "'2024-03-01 00:00:00', ?, ?, ?, 0, 0, '2024-02-01 00:00:00', '2024-02-01 00:00:00', ?, "
                 "'Rozrachunek')"),
             {id, strona, numerDow, kwota, kwotaRozl, konto});
        return id;
    }
    static int dekret(db::Database& d, int dok, const QString& wn, const QString& ma, double kwota,
                      int idRozr = 0, const QString& opis = QStringLiteral("Sprzedaż 'towaru'"))
    {
        // The posting's id is also used for IDKS. An idRozr of 0 means that the posting belongs to
        // no item. The default description contains apostrophes, which do no harm to the statement
        // because it is bound as a value.
        const int id = nextId(d, QStringLiteral("R00032QZ"));
        exec(d,
             QStringLiteral(
                 "insert into R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, KODWAL, OPIS, "
                 "IDROZR, TYPROZR, ID_ZNACZNIKA) values (?, ?, ?, ?, ?, ?, 0, 'PLN', ?, ?, 0, 3)"),
             {id, id, dok, wn, ma, kwota, opis, idRozr});
        return id;
    }
    static int rozliczenie(db::Database& d, int idWn, int idMa, double kwota)
    {
        // Only the link between the two items is written. Their KWOTAROZL does not change, so the
        // caller must already have created them with the amounts left after this allocation.
        const int id = nextId(d, QStringLiteral("R00021QZ"));
        exec(d,
             QStringLiteral("insert into R00021QZ (ID, IDWN, IDMA, KWOTA, KWOTAWAL, IDDEK, TYP, NOTA) "
                            "values (?, ?, ?, ?, 0, 0, 'N', 'N')"),
             {id, idWn, idMa, kwota});
        return id;
    }
    static int rejestr(db::Database& d, const QString& nazwa, const QString& typ)
    {
        const int id = nextId(d, QStringLiteral("R00019QZ"));
        exec(d, QStringLiteral("insert into R00019QZ (ID, NAZWA, TYP) values (?, ?, ?)"), {id, nazwa, typ});
        return id;
    }
    static int wpisVat(db::Database& d, int dok, int idRodz, const QString& dataSprzedazy)
    {
        // An empty dataSprzedazy is stored as NULL, which differs from passing an early date as
        // text. The entry is always of type 'S'.
        const int id = nextId(d, QStringLiteral("R00030QZ"));
        exec(d,
             QStringLiteral(
                 "insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, TYP_DOWODU, IDRODZ, "
                 "DATA_SPRZEDAZY, DATA_OTRZYMANIA) values (?, 'S', ?, '2024-02-01 00:00:00', 1, 'N', 0, ?, "
                 "?, NULL)"),
             {id, dok, idRodz, dataSprzedazy.isEmpty() ? QVariant() : QVariant(dataSprzedazy)});
        return id;
    }
    static int pozycjaVat(db::Database& d, int idVat, int idStawki, double netto, double vat)
    {
        // Net and VAT are stored as given, with no check against the rate.
        const int id = nextId(d, QStringLiteral("R00031QZ"));
        exec(d,
             QStringLiteral("insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT, TAX_FREE) "
                            "values (?, ?, ?, ?, ?, 0)"),
             {id, idVat, netto, idStawki, vat});
        return id;
    }
    static int stawka(db::Database& d, int id, const QString& nazwa, double wartosc, const QString& pozDekl)
    {
        // The id is given by the caller instead of being the next free one, since VAT lines refer
        // to rates by fixed ids such as 109. An id already in use has to be deleted first.
        exec(d,
             QStringLiteral(
                 "insert into R00026QZ (ID, NAZWA, WARTOSC, PTU, CZYPOKAZ, POZDEKL, DATAWPROWADZENIA) "
                 "values (?, ?, ?, 'T', 'T', ?, '2011-01-01 00:00:00')"),
             {id, nazwa, wartosc, pozDekl});
        return id;
    }

    // The source books: an invoice with two postings on one receivable and a VAT
    // entry, its payment allocated against it, and a document on an account of a
    // user-defined dictionary; rates 109 (standard) and 50 (the year's own).
    struct Ksiega
    {
        // Ids of rows in the source year, for choosing the documents to export and for checking
        // links; they stay 0 until ksiega() fills them.
        int fv1 = 0, wb1 = 0, fv2 = 0;
        int kontrah = 0, item1 = 0, item2 = 0, rejestr = 0;
    };
    // Rows are written in the order of their links: dictionaries and accounts, then items, then
    // the postings and the allocation that carry the items' ids. It is meant to run once per test,
    // because the user-defined dictionary and its row have fixed ids.
    Ksiega ksiega()
    {
        db::Database& d = *src;
        Ksiega k;
        symbol(d, QStringLiteral("FV"));
        symbol(d, QStringLiteral("WB"));
        k.kontrah = kontrahent(d, 7, QStringLiteral("Kowalski & Syn"));
        // No account or document refers to this contractor, so it should not appear in an export
        // of the documents below; account 999 is its counterpart among the accounts.
        kontrahent(d, 8, QStringLiteral("Nie eksportowany"));
        konto(d, QStringLiteral("201"));
        konto(d, QStringLiteral("201-1"), 1, k.kontrah);
        konto(d, QStringLiteral("700"), 0, 0, QStringLiteral("W"));
        konto(d, QStringLiteral("221"));
        konto(d, QStringLiteral("130"));
        konto(d, QStringLiteral("999"));
        // The dictionary and its row have ids (1 and 4) that differ from their numbers (3 and 9),
        // so mixing up an id and a number shows in the result.
        exec(d, QStringLiteral("insert into R00011QZ (ID, NUMER, NAZWA) values (1, 3, 'Projekty')"));
        exec(d, QStringLiteral(
                    "insert into R00012QZ (ID, IDINNEKART, NUMER, NAZWAPOZYCJI) values (4, 1, 9, 'Budowa')"));
        konto(d, QStringLiteral("550"), 0, 0, QStringLiteral("W"));
        // The link uses the row's id 4, while the account number ends in the row's number 9.
        konto(d, QStringLiteral("550-9"), 7, 4, QStringLiteral("W"));
        k.rejestr = rejestr(d, QStringLiteral("Sprzedaż krajowa"), QStringLiteral("S"));
        // The new year may already hold a rate with this id, so it is removed before the insert.
        exec(d, QStringLiteral("delete from R00026QZ where ID = 50"));
        stawka(d, 50, QStringLiteral("ZW-X"), 0, QStringLiteral("K_10"));

        k.fv1 = dokument(d, QStringLiteral("FV"), 1, QDate(2024, 2, 1), QStringLiteral("FV 1/2024"));
        // The item comes before the two postings, which store its id. Their amounts, 1000 and 230,
        // add up to its 1230; the payment of 1000 below leaves 230 open.
        k.item1 = rozrachunek(d, QStringLiteral("W"), QStringLiteral("201-1"), QStringLiteral("FV 1/2024"),
                              1230, 230);
        dekret(d, k.fv1, QStringLiteral("201-1"), QStringLiteral("700"), 1000, k.item1);
        dekret(d, k.fv1, QStringLiteral("201-1"), QStringLiteral("221"), 230, k.item1);
        const int vat = wpisVat(d, k.fv1, k.rejestr, QStringLiteral("1899-12-30 00:00:00"));
        pozycjaVat(d, vat, 109, 1000, 230);
        // This line brings the year's own rate into the exported data; without it only rate 109
        // would be used by a document.
        pozycjaVat(d, vat, 50, 10, 0);

        k.wb1 = dokument(d, QStringLiteral("WB"), 1, QDate(2024, 2, 10), QStringLiteral("WB 1/2024"));
        k.item2 = rozrachunek(d, QStringLiteral("M"), QStringLiteral("201-1"), QStringLiteral("FV 1/2024"),
                              1000, 0);
        // The payment is posted on the opposite side of 201-1, and its item is fully used by the
        // allocation that follows.
        dekret(d, k.wb1, QStringLiteral("130"), QStringLiteral("201-1"), 1000, k.item2);
        rozliczenie(d, k.item1, k.item2, 1000);

        k.fv2 = dokument(d, QStringLiteral("FV"), 2, QDate(2024, 2, 15), QStringLiteral("FV 2/2024"));
        // No item is given, so this document has a posting with IDROZR 0. Its amount has a
        // fraction, which tests the writing of decimals.
        dekret(d, k.fv2, QStringLiteral("550-9"), QStringLiteral("700"), 50.5);
        return k;
    }

    // ---- the run ----
    TEksportXmlWynik eksport(const QList<int>& ids, bool xsl = false)
    {
        TEksportXmlParams p;
        p.Path = path;
        p.IncludeXSL = xsl;
        // Documents are read from firm 2's year, while the global database is the one shared by
        // both firms.
        return EksportDokumentowXML(*src, DMG->dbGlobal, ids, p);
    }
    QString fileText() const
    {
        QFile f(path);
        // EXPECT is used because ASSERT cannot return from a function that has a result; a file
        // that fails to open is reported as a failure.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    void writeFile(const QByteArray& bytes)
    {
        QFile f(path);
        // ASSERT leaves this helper only, not the test that called it. Truncating removes the rest
        // of a longer file written earlier.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Loads the file, marks every document and runs one pass; the report's lines.
    QStringList importAll(TImportXML& imp)
    {
        // Rows the tests put into the target took no ids from its counters: pulled up as at a year's opening.
        EXPECT_TRUE(SyncIdCounters(rok()));
        EXPECT_EQ(imp.LoadFile(path), TImportXmlLoad::Loaded) << imp.Message.toStdString();
        // The marks are ids from memDok, the list that LoadFile fills, so they can be set only
        // after loading.
        for (int i = 0; i < imp.memDok.Count(); ++i)
            imp.Marked.insert(imp.memDok.Int(i, "ID"));
        TRaportWymiany raport;
        imp.Import(raport);
        return raport.PlainLines();
    }

    TempDir dir;
    QString path;
    QString savedBuild;
    // The open 2024 year of firm 2; the target year is reached through rok() of the base class.
    std::unique_ptr<db::Database> src;
};

} // namespace zotest
