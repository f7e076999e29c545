// The VAT-7 list's data; see Vat7Lista.h.
#include "declarations/vat7/Vat7Lista.h"

#include "app/DateUtils.h"
#include "declarations/EDeklaracjeLib.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

namespace vat7 {

namespace {

// Gathers the declarations of one firm from 21 edition tables, works out and checks the next
// period, and deletes the newest one. The array kTabele drives the list, the existence check and
// the deletion: each loops over it and skips tables the database lacks, so a table left out of it
// is invisible to all three. ListaSql fixes the column order that CzytajListe reads by index, and
// NastepnyOkres counts on from the newest row, giving a period that CheckNewDeklaracja can test.
// The e-sending writers work differently: GetPdfTableName picks their single table from the date.
const char* const kD = "D";
// Rows of the oldest tables may carry no kind: they are monthly.
const QString kOkres = QStringLiteral("COALESCE(NULLIF(okres, ''), 'M')");

// Declared in the order a period is deleted from them.
const std::vector<TTabelaListy> kTabele = {
    {"DeklaracjaVat7Dv8", "poz_63", "poz_67", "poz_57", true, true},
    {"DeklaracjeVat7v17Vat7Kv11", "poz_57", "poz_61", "poz_54", false, true},
    {"DeklaracjeVat7v18Vat7Kv12", "P57", "P62", "P54", false, true},
    {"DeklaracjeVat7v20Vat7Kv14", "P57", "P62", "P54", false, true},
    {"F00033QZ", "poz_55", "poz_59", "poz_52", false, true},
    {"F00034QZ", "poz_61", "poz_65", "poz_55", true, true},
    {"F00031QZ", "poz_54", "poz_58", "poz_51", false, false},
    {"F00032QZ", "poz_60", "poz_64", "poz_54", true, false},
    {"F00025QZ", "poz_51", "poz_55", "poz_48", false, false},
    {"F00026QZ", "poz_57", "poz_61", "poz_51", true, false},
    {"F00023QZ", "poz_61", "poz_65", "poz_58", false, false},
    {"F00024QZ", "poz_67", "poz_71", "poz_61", true, false},
    {"F00021QZ", "poz_61", "poz_65", "poz_58", false, false},
    {"F00022QZ", "poz_67", "poz_71", "poz_61", true, false},
    {"F00016QZ", "poz_67", "poz_71", "poz_61", true, false},
    {"F00015QZ", "poz_61", "poz_65", "poz_58", false, false},
    {"F00014QZ", "poz_64", "poz_68", "poz_58", true, false},
    {"F00013QZ", "poz_58", "poz_62", "poz_55", false, false},
    {"F00012QZ", "poz_56", "poz_59", "poz_53", false, false},
    {"F00007QZ", "poz_53", "poz_55", "poz_50", false, false},
    {"F00005QZ", "poz_64", "poz_65", "poz_60", false, false},
};

// A column of the table as the list reads it, or the empty value when the table
// (of an older catalogue, or not yet given its positions) lacks it.
QString kolumna(const db::TableDef& def, const char* name, const char* pusta, bool real = false)
{
    const QString n = QLatin1String(name);
    // The empty value goes into the SELECT as an SQL literal, so it must be valid SQL text such as
    // 0.0, NULL or a quoted empty string.
    if (!def.field(n)) return QLatin1String(pusta);
    // The cast gives an amount the same type in each branch of the union, whatever type the
    // edition's table stored it with.
    return real ? QStringLiteral("CAST(") + n + QStringLiteral(" AS REAL)") : n;
}

// Callers ask this before naming a table in SQL, since a statement on an absent table fails. The
// name is compared without regard to case, as SQLite itself resolves table names.
bool istnieje(db::Database& Firma, const QString& Tabela)
{
    db::Statement st(Firma.connection(),
                     QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bindAll({Tabela});
    return st.step();
}

// Vat7D wins over Kwartalna: a VAT-7D is quarterly too, but is stored under its own kind.
QChar okresZnak(bool Kwartalna, bool Vat7D)
{
    return Vat7D ? QLatin1Char('D') : Kwartalna ? QLatin1Char('K') : QLatin1Char('M');
}

// Whether a row of the kinds exists for the period in any of the tables.
bool jestWiersz(db::Database& Firma, int Rok, int Miesiac, const QStringList& Okresy)
{
    QString sql;
    for (const TTabelaListy& t : kTabele) {
        if (!istnieje(Firma, QLatin1String(t.Tabela))) continue;
        // The separator goes in only once a branch stands before it, so skipped tables leave no
        // stray UNION ALL.
        if (!sql.isEmpty()) sql += QStringLiteral(" UNION ALL ");
        // The kinds are spliced into the text between quotes, not bound, so they must be plain
        // letters such as M, K and D. The named parameters repeat in every branch but are one
        // parameter each in SQLite, which is why a single bind of ROK and of MIES serves the whole
        // union.
        sql += QStringLiteral("SELECT 1 FROM ") + QLatin1String(t.Tabela) +
               QStringLiteral(" WHERE rok_id = :ROK AND miesiac_id = :MIES AND ") + kOkres + QStringLiteral(" IN ('") +
               Okresy.join(QStringLiteral("','")) + QStringLiteral("')");
    }
    // With none of the tables present there is no statement to run, and no row can exist.
    if (sql.isEmpty()) return false;
    db::Statement st(Firma.connection(), sql);
    st.bind(QStringLiteral("ROK"), Rok);
    st.bind(QStringLiteral("MIES"), Miesiac);
    return st.step();
}

int kwartal(int Rok, int Miesiac)
{
    if (Rok == 2004 && Miesiac == 5) return 2;
    // Integer division groups the months by three: July gives (7 - 1) / 3 + 1 = 3.
    return (Miesiac - 1) / 3 + 1;
}

} // namespace

const std::vector<TTabelaListy>& TabeleListy()
{
    return kTabele;
}

// Builds one SELECT per existing table, all with the same columns in the same order, because UNION
// ALL matches columns by position. A column added or moved here must be changed in CzytajListe
// too, which reads by index. Throws db::Error when the database has none of the tables.
QString ListaSql(db::Database& Firma)
{
    QStringList selects;
    int kolejnosc = 0;
    for (const TTabelaListy& t : kTabele) {
        // Counted before the existence test, so a table keeps its rank in the sort order even when
        // others are absent.
        ++kolejnosc;
        const QString tabela = QLatin1String(t.Tabela);
        if (!istnieje(Firma, tabela)) continue;
        const db::TableDef def = Firma.tableDef(tabela);
        QStringList c;
        c << QStringLiteral("rok_id") << QStringLiteral("miesiac_id") << QStringLiteral("okres");
        c << kolumna(def, t.Zwrot, "0.0", true) + QStringLiteral(" AS zwrot");
        c << kolumna(def, t.Przeniesienie, "0.0", true) + QStringLiteral(" AS przeniesienie");
        c << kolumna(def, t.Wplata, "0.0", true) + QStringLiteral(" AS wplata");
        // Only VAT-7D tables are asked for these three columns. The others supply constants under
        // the same names to keep the union's shape.
        if (t.Vat7D) {
            c << kolumna(def, "poz_19z", "0") + QStringLiteral(" AS zatwierdz2");
            c << kolumna(def, "poz_18z", "0.0", true) + QStringLiteral(" AS kwota2");
            c << kolumna(def, "poz_16z", "0.0", true) + QStringLiteral(" AS kwota1");
        } else {
            c << QStringLiteral("0 AS zatwierdz2, 0.0 AS kwota2, 0.0 AS kwota1");
        }
        const bool pdf = t.Pdf;
        // A missing sending date has to be NULL, not an empty string: CzytajListe tests this
        // column with isNull before converting it.
        c << (pdf ? kolumna(def, "datawysylki", "NULL") : QStringLiteral("NULL")) + QStringLiteral(" AS datawysylki");
        for (const char* s : {"wysylajacy", "stan", "refid"})
            c << (pdf ? kolumna(def, s, "''") : QStringLiteral("''")) + QStringLiteral(" AS ") + QLatin1String(s);
        c << (pdf ? kolumna(def, "status", "0") : QStringLiteral("0")) + QStringLiteral(" AS status");
        c << (pdf ? kolumna(def, "status_opis", "''") : QStringLiteral("''")) + QStringLiteral(" AS status_opis");
        // The table name travels with the row so that a reader can tell where it came from. The
        // rank serves only the final ORDER BY and is not read by CzytajListe.
        c << QStringLiteral("'%1' AS tabela, %2 AS kolejnosc").arg(tabela).arg(kolejnosc);
        selects << QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela;
    }
    if (selects.isEmpty()) throw db::Error(QStringLiteral("Brak tabel deklaracji VAT-7 w bazie firmy."));
    // Two kinds of one period keep a fixed order, so the first row is always the same one.
    return selects.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ORDER BY rok_id DESC, miesiac_id DESC, kolejnosc");
}

// Follows the column positions of ListaSql, 0 to 15. A database without any of the tables ends in
// the db::Error thrown there, not in an empty list.
std::vector<TDeklaracjaListy> CzytajListe(db::Database& Firma)
{
    std::vector<TDeklaracjaListy> out;
    db::Statement st(Firma.connection(), ListaSql(Firma));
    while (st.step()) {
        TDeklaracjaListy d;
        d.Rok = int(st.int64(0));
        d.Miesiac = int(st.int64(1));
        const QString okres = st.text(2);
        // ListaSql passes the kind through as stored, so the rule of kOkres, that an empty kind
        // means monthly, is applied again here.
        d.Okres = okres.isEmpty() ? QLatin1Char('M') : okres.at(0);
        d.Zwrot = st.real(3);
        d.Przeniesienie = st.real(4);
        d.Wplata = st.real(5);
        d.Zatwierdz2 = st.int64(6) != 0;
        d.Kwota2 = st.real(7);
        d.Kwota1 = st.real(8);
        if (!st.isNull(9)) d.DataWysylki = db::dateTimeFromStorage(st.text(9));
        d.Wysylajacy = st.text(10);
        d.Stan = st.text(11);
        d.RefId = st.text(12);
        d.Status = int(st.int64(13));
        d.StatusOpis = st.text(14);
        d.Tabela = st.text(15);
        out.push_back(std::move(d));
    }
    return out;
}

QString MiesiacTekst(int Miesiac, const QString& Okres)
{
    if (Okres == QLatin1String("M")) return MonthName(Miesiac);
    if (Okres != QLatin1String("K") && Okres != QLatin1String(kD)) return {};
    // Only the first month of a quarter has a text; any other month gives an empty one. Months 4
    // and 5 both mean the second quarter, as the function is not told the year and so cannot
    // single out 2004.
    switch (Miesiac) {
    case 1:
        return QStringLiteral("I Kwartał");
    case 4:
    case 5:
        return QStringLiteral("II Kwartał");
    case 7:
        return QStringLiteral("III Kwartał");
    case 10:
        return QStringLiteral("IV Kwartał");
    default:
        return {};
    }
}

QString DataWysylkiTekst(const QDateTime& Data)
{
    // The day-zero date (30-12-1899) stands for none as well.
    if (!Data.isValid() || Data.date() <= QDate(1899, 12, 30)) return {};
    return Data.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

QString StatusTekst(int Status)
{
    return Status ? QString::number(Status) : QString();
}

// Kwartalna matters only while the list is empty. Otherwise the kind of the newest row sets the
// step: after a monthly March 2019 even a quarterly request gets April 2019.
TOkresListy NastepnyOkres(const std::optional<TDeklaracjaListy>& Najnowsza, const QDate& StartMonth,
                          const QDate& PoczatekRoku, bool Kwartalna)
{
    TOkresListy o;
    if (!Najnowsza) {
        QDate d = PoczatekRoku;
        // A valid start month also steps in when the fiscal year's first day is invalid.
        if (StartMonth.isValid() && (!d.isValid() || StartMonth > d)) d = StartMonth;
        o.Rok = d.year();
        o.Miesiac = d.month();
        // Integer division moves a month back to its quarter's start: August gives (8 - 1) / 3 * 3
        // + 1 = 7. In 2004 the first quarter ran through April, so months 1 to 4 become 1, and 5
        // and 6 become 5; from July the general rule holds again.
        if (Kwartalna) {
            if (o.Rok == 2004 && o.Miesiac < 7)
                o.Miesiac = o.Miesiac <= 4 ? 1 : 5;
            else
                o.Miesiac = (o.Miesiac - 1) / 3 * 3 + 1;
        }
        return o;
    }
    o.Rok = Najnowsza->Rok;
    o.Miesiac = Najnowsza->Miesiac;
    // Any kind other than K and D steps by one month. The two uneven quarters of 2004 need their
    // own steps, 1 + 4 = 5 and 5 + 2 = 7; after that 7 + 3 = 10 is regular again.
    if (Najnowsza->Okres != QLatin1Char('K') && Najnowsza->Okres != QLatin1Char('D'))
        o.Miesiac += 1;
    else if (o.Rok == 2004 && o.Miesiac == 1)
        o.Miesiac += 4;
    else if (o.Rok == 2004 && o.Miesiac == 5)
        o.Miesiac += 2;
    else
        o.Miesiac += 3;
    // The October quarter gives 10 + 3 = 13, which becomes January of the next year. No step is
    // longer than four months, so one subtraction is enough.
    if (o.Miesiac > 12) {
        o.Miesiac -= 12;
        o.Rok += 1;
    }
    return o;
}

QDate StartMonth(db::Database& Firma)
{
    db::Statement st(Firma.connection(), QStringLiteral("SELECT StartMonth FROM F00004QZ LIMIT 1"));
    // No row and a NULL both come back as an invalid date, and so does the day-zero date below, so
    // callers need to test only isValid.
    if (!st.step() || st.isNull(0)) return {};
    const QDate d = db::dateTimeFromStorage(st.text(0)).date();
    return d > QDate(1899, 12, 30) ? d : QDate();
}

// The tests run from refusal to permission: a wrong quarter start or an existing declaration stops
// at once, then any one of the previous month, the previous quarter or a stored start month is
// enough. Reads only; what it has to say goes into F.
TNowaDeklaracja CheckNewDeklaracja(db::Database& Firma, int Rok, int Miesiac, bool Kwartalna, bool Vat7D,
                                   services::Findings& F)
{
    const bool kwartalna = Kwartalna || Vat7D;
    if (kwartalna) {
        const bool poczatek = Rok == 2004 ? (Miesiac == 1 || Miesiac == 5 || Miesiac == 7 || Miesiac == 10)
                                          : (Miesiac == 1 || Miesiac == 4 || Miesiac == 7 || Miesiac == 10);
        if (!poczatek) {
            F << services::Finding::error(
                QStringLiteral("kwartal"),
                QStringLiteral("Deklaracje kwartalne można wystawiać tylko w miesiącach rozpoczynających kwartał."));
            return TNowaDeklaracja::Odmowa;
        }
    }
    // Only the same kind blocks the period: a monthly row for April does not stop a quarterly one
    // starting in April.
    if (jestWiersz(Firma, Rok, Miesiac, {QString(okresZnak(kwartalna && !Vat7D, Vat7D))})) {
        const QString t = kwartalna ? QStringLiteral("Deklaracja za %1 kwartał %2 już istnieje.")
                                          .arg(kwartal(Rok, Miesiac))
                                          .arg(Rok)
                                    : QStringLiteral("Deklaracja za %1/%2 już istnieje.").arg(Miesiac).arg(Rok);
        F << services::Finding::error(QStringLiteral("istnieje"), t);
        return TNowaDeklaracja::Odmowa;
    }
    // p and y are the month just before the new period, with January going back to December of the
    // year before. A monthly row there is enough, even for a quarterly declaration, which allows a
    // change from monthly to quarterly.
    int p = Miesiac - 1, y = Rok;
    if (p == 0) {
        p = 12;
        y = Rok - 1;
    }
    if (jestWiersz(Firma, y, p, {QStringLiteral("M")})) return TNowaDeklaracja::Mozna;
    // p is the last month of the previous quarter, so its first month lies two earlier: for April
    // p is 3 and q is 1. The short quarter of May and June 2004 needs one step (6 to 5), the
    // four-month one before it three (4 to 1).
    int q = p - 2;
    if (Rok == 2004 && Miesiac == 7) q = p - 1;
    if (Rok == 2004 && Miesiac == 5) q = p - 3;
    // Going below month 1 also lowers the year: a new monthly period in March has p = 2 and q = 0,
    // which becomes December of the year before.
    if (q <= 0) {
        q += 12;
        y -= 1;
    }
    // A VAT-7D quarter counts as the quarter before as much as a VAT-7K one.
    if (jestWiersz(Firma, y, q, {QStringLiteral("K"), QLatin1String(kD)})) return TNowaDeklaracja::Mozna;
    if (StartMonth(Firma).isValid()) return TNowaDeklaracja::Mozna;
    // An info finding, not an error, since the declaration can still go ahead once the start
    // values are given.
    F << services::Finding::info(QStringLiteral("start"), kKoniecznyStart);
    return TNowaDeklaracja::DaneStartowe;
}

// The name is empty for years before 2016, which the e-sending writers take as nothing to write
// to. A quarterly period is expected by its first month. The boundaries match those in RodzajPdf,
// so a change to one belongs in both.
QString GetPdfTableName(int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    if (Rok < 2016) return {};
    if (Vat7D) return Rok == 2016 && Miesiac <= 6 ? QStringLiteral("F00034QZ") : QStringLiteral("DeklaracjaVat7Dv8");
    // The last months of two editions differ by kind. July 2016 is still F00033QZ for a monthly
    // declaration, while the quarter that starts in July 2016 already uses the next table.
    const int k = Kwartalna ? 6 : 7;
    const int m = Kwartalna ? 9 : 10;
    if (Rok == 2016 && Miesiac <= k) return QStringLiteral("F00033QZ");
    if (Rok < 2018 || (Rok == 2018 && Miesiac <= 6)) return QStringLiteral("DeklaracjeVat7v17Vat7Kv11");
    if (Rok < 2019 || (Rok == 2019 && Miesiac <= m)) return QStringLiteral("DeklaracjeVat7v18Vat7Kv12");
    return QStringLiteral("DeklaracjeVat7v20Vat7Kv14");
}

// The conditions run in order of time and a later match overwrites an earlier one; a period that
// matches none gives an empty name. From 2010 to 2015 a VAT-7D must be passed with Kwartalna set
// as well, or no line matches.
QString TabelaDruku(int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    // The first months of the editions that began in 2005 and 2008: a quarterly form changes with
    // the quarter starting in July or October, a monthly one in September or December.
    const int l1 = Kwartalna ? 7 : 9;
    const int l2 = Kwartalna ? 10 : 12;
    const bool kd = Kwartalna && Vat7D;
    QString t;
    if (Rok < 2004 || (Rok == 2004 && Miesiac <= 4)) t = QStringLiteral("F00005QZ");
    if ((Rok == 2005 && Miesiac < l1) || (Rok == 2004 && Miesiac >= 5)) t = QStringLiteral("F00007QZ");
    if ((Rok > 2005 || (Rok == 2005 && Miesiac >= l1)) && (Rok < 2008 || (Rok == 2008 && Miesiac < l2)))
        t = QStringLiteral("F00012QZ");
    if (Rok == 2009 || (Rok == 2008 && Miesiac >= l2 && !Vat7D)) t = QStringLiteral("F00013QZ");
    // For a VAT-7D of 2009 this replaces the name the line above has just set, so the two must
    // stay in this order.
    if (Rok == 2009 && kd) t = QStringLiteral("F00014QZ");
    if (Rok == 2010 && !Vat7D) t = QStringLiteral("F00015QZ");
    if (Rok == 2010 && kd) t = QStringLiteral("F00016QZ");
    if ((Rok == 2011 || Rok == 2012) && !Vat7D) t = QStringLiteral("F00021QZ");
    if ((Rok == 2011 || Rok == 2012) && kd) t = QStringLiteral("F00022QZ");
    if (Rok == 2013 && Miesiac < 4 && !Vat7D) t = QStringLiteral("F00023QZ");
    if (Rok == 2013 && Miesiac < 4 && kd) t = QStringLiteral("F00024QZ");
    const bool v14 = (Rok == 2013 && Miesiac >= 4) || Rok == 2014 || (Rok == 2015 && Miesiac < 7);
    if (v14 && !Vat7D) t = QStringLiteral("F00025QZ");
    if (v14 && kd) t = QStringLiteral("F00026QZ");
    if (Rok == 2015 && Miesiac >= 7 && !Vat7D) t = QStringLiteral("F00031QZ");
    if (Rok == 2015 && Miesiac >= 7 && kd) t = QStringLiteral("F00032QZ");
    if (Rok >= 2016) t = GetPdfTableName(Rok, Miesiac, Kwartalna, Vat7D);
    return t;
}

bool IsFormExpired(int Rok, int Miesiac)
{
    return Rok > 2020 || (Rok == 2020 && Miesiac >= 10);
}

int RodzajPdf(int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    // VAT-7D is settled before the expiry test because its last year is 2016, well before the
    // limit IsFormExpired applies to the other two.
    if (Vat7D) {
        if (Rok > 2016) return 0;
        return Miesiac <= 6 ? 4 : 7;
    }
    if (IsFormExpired(Rok, Miesiac)) return 0;
    if (Kwartalna) {
        if (Rok == 2016 && Miesiac <= 6) return 3;
        if (Rok < 2018 || (Rok == 2018 && Miesiac <= 6)) return 6;
        if (Rok < 2019 || (Rok == 2019 && Miesiac <= 9)) return 23;
        return 29;
    }
    if (Rok == 2016 && Miesiac <= 7) return 2;
    if (Rok < 2018 || (Rok == 2018 && Miesiac <= 6)) return 5;
    if (Rok < 2019 || (Rok == 2019 && Miesiac <= 10)) return 22;
    return 28;
}

// Everything is decided before the first DELETE: the newest period, the reference number, then the
// questions. A refusal or a stopping answer therefore returns with no row touched. The answers
// arrive ready in A, so no dialog is waited for while the transaction is open.
bool DeleteNewest(db::Database& Firma, int Rok, int Miesiac, QChar Okres, services::Findings& F,
                  const services::Answers& A)
{
    // Records the question with its answer in F, and lets the deletion go on only while F does not
    // report a stop.
    const auto ask = [&](services::Finding f) {
        f.answer = A.of(f);
        F << f;
        return !F.stop();
    };
    QStringList tabele;
    for (const TTabelaListy& t : kTabele)
        if (istnieje(Firma, QLatin1String(t.Tabela))) tabele << QLatin1String(t.Tabela);
    try {
        db::Transaction tx(Firma);
        // The newest is read inside the transaction: a period another workstation
        // added meanwhile is not bypassed.
        QString sql;
        for (const QString& t : tabele)
            sql += (sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL ")) +
                   QStringLiteral("SELECT MAX(rok_id * 12 + miesiac_id) FROM ") + t;
        // MAX over an empty table yields one row holding NULL, which is skipped; if all are empty,
        // -1 stays and matches no period.
        qint64 najnowszy = -1;
        {
            db::Statement st(Firma.connection(), sql);
            while (st.step())
                if (!st.isNull(0)) najnowszy = std::max(najnowszy, st.int64(0));
        }
        // Year times 12 plus month grows by one from month to month, also over the new year:
        // December 2019 is 24240 and January 2020 is 24241. The maximum spans all kinds, so the
        // second test makes sure that a row of the requested kind exists in that period.
        if (najnowszy != qint64(Rok) * 12 + Miesiac || !jestWiersz(Firma, Rok, Miesiac, {QString(Okres)})) {
            F << services::Finding::error(QStringLiteral("najnowsza"), kTylkoNajnowsza);
            return false;
        }
        // The reference number of a declaration already sent.
        QString refId;
        for (const TTabelaListy& t : kTabele) {
            if (!t.Pdf || !tabele.contains(QLatin1String(t.Tabela))) continue;
            // A table of an older catalogue may lack this column, and naming it in the SELECT
            // would then fail.
            if (!Firma.tableDef(QLatin1String(t.Tabela)).field(QStringLiteral("refid"))) continue;
            db::Statement st(Firma.connection(),
                             QStringLiteral("SELECT refid FROM ") + QLatin1String(t.Tabela) +
                                 QStringLiteral(" WHERE rok_id = ? AND miesiac_id = ? AND ") + kOkres + QStringLiteral(" = ?"));
            st.bindAll({Rok, Miesiac, QString(Okres)});
            if (st.step() && !st.text(0).isEmpty()) refId = st.text(0);
        }
        if (!ask(services::Finding::question(
                QStringLiteral("usun"),
                QStringLiteral("Czy na pewno usunąć deklarację za %1 %2 ?").arg(Miesiac).arg(Rok))))
            return false;
        if (!refId.isEmpty()) {
            services::Finding f = services::Finding::question(
                QStringLiteral("wyslana"),
                QStringLiteral("Deklaracja została wysłana i otrzymała numer referencyjny %1.\r\n"
                               "Czy mimo to usunąć deklarację?")
                    .arg(refId));
            // Deleting a declaration that already has a reference number is the graver step, so
            // here the preset answer is No.
            f.defaultAnswer = services::Answer::No;
            if (!ask(f)) return false;
        }
        // Goes through every existing table and does not work out one from the date, so a period
        // stored in more than one table disappears from all of them. Rows with an empty kind go as
        // monthly, through kOkres.
        for (const QString& t : tabele) {
            db::Statement st(Firma.connection(), QStringLiteral("DELETE FROM ") + t +
                                                     QStringLiteral(" WHERE rok_id = ? AND miesiac_id = ? AND ") + kOkres + QStringLiteral(" = ?"));
            st.bindAll({Rok, Miesiac, QString(Okres)});
            st.exec();
        }
        tx.commit();
    } catch (const db::Error& e) {
        F << services::Finding::error(QStringLiteral("zapis"), e.message(), services::MessageIcon::Error);
        return false;
    }
    return true;
}

namespace {

// Set must hold one question mark per entry of Values, in the same order, because the year and
// month are bound right after them. The result is false only for an empty table name; true does
// not mean that a row matched, and a database error reaches the caller as an exception.
bool update(db::Database& Firma, const QString& Tabela, const QString& Set, const QVariantList& Values, int Rok,
            int Miesiac)
{
    if (Tabela.isEmpty()) return false;
    db::Statement st(Firma.connection(), QStringLiteral("UPDATE ") + Tabela + QStringLiteral(" SET ") + Set +
                                             QStringLiteral(" WHERE rok_id = ? AND miesiac_id = ?"));
    QVariantList v = Values;
    v << Rok << Miesiac;
    st.bindAll(v);
    db::Transaction tx(Firma);
    st.exec();
    tx.commit();
    return true;
}

} // namespace

// Empty texts and an invalid date are written as NULL, which is how ResetDaneWysylki clears the
// columns. The sender is cut to its first 9 characters.
bool StoreDaneWysylki(db::Database& Firma, const QString& Wysylajacy, const QString& RefId,
                      const QDateTime& Data, int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    const QVariant data = Data.isValid() ? QVariant(db::dateTimeToStorage(Data)) : QVariant();
    return update(Firma, GetPdfTableName(Rok, Miesiac, Kwartalna, Vat7D),
                  QStringLiteral("datawysylki = ?, refid = ?, wysylajacy = ?"),
                  {data, RefId.isEmpty() ? QVariant() : QVariant(RefId),
                   Wysylajacy.isEmpty() ? QVariant() : QVariant(Wysylajacy.left(9))},
                  Rok, Miesiac);
}

// A Status without a value is stored as NULL, which keeps it apart from a real 0. The state is cut
// to 50 characters and the description to 200.
bool StoreStatus(db::Database& Firma, std::optional<int> Status, const QString& Opis, const QString& Stan,
                 int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    return update(Firma, GetPdfTableName(Rok, Miesiac, Kwartalna, Vat7D),
                  QStringLiteral("stan = ?, status = ?, status_opis = ?"),
                  {Stan.isEmpty() ? QVariant() : QVariant(Stan.left(50)), Status ? QVariant(*Status) : QVariant(),
                   Opis.isEmpty() ? QVariant() : QVariant(Opis.left(200))},
                  Rok, Miesiac);
}

bool ResetDaneWysylki(db::Database& Firma, int Rok, int Miesiac, bool Kwartalna, bool Vat7D)
{
    // Tested first so that no transaction is opened for nothing. An empty name is also the one
    // case in which the two stores return false, so their results need no check below.
    if (GetPdfTableName(Rok, Miesiac, Kwartalna, Vat7D).isEmpty()) return false;
    // Holds both updates together, so the sending data is not cleared without the state changing
    // too. Each store opens a transaction of its own inside this one, so db::Transaction has to
    // allow nesting.
    db::Transaction tx(Firma);
    StoreDaneWysylki(Firma, QString(), QString(), QDateTime(), Rok, Miesiac, Kwartalna, Vat7D);
    StoreStatus(Firma, std::nullopt, QString(), StanEDeklaracji::Niewyslana, Rok, Miesiac, Kwartalna, Vat7D);
    tx.commit();
    return true;
}

} // namespace vat7
