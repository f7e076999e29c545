// Posting schemes and templates; see SchematyKs.h.
#include "exchange/SchematyKs.h"

#include "platform/db/Counters.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"

#include <QVariant>

namespace {

// Stores posting schemes (D00007UM), their templates (D00014UM) and the kinds of amounts
// (D00015UM), and finds the templates that fit a document. WpiszTypyKwot first fills the kinds
// from the built-in catalogue; templates refer to them by TYPKWOTYID and to their scheme by
// SCHEMATID. Saving checks the record, writes it in a transaction and treats Id 0 as a new one.
// The lookups at the end join templates with their kinds, so a template whose kind has no row is
// not found.
QVariant text(const QString& s, int size)
{
    const QString t = s.left(size);
    // An empty text is stored as NULL, so a blank account or description leaves no empty string in
    // the table.
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// NULL reads as 0, which the code here uses for "not set" in ids and events.
int toInt(const db::Statement& st, int i)
{
    return st.isNull(i) ? 0 : int(st.int64(i));
}

TTypKwoty typ(int id, int modul, int wydarzenie, const char* opis, const char* skrot, const char* symbol,
              const char* pole = "")
{
    return {id, modul, wydarzenie, QString::fromUtf8(opis), QString::fromUtf8(skrot), QString::fromUtf8(symbol),
            QString::fromUtf8(pole)};
}

// readTyp takes the columns by position, so their order here and there must change together.
const char* const kTypyKwotSql =
    "select ID, MODULID, WYDARZENIEID, OPISKWOTY, OPISKWOTYSKROC, SYMBOLKWOTY, NAZWAPOLA from D00015UM";

TTypKwoty readTyp(const db::Statement& st)
{
    return {toInt(st, 0), toInt(st, 1), toInt(st, 2), st.text(3), st.text(4), st.text(5), st.text(6)};
}

// The order of the columns is the one readWzorzec counts on.
const char* const kWzorceSql = "select ID, SCHEMATID, KONTOWN, KONTOMA, TYPKWOTYID, OPISOPERACJI, WYDARZENIE, "
                               "MNOZNIK, SUMA, TYPROZRACH from D00014UM";

TWzorzecKs readWzorzec(const db::Statement& st)
{
    TWzorzecKs w;
    w.Id = toInt(st, 0);
    w.SchematId = toInt(st, 1);
    w.KontoWn = st.text(2);
    w.KontoMa = st.text(3);
    w.TypKwotyId = toInt(st, 4);
    w.OpisOperacji = st.text(5);
    w.Wydarzenie = toInt(st, 6);
    // The multiplier stays unset when the column is NULL, so a template without one can be told
    // from a template with 0.
    if (!st.isNull(7)) w.Mnoznik = st.real(7);
    // NULL does not become 0 here as in toInt: a template without a stored sum setting means one
    // posting per row.
    w.Suma = st.isNull(8) ? kSumaKazdyWiersz : int(st.int64(8));
    w.TypRozrach = toInt(st, 9);
    return w;
}

// The first argument is the name of the input control at fault. It is given as the key and copied
// to field, so both carry the same name.
services::Finding odmowa(const char* pole, const char* tekst)
{
    services::Finding f = services::Finding::error(QString::fromLatin1(pole), QString::fromUtf8(tekst));
    f.field = f.key;
    return f;
}

// Ids 3 and 7 give "3,7" for an IN list. An empty list would give "in ()", which is why both
// deleting functions return early on one.
QString idList(const QList<int>& ids)
{
    QStringList s;
    for (int id : ids)
        s << QString::number(id); // integers only: nothing of the user's reaches the text
    return s.join(u',');
}

} // namespace

// ZapiszSchemat refuses to save a scheme for a module that is not in this list.
bool ModulMaSchematy(int Modul)
{
    return Modul == 3 || Modul == 4 || Modul == 5 || Modul == 8;
}

const QList<TTypKwoty>& KatalogTypowKwot()
{
    static const QList<TTypKwoty> katalog = [] {
        QList<TTypKwoty> k;
        // Cash and bank: one kind per amount symbol of a cash document.
        k << typ(401, 4, 0, "KP - wpłata rozliczająca zaliczkę", "Rozliczenie zaliczki", "R")
          << typ(402, 4, 0, "KP - wpłata", "Wpłata gotówki", "P")
          << typ(403, 4, 0, "KW - wypłata zaliczki", "Wypłata zaliczki", "Z")
          << typ(404, 4, 0, "KW - wypłata", "Wypłata gotówki", "W");
        // Payroll: the columns of the lists' sums, and the two social-insurance parts.
        struct Kol
        {
            const char* opis;
            const char* skrot;
            const char* pole;
        };
        // The last text of each row is a column name spelled exactly as in KolumnyKwotEtaty; the
        // contract rows below follow KolumnyKwotZlecenia.
        static const Kol etaty[] = {
            {"Przychód", "Wynagrodzenia brutto", "Przychod"},
            {"Kwota netto", "Wynagrodzenia netto", "Netto"},
            {"Podatek dochodowy", "Zaliczka na podatek", "Podatek"},
            {"Suma składek ZUS", "Składki ZUS", "SumaZUS"},
            {"Składka zdrowotna", "Składka zdrowotna", "KwotaKasyChorych"},
            {"Fundusz Gwarantowanych Świadczeń", "Składka na FGŚP", "ZUSFG"},
            {"Fundusz Pracy", "Składka na FP", "ZUSFP"},
            {"Zasiłki z ZUS", "Zasiłek chorobowy", "ZChorobowy"},
            {"Wypłata przelewem", "Przelew wynagrodzeń", "ZPrzelew"},
            {"Wypłata gotówką", "Wypłata wynagrodzeń", "ZWyplata"},
        };
        static const Kol zlecenia[] = {
            {"Przychód", "Wynagrodzenia z umów", "Przychod"},
            {"Kwota netto", "Wynagrodzenia netto", "Netto"},
            {"Podatek dochodowy", "Zaliczka na podatek", "Podatek"},
            {"Suma składek ZUS", "Składki ZUS", "SumaZUS"},
            {"Składka zdrowotna", "Składka zdrowotna", "KwotaKCH"},
            {"Fundusz Gwarantowanych Świadczeń", "Składka na FGŚP", "KwotaFG"},
            {"Fundusz Pracy", "Składka na FP", "KwotaFP"},
            {"Potrącenia", "Potrącenia", "Potracenie"},
        };
        // Ids follow from the position: the ten rows get 501 to 510, and the two social-insurance
        // parts 511 and 512. Templates store these ids, so a row put in the middle would shift the
        // later ones and make saved templates point at other amounts.
        int id = 501;
        for (const Kol& c : etaty)
            k << typ(id++, 5, kListaEtaty, c.opis, c.skrot, "K", c.pole);
        // The two parts have symbols of their own and no column name, unlike the K kinds, which
        // each name one column.
        k << typ(id, 5, kListaEtaty, "Składki ZUS pracownika", "ZUS pracownika", "W")
          << typ(id + 1, 5, kListaEtaty, "Składki ZUS pracodawcy", "ZUS pracodawcy", "D");
        // The eight contract rows get 551 to 558, and the parts after them 559 and 560.
        id = 551;
        for (const Kol& c : zlecenia)
            k << typ(id++, 5, kListaZlecenia, c.opis, c.skrot, "K", c.pole);
        k << typ(id, 5, kListaZlecenia, "Składki ZUS zleceniobiorcy", "ZUS zleceniobiorcy", "W")
          << typ(id + 1, 5, kListaZlecenia, "Składki ZUS zleceniodawcy", "ZUS zleceniodawcy", "D");
        // Warehouse and sales: the amounts of a payment document.
        k << typ(301, 3, 0, "Wartość netto", "Sprzedaż netto", "N")
          << typ(302, 3, 0, "Podatek VAT", "VAT należny", "V")
          << typ(303, 3, 0, "Wartość brutto", "Należność", "B");
        return k;
    }();
    return katalog;
}

// Only missing ids are inserted, so the call can be repeated. A row that is already there keeps
// its texts, even when the catalogue's wording has changed since.
void WpiszTypyKwot(db::Database& Admin)
{
    db::Transaction t(Admin);
    db::Statement exists(Admin.connection(), QStringLiteral("select 1 from D00015UM where ID = ?"));
    db::Statement ins(Admin.connection(),
                      QStringLiteral("insert into D00015UM (ID, MODULID, WYDARZENIEID, OPISKWOTY, OPISKWOTYSKROC, "
                                     "SYMBOLKWOTY, NAZWAPOLA) values (?, ?, ?, ?, ?, ?, ?)"));
    for (const TTypKwoty& k : KatalogTypowKwot()) {
        exists.reset();
        exists.bind(1, k.Id);
        if (exists.step()) continue;
        // Ends the read before the insert. When the row was found, the reset at the top of the
        // next round does this instead.
        exists.reset();
        ins.reset();
        // Event 0 is stored as NULL; readTyp turns it back into 0.
        ins.bindAll({k.Id, k.ModulId, k.WydarzenieId ? QVariant(k.WydarzenieId) : QVariant(), text(k.Opis, 60),
                     text(k.OpisSkroc, 30), text(k.Symbol, 1), text(k.NazwaPola, 40)});
        ins.exec();
    }
    // If the last kind was already present, the query still stands on its row; it is closed before
    // the commit.
    exists.reset();
    t.commit();
}

// Reads the kinds of module Modul and of Modul + 20, so module 5 also gets those stored under 25.
// Only modules 5 and 8 narrow the list by Wydarzenie; for others the argument has no effect.
QList<TTypKwoty> TypyKwot(db::Database& Admin, int Modul, int Wydarzenie)
{
    QString sql = QString::fromLatin1(kTypyKwotSql) + QStringLiteral(" where MODULID in (:M, :M20)");
    const bool poWydarzeniu = Modul == 5 || Modul == 8;
    if (poWydarzeniu) sql += QStringLiteral(" and WYDARZENIEID = :W");
    sql += QStringLiteral(" order by ID");
    db::Statement st(Admin.connection(), sql);
    st.bind(QStringLiteral(":M"), Modul);
    st.bind(QStringLiteral(":M20"), Modul + 20);
    // Bound under the same condition that added :W to the text, since otherwise the query has no
    // such parameter.
    if (poWydarzeniu) st.bind(QStringLiteral(":W"), Wydarzenie);
    QList<TTypKwoty> out;
    while (st.step())
        out << readTyp(st);
    return out;
}

std::optional<TTypKwoty> TypKwoty(db::Database& Admin, int Id)
{
    db::Statement st(Admin.connection(), QString::fromLatin1(kTypyKwotSql) + QStringLiteral(" where ID = ?"));
    st.bind(1, Id);
    if (!st.step()) return std::nullopt;
    return readTyp(st);
}

QList<TSchematKs> SchematyModulu(db::Database& Admin, int Modul, int Firma)
{
    // The POLISH collation must be registered on the connection, or the query fails. ID settles
    // the order of equal names.
    db::Statement st(Admin.connection(),
                     QStringLiteral("select ID, MODULID, FIRMAID, NAZWASCHEMATU from D00007UM "
                                    "where MODULID = ? and FIRMAID = ? order by NAZWASCHEMATU collate POLISH, ID"));
    st.bindAll({Modul, Firma});
    QList<TSchematKs> out;
    while (st.step())
        out << TSchematKs{toInt(st, 0), toInt(st, 1), toInt(st, 2), st.text(3)};
    return out;
}

QList<TWzorzecKs> WzorceSchematu(db::Database& Admin, int SchematId)
{
    db::Statement st(Admin.connection(),
                     QString::fromLatin1(kWzorceSql) + QStringLiteral(" where SCHEMATID = ? order by ID"));
    st.bind(1, SchematId);
    QList<TWzorzecKs> out;
    while (st.step())
        out << readWzorzec(st);
    return out;
}

// An empty result means the name can be used. The name is compared without outer spaces, within
// one module and firm, and the scheme's own row is left out so that it can be saved again under
// its present name.
QString SprawdzNazweSchematu(db::Database& Admin, const TSchematKs& Schemat)
{
    const QString nazwa = Schemat.Nazwa.trimmed();
    if (nazwa.isEmpty()) return QStringLiteral("Nie podano nazwy schematu");
    db::Statement st(Admin.connection(), QStringLiteral("select ID from D00007UM where MODULID = :M and FIRMAID = :F "
                                                        "and NAZWASCHEMATU = :N and ID <> :ID"));
    st.bind(QStringLiteral(":M"), Schemat.ModulId);
    st.bind(QStringLiteral(":F"), Schemat.FirmaId);
    st.bind(QStringLiteral(":N"), nazwa);
    st.bind(QStringLiteral(":ID"), Schemat.Id);
    if (st.step()) return QStringLiteral("Schemat o podanej nazwie już istnieje.\r\nProszę podać inną nazwę.");
    return {};
}

// Inserts when Id is 0, otherwise changes only the name; the module and firm of an existing scheme
// are not rewritten. Id and Nazwa are set in Schemat after the commit, so a failed save leaves the
// caller's object as it was.
int ZapiszSchemat(db::Database& Admin, TSchematKs& Schemat)
{
    if (!ModulMaSchematy(Schemat.ModulId)) throw db::Error(QStringLiteral("Brak obsługi schematów księgowań modułu."));
    db::Transaction t(Admin);
    // Asked again inside the transaction: another workstation may have saved the name meanwhile.
    const QString refusal = SprawdzNazweSchematu(Admin, Schemat);
    if (!refusal.isEmpty()) throw db::ValueTaken(refusal);
    const bool nowy = Schemat.Id == 0;
    // The next number is read in the same transaction that inserts the row.
    const int id = nowy ? int(db::maxPlusOne(Admin, QStringLiteral("D00007UM"), QStringLiteral("ID"))) : Schemat.Id;
    const QString nazwa = Schemat.Nazwa.trimmed().left(60);
    if (nowy) {
        db::Statement st(Admin.connection(), QStringLiteral("insert into D00007UM (ID, MODULID, FIRMAID, "
                                                            "NAZWASCHEMATU) values (?, ?, ?, ?)"));
        st.bindAll({id, Schemat.ModulId, Schemat.FirmaId, nazwa});
        st.exec();
    } else {
        db::Statement st(Admin.connection(), QStringLiteral("update D00007UM set NAZWASCHEMATU = ? where ID = ?"));
        st.bindAll({nazwa, id});
        // No row updated means the scheme is gone. The exception leaves before the commit.
        if (st.exec() != 1) throw db::Error(QStringLiteral("Schemat został usunięty przez innego użytkownika."));
    }
    t.commit();
    Schemat.Id = id;
    Schemat.Nazwa = nazwa;
    return id;
}

// Collects all failures instead of stopping at the first, so a window can mark them together. An
// empty list means the template may be saved.
QList<services::Finding> SprawdzWzorzec(int Modul, const TWzorzecKs& W)
{
    QList<services::Finding> out;
    if (W.KontoWn.trimmed().isEmpty() && W.KontoMa.trimmed().isEmpty())
        out << odmowa("edtKontoWn", "Należy określić maskę dla konta po stronie Winien lub Ma.");
    if (Modul == 8 && W.Wydarzenie <= 0) out << odmowa("cbxWydarzenie", "Należy określić typ wydarzenia.");
    if (W.TypKwotyId <= 0) out << odmowa("cbxTypKwoty", "Należy określić typ księgowanej kwoty.");
    // A payroll template either posts each row or sums by at least one of departments, offices and
    // employees. Other bits of Suma alone are not enough.
    if (Modul == 5 && W.Suma != kSumaKazdyWiersz &&
        (W.Suma & (kSumaDzialy | kSumaUrzedy | kSumaPracownicy)) == 0)
        out << odmowa("clbSuma", "Należy określić rodzaj danych, po których będą sumowane kwoty.");
    if (Modul == 8 && !W.Mnoznik) out << odmowa("edtMnoznik", "Należy określić mnożnik dla księgowanej kwoty.");
    // The range applies to a multiplier given for any module: -1 and 0.5 pass, 1.2 is refused.
    // Leaving it out is an error only for module 8.
    if (W.Mnoznik && (*W.Mnoznik < -1 || *W.Mnoznik > 1))
        out << odmowa("edtMnoznik", "Podana wartość mnożnika wykracza poza dopuszczalny przedział <-1 ; 1>.");
    if (W.OpisOperacji.trimmed().isEmpty()) out << odmowa("edtOpis", "Należy podać opis operacji.");
    return out;
}

// Checks the template again and throws one general error; a caller that wants the single messages
// asks SprawdzWzorzec first.
int ZapiszWzorzec(db::Database& Admin, int Modul, TWzorzecKs& W)
{
    if (!SprawdzWzorzec(Modul, W).isEmpty())
        throw db::Error(QStringLiteral("Wzorzec księgowania nie przeszedł kontroli poprawności."));
    const bool placowy = Modul == 5;
    // This changes the caller's object before anything is written, so the new value remains even
    // if the save then fails.
    if (placowy && W.Wydarzenie == kListaZlecenia) W.Suma = kSumaKazdyWiersz; // a contract list never sums
    db::Transaction t(Admin);
    const bool nowy = W.Id == 0;
    const int id = nowy ? int(db::maxPlusOne(Admin, QStringLiteral("D00014UM"), QStringLiteral("ID"))) : W.Id;
    // One list serves both statements, because each names its columns in this order with ID last.
    // Fields the module does not use become NULL: for module 4 that is the event, multiplier, sum
    // and settlement type.
    const QVariantList values{W.SchematId,
                              text(W.KontoWn, 20),
                              text(W.KontoMa, 20),
                              W.TypKwotyId,
                              text(W.OpisOperacji, 30),
                              (placowy || Modul == 8) && W.Wydarzenie > 0 ? QVariant(W.Wydarzenie) : QVariant(),
                              Modul == 8 && W.Mnoznik ? QVariant(*W.Mnoznik) : QVariant(),
                              placowy ? QVariant(W.Suma) : QVariant(),
                              placowy ? QVariant(W.TypRozrach) : QVariant(),
                              id};
    if (nowy) {
        db::Statement st(Admin.connection(),
                         QStringLiteral("insert into D00014UM (SCHEMATID, KONTOWN, KONTOMA, TYPKWOTYID, OPISOPERACJI, "
                                        "WYDARZENIE, MNOZNIK, SUMA, TYPROZRACH, ID) values (?,?,?,?,?,?,?,?,?,?)"));
        st.bindAll(values);
        st.exec();
    } else {
        db::Statement st(Admin.connection(),
                         QStringLiteral("update D00014UM set SCHEMATID=?, KONTOWN=?, KONTOMA=?, TYPKWOTYID=?, "
                                        "OPISOPERACJI=?, WYDARZENIE=?, MNOZNIK=?, SUMA=?, TYPROZRACH=? where ID=?"));
        st.bindAll(values);
        if (st.exec() != 1) throw db::Error(QStringLiteral("Wzorzec został usunięty przez innego użytkownika."));
    }
    t.commit();
    W.Id = id;
    return id;
}

// Templates go before their schemes and both in one transaction, so no template is left behind
// pointing at a deleted scheme.
void UsunSchematy(db::Database& Admin, const QList<int>& Ids)
{
    if (Ids.isEmpty()) return;
    const QString ids = idList(Ids);
    db::Transaction t(Admin);
    db::Statement(Admin.connection(), QStringLiteral("delete from D00014UM where SCHEMATID in (%1)").arg(ids)).exec();
    db::Statement(Admin.connection(), QStringLiteral("delete from D00007UM where ID in (%1)").arg(ids)).exec();
    t.commit();
}

void UsunWzorce(db::Database& Admin, const QList<int>& Ids)
{
    if (Ids.isEmpty()) return;
    db::Transaction t(Admin);
    db::Statement(Admin.connection(), QStringLiteral("delete from D00014UM where ID in (%1)").arg(idList(Ids))).exec();
    t.commit();
}

namespace {

// The text of warunek goes into the SQL as it is and must hold exactly one placeholder. It stands
// after the scheme's, so values must give the scheme id first and the condition's value second.
QList<TWzorzecLookup> lookup(db::Database& Admin, const QString& warunek, const QVariantList& values)
{
    db::Statement st(Admin.connection(),
                     QStringLiteral("select w.KONTOWN, w.KONTOMA, w.OPISOPERACJI, w.SUMA, w.WYDARZENIE, w.MNOZNIK, "
                                    "w.TYPROZRACH, k.SYMBOLKWOTY, k.NAZWAPOLA from D00014UM w "
                                    "join D00015UM k on k.ID = w.TYPKWOTYID where w.SCHEMATID = ? and ") +
                         warunek + QStringLiteral(" order by w.ID"));
    st.bindAll(values);
    QList<TWzorzecLookup> out;
    while (st.step()) {
        TWzorzecLookup r;
        r.KontoWn = st.text(0);
        r.KontoMa = st.text(1);
        r.OpisOperacji = st.text(2);
        r.Suma = st.isNull(3) ? kSumaKazdyWiersz : int(st.int64(3));
        r.Wydarzenie = toInt(st, 4);
        // Unlike readWzorzec, a missing multiplier becomes 0.0 here, so the result does not tell
        // it from a stored zero.
        r.Mnoznik = st.isNull(5) ? 0.0 : st.real(5);
        r.TypRozrach = toInt(st, 6);
        r.SymbolKwoty = st.text(7);
        r.NazwaPola = st.text(8);
        out << r;
    }
    return out;
}

} // namespace

// The symbol alone does not separate the two payroll lists, since K, W and D occur in both;
// Wydarzenie in the result shows which one the template was saved for.
QList<TWzorzecLookup> WzorceWgSymbolu(db::Database& Admin, int SchematId, const QString& SymbolKwoty)
{
    return lookup(Admin, QStringLiteral("k.SYMBOLKWOTY = ?"), {SchematId, SymbolKwoty});
}

// The filter is the event of the amount's kind, not the template's own WYDARZENIE. Cash and
// warehouse kinds from the catalogue have NULL there and so never match.
QList<TWzorzecLookup> WzorceWgWydarzenia(db::Database& Admin, int SchematId, int TypDokum)
{
    return lookup(Admin, QStringLiteral("k.WYDARZENIEID = ?"), {SchematId, TypDokum});
}
