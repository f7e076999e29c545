// The data check of a fiscal year; see KontrolaDanych.h.
#include "app/KontrolaDanych.h"

#include "app/GlobalRoutines.h"
#include "app/IdCounters.h"
#include "app/WildcardMask.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <stdexcept>

namespace {

// A result table of the checks: its fields are declared once, its rows emptied
// before every run.
void prepare(db::MemTable& table, const std::function<void()>& declare)
{
    table.close();
    // A field count of zero marks the first run. On later runs the declared fields stay and
    // declare() is not called again, so one MemTable can serve only one kind of check: handed to
    // another, it would keep the columns of the first.
    if (table.fieldCount() == 0) declare();
    table.open();
    table.emptyTable();
}

// The first day of the new VAT rates, as the tables store dates.
const QString kPo2004 = QStringLiteral("2004-05-01 00:00:00");

// Amounts are compared with == in this code, which works only when both sides have gone through
// this same rounding to two places.
long double round2(long double v)
{
    return RoundToDecimals(2, v);
}

// Values are bound by position, in the order of the question marks. The result of
// Statement::exec() is passed on, and the repair functions report it as the number of rows
// changed.
int exec(db::Database& Db, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(Db.connection(), sql);
    st.bindAll(params);
    return st.exec();
}

QVariant value(db::Database& Db, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(Db.connection(), sql);
    st.bindAll(params);
    return st.step() ? st.value(0) : QVariant();
}

// The plain queries of the checks. Blank strings are stored as NULL, and NOT IN
// over a NULL is never true: both are spelled out, so that a blank IDDOK or a
// posting without a settlement item does not hide what the check looks for.
QString kontrolaSql(int Nr)
{
    // Only checks that are a single SELECT have a case here. The others are computed by their own
    // functions, and asking for one of them ends in the logic_error below.
    switch (Nr) {
    // The rates are joined with LEFT JOIN so that a row whose IDSTAWKI matches no rate is still
    // listed, only without NAZWA and WARTOSC. The condition on IDDOK must stay the same as in
    // UsunNiepowVat, or the list would show other entries than the ones deleted.
    case kkNiepowVAT:
        return QStringLiteral(
            "SELECT P.KWOTANETTO, S.NAZWA, S.WARTOSC, P.KWOTAVAT FROM R00031QZ P "
            "JOIN R00030QZ N ON N.ID = P.IDVATREJ LEFT JOIN R00026QZ S ON S.ID = P.IDSTAWKI "
            "WHERE N.IDDOK IS NULL OR N.IDDOK NOT IN (SELECT ID FROM R00006QZ) ORDER BY P.ID");
    // A NULL IDDOK matches no document in the outer join, so N.ID is NULL for it as well. This
    // makes the list agree with UsunNiepowDekrety, which spells out both cases.
    case kkNiepowDek:
        return QStringLiteral(
            "SELECT D.*, N.ID AS ID_TMP FROM R00032QZ D LEFT OUTER JOIN R00006QZ N ON D.IDDOK = N.ID "
            "WHERE N.ID IS NULL ORDER BY D.ID");
    // An account counts as synthetic when its ID occurs as the IDPARENT of another account; no
    // flag on the account itself is consulted. One such account on either side is enough to list
    // the posting.
    case kkDekSynt:
        return QStringLiteral(
            "SELECT N.SYMBOL, N.NUMER, N.DATAKS, D.KONTOWN, D.KONTOMA, D.KWOTA, D.KWOTAWAL, D.KODWAL "
            "FROM R00032QZ D JOIN R00006QZ N ON D.IDDOK = N.ID "
            "WHERE D.KONTOWN IN (SELECT NUMER FROM R00013QZ WHERE ID IN (SELECT IDPARENT FROM R00013QZ)) "
            "OR D.KONTOMA IN (SELECT NUMER FROM R00013QZ WHERE ID IN (SELECT IDPARENT FROM R00013QZ)) "
            "ORDER BY N.DATAKS, N.SYMBOL, N.NUMER, D.ID");
    // Without COALESCE an item with a NULL CZYBO would drop out of the list, because NULL <> 'T'
    // is not true. Items marked 'T' are left out even when no posting refers to them.
    case kkNiepowRozr:
        return QStringLiteral(
            "SELECT Rozr.* FROM R00020QZ Rozr WHERE COALESCE(Rozr.CZYBO, '') <> 'T' "
            "AND Rozr.ID NOT IN (SELECT IDROZR FROM R00032QZ WHERE IDROZR IS NOT NULL) ORDER BY Rozr.ID");
    case kkRozrZer:
        // A stored amount cannot hold a negative zero here; what shows a settled
        // item as open is a left-over below half a grosz that is not 0.
        return QStringLiteral(
            "SELECT * FROM R00020QZ WHERE (KWOTA <> 0 AND ABS(KWOTA) < 0.005) "
            "OR (KWOTAROZL <> 0 AND ABS(KWOTAROZL) < 0.005) OR (KWOTAWAL <> 0 AND ABS(KWOTAWAL) < 0.005) "
            "OR (KWOTAWALROZL <> 0 AND ABS(KWOTAWALROZL) < 0.005) ORDER BY ID");
    // One document can have many rate rows, and the join yields it once for each; DISTINCT brings
    // that back to one line per document. Rate ids up to 100 are the old ones, as in the id
    // counters.
    case kkNaprawaStawek:
        return QStringLiteral(
            "SELECT DISTINCT D.* FROM R00006QZ D, R00030QZ N, R00031QZ P WHERE N.DATAVAT >= :DATA "
            "AND N.ID = P.IDVATREJ AND P.IDSTAWKI <= 100 AND D.ID = N.IDDOK ORDER BY D.DATAKS, D.ID");
    // The test <> '' is also not true for NULL, so a posting with an account on one side only is
    // judged by that side alone.
    case kkDekBrakKont:
        return QStringLiteral(
            "SELECT N.SYMBOL, N.NUMER, N.DATAKS, D.KONTOWN, D.KONTOMA, D.KWOTA, D.KWOTAWAL, D.KODWAL "
            "FROM R00032QZ D JOIN R00006QZ N ON D.IDDOK = N.ID "
            "WHERE (D.KONTOWN <> '' AND D.KONTOWN NOT IN (SELECT NUMER FROM R00013QZ WHERE NUMER IS NOT "
            "NULL)) "
            "OR (D.KONTOMA <> '' AND D.KONTOMA NOT IN (SELECT NUMER FROM R00013QZ WHERE NUMER IS NOT NULL)) "
            "ORDER BY N.DATAKS, N.SYMBOL, N.NUMER, D.ID");
    // Finds items that carry a foreign-currency amount although a posting linked to them is in the
    // currency bound as KODWAL. UPPER on the posting's code means the bound value has to be in
    // capitals.
    case kkRoznaWaluta:
        return QStringLiteral("SELECT Rozr.* FROM R00020QZ Rozr, R00032QZ Dekr WHERE (Dekr.IDROZR = Rozr.ID) "
                              "AND (UPPER(Dekr.KODWAL) = :KODWAL) AND (Rozr.KWOTAWAL <> 0) ORDER BY Rozr.ID");
    default:
        throw std::logic_error("not a query check");
    }
}

} // namespace

const QList<TKontrolaDef>& KontroleDanych()
{
    using R = Right;
    // The position in the list is significant: KontrolaDef takes entry Nr - 1 without looking at
    // the number stored in it. A new check therefore goes at the end with the next number, and
    // reordering the rows would give every moved check the wrong texts and the wrong right.
    static const QList<TKontrolaDef> defs = {
        {kkNiepowVAT, "Niepowiązane wpisy do rejestru VAT", "NiepowVAT", "&Usuń", "",
         "Nie znaleziono niepowiązanych wpisów do rejestru VAT.", R::DeleteOthersDocuments},
        {kkNiepowDek, "Niepowiązane dekrety", "NiepowDek", "&Usuń", "",
         "Nie znaleziono niepowiązanych dekretów.", R::DeleteOthersDocuments},
        {kkDekSynt, "Dekrety na kontach syntetycznych", "DekSynt", "", "DekretySynt.txt",
         "Nie znaleziono dekretów na kontach syntetycznych.", R::None},
        {kkNiepowRozr, "Niepowiązane rozrachunki", "NiepowRozr", "&Usun", "RozrNiepow.txt",
         "Nie znaleziono niepowiązanych rozrachunków.", R::DeleteOthersDocuments},
        {kkRozrZer, "Rozrachunki rozliczone", "RozrZer", "&Popraw", "",
         "Nie znaleziono rozrachunków błędnie wskazywanych jako nierozliczone.", R::DeleteOthersDocuments},
        {kkZagubioneRej, "Zagubione rejestry VAT", "ZagubioneRej", "&Naprawa", "",
         "Nie znaleziono wpisów do rejestru VAT.", R::DeleteOthersDocuments},
        {kkSumyDekr, "Niepoprawne podsumowanie dekretów", "SumyDekr", "&Naprawa", "", "",
         R::DeleteOthersDocuments},
        {kkNiepowBilans, "Konta niepowiązane z bilansem", "NiepowBilans", "Przypisz Wn=Ma", "PowBilansu.txt",
         "", R::StatementDefinitions},
        {kkNiezgodVAT, "Niezgodność VAT w rejestrze z kontem", "NiezgodVAT", "Edytuj", "NiezgodnyVAT.txt",
         "Nie wykryto niezgodności między VAT zarejestrowanym i zaksięgowanym na kontach.", R::None},
        {kkNaprawaStawek, "Naprawa stawek VAT po 01.05.2004", "NaprawaStawek", "Naprawa", "NaprawaStawek.txt",
         "", R::DeleteOthersDocuments},
        {kkDekBrakKont, "Dekrety na nieistniejących kontach", "DekBrakKont", "", "DekrBrakKont.txt",
         "Nie znaleziono dekretów na nieistniejących kontach.", R::None},
        {kkPowiazRozrachDek, "Powiązania dekretów z rozrachunkami", "PowiazRozrachDek", "", "", "",
         R::DeleteOthersDocuments},
        {kkRoznaWaluta, "Różne waluty rozrachunku i dekretu", "RoznaWaluta", "", "WalutyRozrach.txt",
         "Nie znaleziono rozrachunków o walutach niezgodnych z dekretami.", R::None},
    };
    return defs;
}

// Valid numbers run from 1 to the size of the list; 0 or anything beyond the end throws instead of
// reading outside it.
const TKontrolaDef& KontrolaDef(int Nr)
{
    const auto& defs = KontroleDanych();
    if (Nr < 1 || Nr > defs.size()) throw std::out_of_range("no such check");
    return defs.at(Nr - 1);
}

// Without a logged-in user nothing may be repaired. An administrator passes before the definition
// is even looked up, so checks with Right::None are open to administrators alone; other users need
// the right named in the definition.
bool MozeNaprawiac(int Nr)
{
    if (!ZoUser) return false;
    if (ZoUser->IsAdmin()) return true;
    const Right right = KontrolaDef(Nr).Prawo;
    return right != Right::None && ZoUser->HasRight(right, false);
}

// The query is closed before its database and text change, and parameters are set only after
// setSql, since they belong to the new text. Only two of the queries have a parameter, so each is
// set just for its own check. For a check that is not a plain query, kontrolaSql throws and Wynik
// stays closed.
void OtworzKontrole(db::Query& Wynik, db::Database& Db, int Nr)
{
    Wynik.close();
    Wynik.setDatabaseName(Db.name());
    Wynik.setSql(kontrolaSql(Nr));
    if (Nr == kkNaprawaStawek) Wynik.paramByName(QStringLiteral("DATA")).setAsDate(QDate(2004, 5, 1));
    if (Nr == kkRoznaWaluta) Wynik.paramByName(QStringLiteral("KODWAL")).setValue(QStringLiteral("PLN"));
    Wynik.open();
}

// ---- 1 and 2 --------------------------------------------------------------------------

TSumyNiepowVat SumyNiepowVat(db::Dataset& Wynik)
{
    // Each row is rounded before it is added, so the totals agree with the amounts as shown to two
    // places: rows of 0.004 and 0.004 give 0.00, while rounding their sum would give 0.01. The
    // pass moves the cursor, which is why the dataset is put back on its first row at the end.
    TSumyNiepowVat sumy;
    for (Wynik.first(); !Wynik.eof(); Wynik.next()) {
        sumy.Netto += round2(Wynik.fieldByName(QStringLiteral("KWOTANETTO")).asDouble());
        sumy.Vat += round2(Wynik.fieldByName(QStringLiteral("KWOTAVAT")).asDouble());
    }
    Wynik.first();
    return sumy;
}

int UsunNiepowVat(db::Database& Db)
{
    // The same sub-select serves both deletes. The rate rows have to go first, because they are
    // found through their entries: once the entries are deleted, the sub-select no longer returns
    // their ids and the rate rows would be left behind.
    const QString niepowiazane = QStringLiteral(
        "SELECT ID FROM R00030QZ WHERE IDDOK IS NULL OR IDDOK NOT IN (SELECT ID FROM R00006QZ)");
    db::Transaction tx(Db);
    exec(Db, QStringLiteral("DELETE FROM R00031QZ WHERE IDVATREJ IN (%1)").arg(niepowiazane));
    // Only the entries are counted; an entry with three rate rows adds 1 to the result, not 4.
    const int usuniete = exec(Db, QStringLiteral("DELETE FROM R00030QZ WHERE ID IN (%1)").arg(niepowiazane));
    tx.commit();
    return usuniete;
}

int UsunNiepowDekrety(db::Database& Db)
{
    db::Transaction tx(Db);
    // A NULL IDDOK needs its own test, because NULL NOT IN (...) is not true and such postings
    // would survive the delete.
    const int usuniete = exec(
        Db,
        QStringLiteral("DELETE FROM R00032QZ WHERE IDDOK IS NULL OR IDDOK NOT IN (SELECT ID FROM R00006QZ)"));
    tx.commit();
    return usuniete;
}

// ---- 5 ------------------------------------------------------------------------------------

int PoprawRozrZer(db::Database& Db)
{
    db::Transaction tx(Db);
    int zmienione = 0;
    // Column names cannot be bound as parameters, so they are put into the text, and arg()
    // replaces all three occurrences of %1. Each column has its own UPDATE, so the result counts
    // corrected amounts, not items: an item with KWOTA 0.004 and KWOTAWAL -0.003 adds 2. An amount
    // of 0.01 is a real remainder and stays.
    for (const char* pole : {"KWOTA", "KWOTAROZL", "KWOTAWAL", "KWOTAWALROZL"})
        zmienione += exec(Db, QStringLiteral("UPDATE R00020QZ SET %1 = 0 WHERE %1 <> 0 AND ABS(%1) < 0.005")
                                  .arg(QLatin1String(pole)));
    tx.commit();
    return zmienione;
}

// ---- 6 ------------------------------------------------------------------------------------

QString ZagubioneRejBlad(const QString& TypWpisu, const QString& TypRejestru, bool JestRejestr)
{
    // Any entry type other than "Z" is worded as a sale. A missing register is tested first,
    // because without one there is no register type to compare. The last text is for groups in
    // order, which KontrolaZagubioneRej lists along with the faulty ones.
    const bool zakup = TypWpisu == QLatin1String("Z");
    if (!JestRejestr)
        return zakup ? QStringLiteral("Brak rejestru zakupu.") : QStringLiteral("Brak rejestru sprzedaży.");
    if (TypRejestru != TypWpisu)
        return zakup ? QStringLiteral("Wpis do rejestru zakupu z nazwą rejestru sprzedaży.")
                     : QStringLiteral("Wpis do rejestru sprzedaży z nazwą rejestru zakupu.");
    return QStringLiteral("DANE POPRAWNE.");
}

void KontrolaZagubioneRej(db::Database& Db, db::MemTable& Wynik)
{
    prepare(Wynik, [&Wynik] {
        Wynik.addField(QStringLiteral("Blad"), db::FieldType::String, 60);
        Wynik.addField(QStringLiteral("TYP"), db::FieldType::String, 1);
        Wynik.addField(QStringLiteral("TYPREJ"), db::FieldType::String, 1);
        Wynik.addField(QStringLiteral("NAZWA"), db::FieldType::String, 45);
        Wynik.addField(QStringLiteral("ILOSC"), db::FieldType::Integer);
        Wynik.addField(QStringLiteral("ODDATY"), db::FieldType::Date);
        Wynik.addField(QStringLiteral("DODATY"), db::FieldType::Date);
        Wynik.addField(QStringLiteral("IDRODZ"), db::FieldType::Integer);
    });
    // One result row stands for all entries of the same type and register id. The outer join keeps
    // entries whose register does not exist, and R.ID is selected just to recognise them: it is
    // NULL only when no register was found, while NAZWA or TYP could be empty in a register that
    // exists.
    db::Statement st(
        Db.connection(),
        QStringLiteral("SELECT N.TYP, R.TYP, N.IDRODZ, R.NAZWA, R.ID, COUNT(*), MIN(N.DATAVAT), "
                       "MAX(N.DATAVAT) FROM R00030QZ N LEFT JOIN R00019QZ R ON R.ID = N.IDRODZ "
                       "GROUP BY N.TYP, R.TYP, N.IDRODZ, R.NAZWA, R.ID ORDER BY N.TYP, R.NAZWA"));
    while (st.step()) {
        const bool jest = !st.isNull(4);
        Wynik.append();
        Wynik.fieldByName(QStringLiteral("Blad")).setValue(ZagubioneRejBlad(st.text(0), st.text(1), jest));
        Wynik.fieldByName(QStringLiteral("TYP")).setValue(st.text(0));
        Wynik.fieldByName(QStringLiteral("TYPREJ")).setValue(st.text(1));
        Wynik.fieldByName(QStringLiteral("NAZWA")).setValue(jest ? st.text(3) : QStringLiteral("[BRAK]"));
        Wynik.fieldByName(QStringLiteral("ILOSC")).setValue(st.int64(5));
        Wynik.fieldByName(QStringLiteral("ODDATY")).setValue(db::dateTimeFromStorage(st.text(6)).date());
        Wynik.fieldByName(QStringLiteral("DODATY")).setValue(db::dateTimeFromStorage(st.text(7)).date());
        // A group without a register id leaves IDRODZ unset, so that it is not mistaken for a
        // register numbered 0.
        if (!st.isNull(2)) Wynik.fieldByName(QStringLiteral("IDRODZ")).setValue(st.int64(2));
        Wynik.post();
    }
    Wynik.first();
}

// The entry type is part of the condition because purchase and sale entries can point to the same
// register id; only the chosen group moves and the other keeps its register. A StaryId of -1
// stands for entries whose IDRODZ is NULL.
int PrzeniesDoRejestru(db::Database& Db, const QString& Typ, int StaryId, int NowyId)
{
    db::Transaction tx(Db);
    // A group without a register id is moved too: its entries are lost the same way.
    const int przeniesione =
        exec(Db, QStringLiteral("UPDATE R00030QZ SET IDRODZ = ? WHERE TYP = ? AND COALESCE(IDRODZ, -1) = ?"),
             {NowyId, Typ, StaryId});
    tx.commit();
    return przeniesione;
}

// ---- 7 ------------------------------------------------------------------------------------

TSumyDekretow SumyDekretow(db::Database& Db)
{
    // A posting with accounts on both sides is counted in both sums, a one-sided one only in its
    // own. With one posting of 100 on both sides and one of 20 on Wn alone, the sums are 120 and
    // 100.
    TSumyDekretow sumy;
    sumy.Wn = value(Db, QStringLiteral("SELECT SUM(KWOTA) FROM R00032QZ WHERE KONTOWN <> ''")).toDouble();
    sumy.Ma = value(Db, QStringLiteral("SELECT SUM(KWOTA) FROM R00032QZ WHERE KONTOMA <> ''")).toDouble();
    return sumy;
}

// Rounding to two places happens only here, so two sums that differ by a tiny fraction can read
// the same in the message.
QString SumyDekretowTekst(const TSumyDekretow& Sumy)
{
    return QStringLiteral("Kwota zaksięgowana po stronie WN: ") + KwotaKontroli(Sumy.Wn) +
           QStringLiteral("\r\n") + QStringLiteral("Kwota zaksięgowana po stronie MA: ") +
           KwotaKontroli(Sumy.Ma);
}

int NaprawSumyDekretow(db::Database& Db)
{
    db::Transaction tx(Db);
    db::Statement read(Db.connection(),
                       QStringLiteral("SELECT ID, KWOTA, KWOTAWAL, KONTOWN, KONTOMA FROM R00032QZ"));
    db::Statement write(Db.connection(),
                        QStringLiteral("UPDATE R00032QZ SET KWOTA = ?, KWOTAWAL = ?, KONTOWN = ?, "
                                       "KONTOMA = ? WHERE ID = ?"));
    // Turns a blank account into NULL, the form in which the tables keep blank strings.
    const auto account = [](const QString& a) { return a.isEmpty() ? QVariant() : QVariant(a); };
    int zmienione = 0;
    while (read.step()) {
        // Rounded values are cast back to double so that they can be compared exactly with what
        // was read: 12.34 comes back unchanged and is skipped, while 12.344 becomes 12.34 and is
        // written.
        const double kwota = double(round2(read.real(1)));
        const double kwotaWal = double(round2(read.real(2)));
        const QString wn = read.text(3).trimmed(), ma = read.text(4).trimmed();
        // Rows already in order are not written, so the returned count covers only postings that
        // really changed, whether in an amount or in blanks around an account number.
        if (kwota == read.real(1) && kwotaWal == read.real(2) && wn == read.text(3) && ma == read.text(4))
            continue;
        write.bindAll({kwota, kwotaWal, account(wn), account(ma), read.int64(0)});
        write.exec();
        // The statement is prepared once and reused; it has to be reset after each run before new
        // values can be bound.
        write.reset();
        ++zmienione;
    }
    tx.commit();
    return zmienione;
}

// ---- 8 ------------------------------------------------------------------------------------

TKontrolaBilansu KontrolaNiepowBilans(db::Database& Db, int Wersja, const QString& Wariant,
                                      db::MemTable& Wynik)
{
    TKontrolaBilansu k;
    prepare(Wynik, [&Wynik] {
        Wynik.addField(QStringLiteral("ID"), db::FieldType::Integer);
        Wynik.addField(QStringLiteral("NUMER"), db::FieldType::String, 20);
        Wynik.addField(QStringLiteral("NAZWA"), db::FieldType::String, 50);
        db::Field& rodzaj = Wynik.addField(QStringLiteral("RODZAJ"), db::FieldType::String, 1);
        // Changes only the displayed text. The field still stores the single letter, and a letter
        // outside the three known ones is shown as it is.
        rodzaj.onGetText = [](const db::Field& f, QString& text, bool) {
            const QString r = f.asString().toUpper();
            text = r == QLatin1String("R")   ? QStringLiteral("rozrachunkowe")
                   : r == QLatin1String("B") ? QStringLiteral("bilansowe")
                   : r == QLatin1String("W") ? QStringLiteral("wynikowe")
                                             : f.asString();
        };
        Wynik.addField(QStringLiteral("JestWN"), db::FieldType::String, 4);
        Wynik.addField(QStringLiteral("JestMA"), db::FieldType::String, 4);
        Wynik.addField(QStringLiteral("Uzywane"), db::FieldType::String, 3);
    });

    // The account list is indexed directly by account id, so its size follows the largest id and
    // not the number of accounts: with ids 1, 2 and 500 it has 501 elements.
    const int maxId = value(Db, QStringLiteral("SELECT MAX(ID) FROM R00013QZ")).toInt();
    if (maxId <= 0) {
        // In this case Wynik is left open and empty, and Konta is empty too; the caller recognises
        // it by Komunikat.
        k.Komunikat = QStringLiteral("Plan kont jest pusty. Nie można przeprowadzić kontroli.");
        return k;
    }
    auto& konta = k.Konta;
    konta.assign(size_t(maxId) + 1, TPrzypisanieKonta{});
    // Assignments and parent links may name ids outside the plan; those give a null pointer, which
    // the callers skip.
    const auto at = [&konta](qint64 id) -> TPrzypisanieKonta* {
        return id >= 0 && id < qint64(konta.size()) ? &konta[size_t(id)] : nullptr;
    };

    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT 'B', B.IDBILANS, B.IDKONTO, B.TYP FROM R00002QZ B "
                                        "JOIN R00003QZ P ON P.ID = B.IDBILANS WHERE P.WERSJA = ? "
                                        "UNION ALL SELECT 'R', R.IDRW, R.IDKONTO, R.TYP FROM R00023QZ R "
                                        "JOIN R00022QZ P ON P.ID = R.IDRW WHERE P.TYP = ?"));
        st.bindAll({Wersja, Wariant});
        while (st.step()) {
            TPrzypisanieKonta* konto = at(st.int64(2));
            if (!konto) continue;
            // This letter says which table the assignment came from, 'B' for R00002QZ or 'R' for
            // R00023QZ, and PrzypiszWnMa uses it to choose where to insert. It is not the
            // account's own RODZAJ, which travels in Wiersz.
            konto->Rodzaj = st.text(0).at(0);
            const QString strona = st.text(3).toUpper();
            // A position above 0 is the id of a balance sheet or result statement line assigned to
            // the account itself. In the passes below, -1 means the side has nothing and 0 that it
            // is covered only through a parent or a child.
            if (strona == QLatin1String("W")) konto->PozWn = int(st.int64(1));
            if (strona == QLatin1String("M")) konto->PozMa = int(st.int64(1));
        }
    }
    struct Wiersz
    {
        int Id;
        QString Numer, Nazwa, Rodzaj;
    };
    QList<Wiersz> wiersze;
    {
        // Accounts of kind 'P' take no part: they get no result row, and no parent link is read
        // for them. COALESCE keeps accounts whose kind is NULL. The order by number becomes the
        // order of the result rows.
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT ID, IDPARENT, NUMER, NAZWA, RODZAJ FROM R00013QZ "
                                        "WHERE COALESCE(RODZAJ, '') <> 'P' ORDER BY NUMER"));
        while (st.step()) {
            TPrzypisanieKonta* konto = at(st.int64(0));
            if (!konto) continue;
            // An account at the top gets -1, which both passes below treat as having no parent.
            konto->Parent = st.isNull(1) ? -1 : int(st.int64(1));
            konto->Czytane = true;
            wiersze.append({int(st.int64(0)), st.text(2), st.text(3), st.text(4)});
        }
    }
    {
        // Used: a posting on either side, or an opening-balance row.
        QSet<QString> zaksiegowane;
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT KONTOWN FROM R00032QZ WHERE KONTOWN <> '' UNION "
                                        "SELECT KONTOMA FROM R00032QZ WHERE KONTOMA <> ''"));
        while (st.step())
            zaksiegowane.insert(st.text(0));
        // Opening-balance rows are matched by their ID against the account id, whereas postings
        // are matched by account number; hence two sets of different types.
        QSet<qint64> bilansOtw;
        db::Statement bo(Db.connection(), QStringLiteral("SELECT ID FROM R00004QZ"));
        while (bo.step())
            bilansOtw.insert(bo.int64(0));
        // This loop only ever clears the flag, for accounts with neither postings nor an opening
        // balance; the upward and downward passes may set it again. Indexing without at() is in
        // order because wiersze holds only ids that at() has accepted.
        for (const Wiersz& w : wiersze)
            if (!zaksiegowane.contains(w.Numer) && !bilansOtw.contains(w.Id))
                konta[size_t(w.Id)].Uzywane = false;
    }
    // Upward: a parent is used when a child is, and covered on a side when a child is.
    for (int id = maxId; id >= 1; --id) {
        // Ids are walked from the highest down so that an account has gathered from its children
        // before it passes anything to its own parent. In a chain where 5 is the parent of 9 and 9
        // of 12, account 12 reports to 9 first and then 9 to 5. A single pass relies on parents
        // having lower ids than their children.
        const TPrzypisanieKonta& dziecko = konta[size_t(id)];
        TPrzypisanieKonta* rodzic = dziecko.Parent > 0 ? at(dziecko.Parent) : nullptr;
        if (!rodzic) continue;
        if (dziecko.Uzywane) rodzic->Uzywane = true;
        rodzic->MaDzieci = true;
        // The parent gets 0 and not the child's position id, so a position borrowed from a child
        // is never taken for its own. A parent that already has its own position keeps it.
        if (dziecko.PozWn == -1)
            rodzic->WnKomplet = false;
        else if (rodzic->PozWn == -1)
            rodzic->PozWn = 0;
        if (dziecko.PozMa == -1)
            rodzic->MaKomplet = false;
        else if (rodzic->PozMa == -1)
            rodzic->PozMa = 0;
    }
    // Downward: what a parent has, its children inherit.
    for (int id = 1; id <= maxId; ++id) {
        // Here ids rise, so a parent has received everything from above before its children read
        // it. A parent with PozWn 7 gives a child that had -1 the value 0: the child counts as
        // covered without owning position 7.
        TPrzypisanieKonta& dziecko = konta[size_t(id)];
        const TPrzypisanieKonta* rodzic = dziecko.Parent >= 1 ? at(dziecko.Parent) : nullptr;
        if (!rodzic) continue;
        if (rodzic->Uzywane) dziecko.Uzywane = true;
        if (rodzic->PozWn >= 0 && dziecko.PozWn == -1) dziecko.PozWn = 0;
        if (rodzic->PozMa >= 0 && dziecko.PozMa == -1) dziecko.PozMa = 0;
    }
    const auto jest = [](int poz, bool dzieci, bool komplet) { return poz != -1 || (dzieci && komplet); };
    for (const Wiersz& w : wiersze) {
        const TPrzypisanieKonta& konto = konta[size_t(w.Id)];
        const bool wn = jest(konto.PozWn, konto.MaDzieci, konto.WnKomplet);
        const bool ma = jest(konto.PozMa, konto.MaDzieci, konto.MaKomplet);
        // Only accounts lacking at least one side are listed; PrzypiszWnMa relies on this when it
        // picks the side to add.
        if (wn && ma) continue;
        Wynik.append();
        Wynik.fieldByName(QStringLiteral("ID")).setValue(w.Id);
        Wynik.fieldByName(QStringLiteral("NUMER")).setValue(w.Numer);
        Wynik.fieldByName(QStringLiteral("NAZWA")).setValue(w.Nazwa);
        Wynik.fieldByName(QStringLiteral("RODZAJ")).setValue(w.Rodzaj);
        Wynik.fieldByName(QStringLiteral("JestWN"))
            .setValue(wn ? QStringLiteral("jest") : QStringLiteral("brak"));
        Wynik.fieldByName(QStringLiteral("JestMA"))
            .setValue(ma ? QStringLiteral("jest") : QStringLiteral("brak"));
        Wynik.fieldByName(QStringLiteral("Uzywane"))
            .setValue(konto.Uzywane ? QStringLiteral("tak") : QStringLiteral("nie"));
        Wynik.post();
    }
    Wynik.first();
    return k;
}

// Gives an account assigned on one side only the same position on the other side. With Rodzaj 'B',
// PozWn 7 and PozMa -1, a row with IDBILANS 7 and TYP "M" goes into R00002QZ. Wynik and Kontrola
// must come from the same run of KontrolaNiepowBilans. Neither is updated here, so the check has
// to run again before another call, or the same rows would be inserted twice.
int PrzypiszWnMa(db::Database& Db, db::Dataset& Wynik, const TKontrolaBilansu& Kontrola)
{
    int dodane = 0;
    db::Transaction tx(Db);
    const auto dodaj = [&](const TPrzypisanieKonta& konto, int idKonta, const QString& numer, int poz,
                           const char* strona) {
        // The new ids come from counter 1 for R00002QZ and counter 2 for R00023QZ, drawn inside
        // the transaction opened above. When no id can be had, IdCounterFailure leaves this
        // function before the commit.
        if (konto.Rodzaj == u'B')
            exec(Db,
                 QStringLiteral(
                     "INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP, NUMER) VALUES (?, ?, ?, ?, ?)"),
                 {NextStoredNumber(Db, 1), poz, idKonta, QLatin1String(strona), numer});
        else
            exec(
                Db,
                QStringLiteral("INSERT INTO R00023QZ (ID, IDRW, IDKONTO, TYP, KONTO) VALUES (?, ?, ?, ?, ?)"),
                {NextStoredNumber(Db, 2), poz, idKonta, QLatin1String(strona), numer});
        ++dodane;
    };
    for (Wynik.first(); !Wynik.eof(); Wynik.next()) {
        const int id = int(Wynik.fieldByName(QStringLiteral("ID")).asInt());
        if (id < 0 || id >= int(Kontrola.Konta.size())) continue;
        const TPrzypisanieKonta& konto = Kontrola.Konta[size_t(id)];
        const QString numer = Wynik.fieldByName(QStringLiteral("NUMER")).asString();
        // Only a position above 0 is copied, because 0 is no id of a position but merely marks
        // cover from a parent or child. The two conditions exclude each other, so an account gets
        // at most one new row.
        if (konto.PozWn > 0 && konto.PozMa < 1) dodaj(konto, id, numer, konto.PozWn, "M");
        if (konto.PozMa > 0 && konto.PozWn < 1) dodaj(konto, id, numer, konto.PozMa, "W");
    }
    tx.commit();
    return dodane;
}

// ---- 9 ------------------------------------------------------------------------------------

bool CzytajKontaVat(TKontaVat& Konta, QString& Komunikat)
{
    // Cleared first, since the lists are appended to and a second call would otherwise double
    // them. The four settlement accounts are added even when blank, so that the loop at the end
    // can detect the gap; the other three are optional and blank ones are dropped.
    Konta = {};
    for (const char* nazwa : {"VATNALEZ", "VATNALEZNAST", "VATNALICZ", "VATNALICZNAST"})
        Konta.Rozliczen << RokParam(nazwa).trimmed();
    for (const char* nazwa : {"VAT_INNY", "VAT_PALIWO", "VAT_SAMOCHOD"})
        if (const QString konto = RokParam(nazwa).trimmed(); !konto.isEmpty()) Konta.Nieodliczane << konto;
    // Anything but "N" switches this on, including a parameter that is blank.
    Konta.BezOdliczen = RokParam("VATBEZODLICZEN").trimmed() != QLatin1String("N");
    for (const QString& konto : Konta.Rozliczen)
        if (konto.isEmpty()) {
            Komunikat =
                QStringLiteral("Aby kontrola działała poprawnie, muszą być zadeklarowane wszystkie konta "
                               "rozliczeń VAT należnego i naliczonego w opcji \"Parametry programu\", w "
                               "dziale \"Rejestracja VAT\".");
            return false;
        }
    return true;
}

namespace {

// Whether an account is one of the list or a sub-account of one ("201" takes
// "201-1-5"); the answers are kept, since a year has few accounts and many postings.
class KontaVat
{
public:
    explicit KontaVat(const QStringList& konta) : konta_(konta) {}
    bool zawiera(const QString& numer)
    {
        if (numer.isEmpty()) return false;
        // The account list never changes after construction, so a stored answer stays valid.
        // constFind is used so that looking up an unknown number does not insert it with a default
        // answer.
        const auto found = cache_.constFind(numer);
        if (found != cache_.constEnd()) return *found;
        bool jest = false;
        for (const QString& konto : konta_)
            if (numer == konto || MatchesWildcardMask(konto + QStringLiteral("-*"), numer)) {
                jest = true;
                break;
            }
        cache_.insert(numer, jest);
        return jest;
    }

private:
    QStringList konta_;
    QHash<QString, bool> cache_;
};

// The VAT posted per document: KWOTA of each posting with a VAT account on either side.
QHash<qint64, long double> vatZaksiegowany(db::Database& Db, KontaVat& konta, qint64 idDok = -1)
{
    // Documents without any VAT posting are absent from the result, so callers read it with a
    // default of 0. A negative idDok reads the postings of all documents.
    QHash<qint64, long double> sumy;
    db::Statement st(
        Db.connection(),
        idDok < 0 ? QStringLiteral("SELECT IDDOK, KONTOWN, KONTOMA, KWOTA FROM R00032QZ ORDER BY ID")
                  : QStringLiteral("SELECT IDDOK, KONTOWN, KONTOMA, KWOTA FROM R00032QZ WHERE IDDOK = ? "
                                   "ORDER BY ID"));
    if (idDok >= 0) st.bind(1, idDok);
    while (st.step())
        if (konta.zawiera(st.text(1)) || konta.zawiera(st.text(2))) {
            // A new entry starts at 0. A posting with VAT accounts on both sides is added once,
            // and rounding after every addition keeps binary fractions from building up over many
            // postings.
            long double& suma = sumy[st.int64(0)];
            suma = round2(suma + st.real(3));
        }
    return sumy;
}

// The column order is relied on in KontrolaNiezgodVat: columns 0 and 2 are read by number, and
// kPola names all ten in the same order.
const QString kDokumentyVat = QStringLiteral(
    "SELECT D.ID, D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, D.DATADOWODU, D.DATAOPERACJI, D.KODDEKR, "
    "D.KODOPER, D.ZAKS FROM R00006QZ D WHERE COALESCE(D.SAMVAT, '') <> 'T' ORDER BY D.ID");

// Per document a sum over its VAT entries' rate rows, read in one grouped pass
// (a sub-select per document would scan the register once per document).
QHash<qint64, long double> sumyRejestru(db::Database& Db, const char* suma, const char* warunek = "")
{
    // The expression and the extra condition are pasted into the SQL text, so they have to be
    // literals from the code and never user input. Documents without rate rows are missing from
    // the result.
    QHash<qint64, long double> sumy;
    db::Statement st(
        Db.connection(),
        QStringLiteral("SELECT N.IDDOK, SUM(%1) FROM R00030QZ N JOIN R00031QZ P ON P.IDVATREJ = N.ID "
                       "WHERE N.IDDOK IS NOT NULL %2 GROUP BY N.IDDOK")
            .arg(QLatin1String(suma), QLatin1String(warunek)));
    while (st.step())
        sumy.insert(st.int64(0), st.real(1));
    return sumy;
}

} // namespace

void KontrolaNiezgodVat(db::Database& Db, const TKontaVat& Konta, db::MemTable& Wynik,
                        const TKrokKontroli& Krok)
{
    prepare(Wynik, [&Wynik] {
        Wynik.addField(QStringLiteral("ID"), db::FieldType::Integer);
        Wynik.addField(QStringLiteral("SYMBOL"), db::FieldType::String, 3);
        Wynik.addField(QStringLiteral("NUMER"), db::FieldType::String, 30);
        Wynik.addField(QStringLiteral("DATAKS"), db::FieldType::Date);
        Wynik.addField(QStringLiteral("NUMERDOW"), db::FieldType::String, 30);
        Wynik.addField(QStringLiteral("DATADOWODU"), db::FieldType::Date);
        Wynik.addField(QStringLiteral("DATAOPERACJI"), db::FieldType::Date);
        Wynik.addField(QStringLiteral("KODDEKR"), db::FieldType::String, 3);
        Wynik.addField(QStringLiteral("KODOPER"), db::FieldType::String, 8);
        Wynik.addField(QStringLiteral("ZAKS"), db::FieldType::String, 1);
        Wynik.addField(QStringLiteral("SumaVAT"), db::FieldType::Float);
    });

    // VAT-only documents are skipped below, so their sums are never asked for.
    const QHash<qint64, long double> nieodliczone =
        sumyRejestru(Db, "P.KWOTANETTO", "AND N.TYP = 'Z' AND N.RODZAJ = 5");
    const QHash<qint64, long double> sumyVat = sumyRejestru(Db, "P.KWOTAVAT");
    // This check also counts VAT posted to the accounts for non-deductible VAT; CheckDokumentVat
    // looks at the settlement accounts alone.
    QStringList wszystkie = Konta.Rozliczen;
    wszystkie << Konta.Nieodliczane;
    KontaVat konta(wszystkie);
    const QHash<qint64, long double> zaksiegowany = vatZaksiegowany(Db, konta);

    // The condition must match the one in kDokumentyVat, or the total given to Krok would not fit
    // the number of documents walked.
    const int razem =
        value(Db, QStringLiteral("SELECT COUNT(*) FROM R00006QZ WHERE COALESCE(SAMVAT, '') <> 'T'")).toInt();
    db::Statement st(Db.connection(), kDokumentyVat);
    int zrobione = 0;
    while (st.step()) {
        const qint64 id = st.int64(0);
        // Krok is optional and is called before each document with the number already done. When
        // it returns false the loop ends, and the differences found so far stay in Wynik.
        if (Krok && !Krok(zrobione, razem, st.text(2))) break;
        ++zrobione;
        const long double sumaVat = sumyVat.value(id, 0);
        // Normally the postings should equal the register's VAT. With BezOdliczen set, the net
        // amount of purchase entries of kind 5 is expected on these accounts too: 100 net and 23
        // VAT must show 123 posted, and only 23 when the option is off.
        long double oczekiwany = round2(sumaVat);
        if (const auto netto = nieodliczone.constFind(id);
            netto != nieodliczone.constEnd() && Konta.BezOdliczen)
            oczekiwany = round2(*netto + sumaVat);
        // A document with neither register entries nor VAT postings compares 0 with 0 and is not
        // listed.
        if (round2(zaksiegowany.value(id, 0)) == oczekiwany) continue;
        Wynik.append();
        static const char* const kPola[] = {"ID",         "SYMBOL",       "NUMER",   "DATAKS",  "NUMERDOW",
                                            "DATADOWODU", "DATAOPERACJI", "KODDEKR", "KODOPER", "ZAKS"};
        for (int i = 0; i < 10; ++i) {
            db::Field& f = Wynik.fieldByName(QLatin1String(kPola[i]));
            // A NULL column leaves the field of the new row unset instead of storing an empty date
            // or text.
            if (st.isNull(i)) continue;
            if (f.type() == db::FieldType::Date)
                f.setValue(db::dateTimeFromStorage(st.text(i)).date());
            else
                f.setValue(st.value(i));
        }
        // Shows the VAT from the register, without the net amount that may have been added to the
        // expected sum.
        Wynik.fieldByName(QStringLiteral("SumaVAT")).setValue(double(sumaVat));
        Wynik.post();
    }
    Wynik.first();
}

// Checks a single document against the settlement accounts only, with no net amounts added. IdDok
// has to be 0 or more, because vatZaksiegowany takes a negative id as a request for all documents.
// A document with no VAT on either side passes.
bool CheckDokumentVat(db::Database& Db, const TKontaVat& Konta, int IdDok)
{
    KontaVat konta(Konta.Rozliczen);
    const long double zaksiegowany = vatZaksiegowany(Db, konta, IdDok).value(IdDok, 0);
    const long double rejestr =
        value(Db,
              QStringLiteral("SELECT SUM(P.KWOTAVAT) FROM R00030QZ N JOIN R00031QZ P ON "
                             "P.IDVATREJ = N.ID WHERE N.IDDOK = ?"),
              {IdDok})
            .toDouble();
    return round2(zaksiegowany) == round2(rejestr);
}

// ---- 10 -----------------------------------------------------------------------------------

int NaprawaStawek(db::Database& Db)
{
    // Stored dates are text with the year first, so comparing them as strings with kPo2004 gives
    // the order in time.
    const QString poDacie = QStringLiteral("IDVATREJ IN (SELECT ID FROM R00030QZ WHERE DATAVAT >= :DATA)");
    const struct
    {
        // Three old rates merge into one new rate: a row with IDSTAWKI 3, 4 or 5 ends as 104. No
        // new id appears among the old ones, so the order of the updates does not matter and a
        // second run finds nothing more to change.
        int nowa;
        const char* stare;
    } zamiany[] = {{101, "1"}, {102, "2"}, {104, "3, 4, 5"}, {105, "6"}};
    db::Transaction tx(Db);
    int zmienione = 0;
    for (const auto& z : zamiany) {
        db::Statement st(Db.connection(),
                         QStringLiteral("UPDATE R00031QZ SET IDSTAWKI = %1 WHERE IDSTAWKI IN (%2) AND %3")
                             .arg(z.nowa)
                             .arg(QLatin1String(z.stare), poDacie));
        st.bind(QStringLiteral("DATA"), kPo2004);
        zmienione += st.exec();
    }
    // Sale entries from the same day on that have no kind, or kind 0, are given kind 1. They are
    // added to the same count, so the result mixes rate rows and register entries.
    db::Statement rodzaj(Db.connection(),
                         QStringLiteral("UPDATE R00030QZ SET RODZAJ = 1 WHERE (RODZAJ IS NULL OR RODZAJ = 0) "
                                        "AND TYP = 'S' AND DATAVAT >= :DATA"));
    rodzaj.bind(QStringLiteral("DATA"), kPo2004);
    zmienione += rodzaj.exec();
    tx.commit();
    return zmienione;
}

// ---- 12 -----------------------------------------------------------------------------------

TPowiazaniaRozrach NaprawPowiazaniaRozrach(db::Database& Db, const TKrokKontroli& Krok)
{
    TPowiazaniaRozrach wynik;
    QSet<QString> rozrachunkowe;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT NUMER FROM R00013QZ WHERE RODZAJ = 'R'"));
        while (st.step())
            rozrachunkowe.insert(st.text(0));
    }
    struct Dekret
    {
        qint64 id;
        QString wn, ma;
    };
    // All linked postings are read before the first update, so the total for Krok is known from
    // the start and no SELECT on the table is open while it is being changed.
    std::vector<Dekret> dekrety;
    {
        // IDROZR <> 0 is not true for NULL, so postings without a link are left out in either
        // form.
        db::Statement st(
            Db.connection(),
            QStringLiteral("SELECT ID, KONTOWN, KONTOMA FROM R00032QZ WHERE IDROZR <> 0 ORDER BY ID"));
        while (st.step())
            dekrety.push_back({st.int64(0), st.text(1), st.text(2)});
    }
    wynik.Odczytane = int(dekrety.size());
    db::Transaction tx(Db);
    db::Statement clear(Db.connection(), QStringLiteral("UPDATE R00032QZ SET IDROZR = NULL WHERE ID = ?"));
    for (size_t i = 0; i < dekrety.size(); ++i) {
        // Stopping through Krok leaves the loop but still reaches the commit, so links cleared up
        // to then stay cleared. Odczytane keeps the full number read, not the number examined.
        if (Krok && !Krok(int(i), wynik.Odczytane, QString())) break;
        const Dekret& d = dekrety[i];
        // A link is kept when at least one side is an account of kind 'R'. The number has to match
        // exactly; a sub-account counts only if it has that kind itself.
        if (rozrachunkowe.contains(d.wn) || rozrachunkowe.contains(d.ma)) continue;
        clear.bind(1, d.id);
        clear.exec();
        clear.reset();
        ++wynik.Naprawione;
    }
    tx.commit();
    return wynik;
}

QString PowiazaniaRozrachTekst(const TPowiazaniaRozrach& Wynik)
{
    return QStringLiteral("Naprawiono dekretów: %1 z %2").arg(Wynik.Naprawione).arg(Wynik.Odczytane);
}

QString KwotaKontroli(long double Kwota)
{
    // The mask's blanks before the first digit are not wanted in a message.
    return sys::formatFloat(QStringLiteral("### ### ### ### ##0.00"), double(Kwota)).trimmed();
}

std::optional<QString> TypRejestru(db::Database& Db, int Id)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT TYP FROM R00019QZ WHERE ID = ?"));
    st.bind(1, Id);
    // An empty optional means there is no such register, which the caller can tell apart from a
    // register whose type is blank.
    if (!st.step()) return std::nullopt;
    return st.text(0);
}
