// The demo's warehouse module; see DemoWH.h.
#include "zoadmin/DemoWH.h"

#include "exchange/ModulWH.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"
#include "zoadmin/AdminSuite.h"
#include "zoadmin/DemoBooks.h"

#include <QDate>
#include <QMap>

namespace {

// Turns the UTF-8 literals of the tables and SQL into QString, keeping the Polish letters intact.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Rounds an amount to whole grosze. The number of decimals comes first in RoundToDecimals, before
// the value.
double r2(double v)
{
    return double(RoundToDecimals(2, v));
}

// The demo chart's accounts a warehouse posts on.
struct DemoMagazyn
{
    int numer;
    const char* nazwa;
};
const DemoMagazyn kMagazyny[] = {{1, "Magazyn główny"}, {2, "Hurtownia budowlana"}};

// Article keys keep their low byte clear, as the module stores them.
struct DemoArtykul
{
    int id;
    const char* nazwa;
    const char* indeks;
    double cena;
    double cenaZakupu;
    // The rate's name, which is stored as text and also groups lines in brutto(); wartoscVat is
    // the number used for the calculation. The two differ for "ZW.", which counts as 0.
    const char* stawka;
    double wartoscVat;
};
const DemoArtykul kArtykuly[] = {
    {0x100, "Farba akrylowa 10 l", "FA-10", 120.00, 80.00, "22", 22},
    {0x200, "Pędzel 50 mm", "PD-50", 8.50, 5.00, "22", 22},
    {0x300, "Poradnik malarza", "KS-01", 35.00, 25.00, "7", 7},
    {0x400, "Cement 25 kg", "CE-25", 18.00, 12.00, "22", 22},
    {0x500, "Folia budowlana", "FB-04", 6.00, 4.00, "7", 7},
    {0x600, "Usługa transportowa", "TR-01", 50.00, 0.00, "ZW.", 0},
};
// Looks the article up by key. An unknown key gives the first article instead of failing, so a
// mistyped key in the tables below would show up only as a wrong article.
const DemoArtykul& artykul(int id)
{
    for (const DemoArtykul& a : kArtykuly)
        if (a.id == id) return a;
    return kArtykuly[0];
}

struct DemoLinia
{
    int artykul;
    double ilosc;
};
// A sales invoice: the warehouse, the day of the year it was issued, the customer, its lines.
struct DemoFaktura
{
    int magazyn;
    // Counted from 1 for 1 January, so 33 is 2 February.
    int dzien;
    int kontrahent;
    QList<DemoLinia> linie;
};
const QList<DemoFaktura>& faktury()
{
    static const QList<DemoFaktura> list = {
        {1, 5, 1, {{0x100, 10}, {0x200, 20}}},  {1, 9, 2, {{0x300, 4}, {0x100, 2}}},
        {1, 14, 1, {{0x200, 50}}},              {1, 20, 2, {{0x100, 5}, {0x300, 10}}},
        {1, 27, 1, {{0x100, 3}, {0x200, 6}}},   {2, 7, 2, {{0x400, 40}, {0x600, 1}}},
        {2, 12, 1, {{0x400, 100}, {0x500, 30}}}, {2, 19, 2, {{0x500, 12}}},
        {2, 23, 1, {{0x400, 20}, {0x500, 10}, {0x600, 2}}}, {2, 33, 2, {{0x400, 60}}},
    };
    return list;
}
// A correction: the invoice (index into faktury()), the days after it, the article and its new quantity.
struct DemoKorekta
{
    // Inserting or reordering invoices in faktury() shifts these positions, so the corrections
    // have to be adjusted with them.
    int faktura;
    int poDniach;
    int artykul;
    double ilosc;
};
const DemoKorekta kKorekty[] = {{0, 6, 0x100, 8}, {6, 5, 0x500, 20}};

// The gross of lines valued from the net totals per rate.
double brutto(const QList<std::pair<const DemoArtykul*, double>>& linie)
{
    // Nets are summed per rate before VAT is taken, so VAT is rounded once for each rate and not
    // once for each line. The second invoice has 140.00 at 7 % and 240.00 at 22 %, giving 9.80 and
    // 52.80 of VAT and a gross of 442.60.
    QMap<QString, std::pair<double, double>> stawki; // name -> rate, net
    for (const auto& [a, ilosc] : linie) {
        auto& s = stawki[S(a->stawka)];
        s.first = a->wartoscVat;
        s.second = r2(s.second + r2(a->cena * ilosc));
    }
    double suma = 0;
    // Iterating a QMap yields its values without the keys, so stawka here is the numeric rate and
    // not its name.
    for (const auto& [stawka, netto] : stawki)
        suma = r2(suma + netto + r2(stawka / 100 * netto));
    return suma;
}

// Prepares a fresh statement for each call; the values must stand in the order of the question
// marks.
void exec(db::Database& db, const QString& sql, const QVariantList& values)
{
    db::Statement st(db.connection(), sql);
    st.bindAll(values);
    st.exec();
}

} // namespace

// Works in two stages: the module's common database gets the warehouses and customers, then each
// warehouse's own database gets articles, invoices and corrections. Every database has its own
// transaction, so a failure in the second warehouse leaves the common data and the first warehouse
// committed.
void FillDemoWH(const QString& root, int firmNumber, int rok)
{
    QString message;
    auto modul = OpenModuleWH(root, firmNumber, message, QStringLiteral("ssnZoAdminWH"), true);
    if (!modul) throw AdminError(message);
    {
        db::Transaction tx(*modul);
        for (const DemoMagazyn& m : kMagazyny)
            exec(*modul,
                 S("insert into MAGAZYN (NUMER, NAZWA, KONTOQZ, KONTOQZMA, KONTOQZWN, KONTOQZVATMA, KONTOQZVATWN, "
                   "KONTOPPO) values (?, ?, '330', '730', '731', '222', '221', '840')"),
                 {m.numer, S(m.nazwa)});
        for (const DemoKontrahent& k : DemoKontrahenci()) {
            // Contractors that are only suppliers are left out. The account is the customer's
            // number padded to four digits, so number 1 becomes 201-0001, and invoices refer to
            // the customer by that same number.
            if (!k.odbiorca) continue;
            exec(*modul,
                 S("insert into KONTRAH (NUMER, NIP, KONTOQZ, NAZWASKROCONA, NAZWAPELNA, KOD, MIEJSCOWOSC, ULICADOM) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {k.numer, k.nip, QStringLiteral("201-%1").arg(k.numer, 4, 10, QLatin1Char('0')), k.nazwaSkrocona,
                  k.nazwaPelna, k.kod, k.miejscowosc, QString(k.ulica + u' ' + k.dom)});
        }
        tx.commit();
    }
    // Like artykul(), falls back to the first entry when the number is not found.
    auto kontrahent = [](int numer) -> const DemoKontrahent& {
        for (const DemoKontrahent& k : DemoKontrahenci())
            if (k.numer == numer) return k;
        return DemoKontrahenci().first();
    };
    const QDate start(rok, 1, 1);
    for (const DemoMagazyn& m : kMagazyny) {
        auto mag = OpenMagazynWH(root, firmNumber, m.numer, message, QStringLiteral("ssnZoAdminWH"), true);
        if (!mag) throw AdminError(message);
        db::Transaction tx(*mag);
        for (const DemoArtykul& a : kArtykuly)
            exec(*mag, S("insert into ARTOPIS (ID, NAZWA, INDEKS, KONTOQZ) values (?, ?, ?, '')"),
                 {a.id, S(a.nazwa), S(a.indeks)});
        // The counters start again for each warehouse. Invoices and corrections share FAKTURY and
        // therefore id; linia likewise runs on from the issue lines into the correction lines,
        // while nr counts invoices alone.
        int id = 0, linia = 0, nr = 0;
        QMap<int, int> idFaktury; // index into faktury() -> ID
        // Writes the header row for both kinds of document. An invoice passes 0 as dokKorId, a
        // correction the ID of the invoice it corrects; payment is due 14 days after the
        // document's date.
        auto naglowek = [&](int fid, const QString& numer, const QDate& data, const QString& rodzaj, int kontrah,
                            double doZaplaty, int dokKorId) {
            const DemoKontrahent& k = kontrahent(kontrah);
            exec(*mag,
                 S("insert into FAKTURY (ID, NUMER, DATA, RODZAJDOKUMENTU, DOZAPLATY, ZAPLACONO, TERMINPLATNOSCI, "
                   "KONTRAHID, KONTRAHNAZWA, KONTRAHADRES, KONTRAHNIP, UWAGI, ZAKSIEGOWANO, CZYPPO, DOKKORID, RN, "
                   "LICZENIEDOK, DATASPRZEDAZY) values (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, null, 0, 0, ?, 0, 0, ?)"),
                 {fid, numer, db::dateToStorage(data), rodzaj, doZaplaty, db::dateToStorage(data.addDays(14)), kontrah,
                  k.nazwaPelna, QString(k.ulica + u' ' + k.dom + QStringLiteral(", ") + k.kod + u' ' + k.miejscowosc), k.nip,
                  dokKorId, db::dateToStorage(data)});
        };
        for (int i = 0; i < faktury().size(); ++i) {
            const DemoFaktura& f = faktury().at(i);
            if (f.magazyn != m.numer) continue;
            const QDate data = start.addDays(f.dzien - 1);
            const int fid = ++id;
            // The index runs over both warehouses but the IDs do not: the invoice at index 5 is
            // the first of warehouse 2 and gets ID 1 there.
            idFaktury.insert(i, fid);
            ++nr;
            QList<std::pair<const DemoArtykul*, double>> linie;
            for (const DemoLinia& l : f.linie)
                linie.append({&artykul(l.artykul), l.ilosc});
            naglowek(fid, QStringLiteral("F%1/%2/%3").arg(m.numer).arg(nr, 3, 10, QLatin1Char('0')).arg(rok % 100, 2, 10,
                                                                                                       QLatin1Char('0')),
                     data, S("F"), f.kontrahent, brutto(linie), 0);
            // Each invoice has exactly one goods-issue document, so the issue takes over the
            // invoice's ID, and the lines below reach the invoice through it.
            const int wz = fid;
            exec(*mag, S("insert into DOKOUT (ID, NUMER, DATA, FAKTURAID) values (?, ?, ?, ?)"),
                 {wz, QStringLiteral("WZ %1/%2/%3").arg(m.numer).arg(nr).arg(rok), db::dateToStorage(data), fid});
            for (const DemoLinia& l : f.linie) {
                const DemoArtykul& a = artykul(l.artykul);
                exec(*mag,
                     S("insert into ARTOUT (ID, ARTYKULID, ILOSC, CENAZAKUPU, STAWKAVAT, WARTOSCVAT, DOKOUTID, "
                       "CENASPRZEDAZY, RN) values (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {++linia, a.id, l.ilosc, a.cenaZakupu, S(a.stawka), a.wartoscVat, wz, a.cena});
            }
        }
        int nrKor = 0;
        // Runs after all of the warehouse's invoices are written, because idFaktury must already
        // hold the corrected invoice; a missing index would give 0, the value that marks a plain
        // invoice.
        for (const DemoKorekta& k : kKorekty) {
            const DemoFaktura& f = faktury().at(k.faktura);
            if (f.magazyn != m.numer) continue;
            // Adds up every line of the article, so an article entered on two lines of the invoice
            // would be corrected as a whole.
            double przed = 0;
            for (const DemoLinia& l : f.linie)
                if (l.artykul == k.artykul) przed += l.ilosc;
            const DemoArtykul& a = artykul(k.artykul);
            // The amount is the new gross less the old one, negative when the quantity falls.
            // Cutting article 0x100 from 10 to 8 gives 1171.20 less 1464.00, which is -292.80.
            const double roznica = r2(brutto({{&a, k.ilosc}}) - brutto({{&a, przed}}));
            const int kid = ++id;
            naglowek(kid,
                     QStringLiteral("K%1/%2/%3").arg(m.numer).arg(++nrKor, 3, 10, QLatin1Char('0')).arg(rok % 100, 2, 10,
                                                                                                     QLatin1Char('0')),
                     start.addDays(f.dzien - 1 + k.poDniach), S("FK"), f.kontrahent, roznica, idFaktury.value(k.faktura));
            // The columns with a trailing underscore hold the state before the correction. Only
            // the quantity differs here; rate and price are the same on both sides.
            exec(*mag,
                 S("insert into ARTKOR (ID, ARTYKULID, ILOSC, ILOSC_, CENAZAKUPU, STAWKAVAT, STAWKAVAT_, WARTOSCVAT, "
                   "WARTOSCVAT_, FAKKORID, CENASPRZEDAZY, CENASPRZEDAZY_, RN, RN_) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                 {++linia, a.id, k.ilosc, przed, a.cenaZakupu, S(a.stawka), S(a.stawka), a.wartoscVat, a.wartoscVat,
                  kid, a.cena, a.cena});
        }
        tx.commit();
    }
}
