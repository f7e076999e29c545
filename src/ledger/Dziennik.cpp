// The journals' queries, sums and carried page sums.
#include "ledger/Dziennik.h"

#include "app/GlobalRoutines.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/CarriedSums.h"

namespace {

// Builds the queries behind the journal lists, their sums and the turnovers of the partial
// journals. Filter values travel as named parameters, while the SQL is put together from fixed
// fragments, with an index choosing the ordering from a list. The period journal and the turnovers
// are prepared and left for the caller to open; the filtered journal takes two steps, a condition
// built together with its parameters and then applied to a query that is opened at once. Page sums
// start from the totals before the period and grow posting by posting.
const QString kRok = QStringLiteral("dbFirmRok");

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The journal query of the year data module, without its order.
const char* const kDziennikSelect =
    "select D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, D.NUMERLICZBA, D.ID, Z.KONTOWN, Z.KONTOMA, "
    "Z.KWOTA, Z.KWOTAWAL, D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, "
    "Z.ID as ID_DEK, Z.IDDOK, Z.KODWAL, C.NAZWA from R00006QZ D, R00032QZ Z "
    "left join R00043QZ C on (C.ID = Z.ID_ZNACZNIKA) where (D.ID = Z.IDDOK)";

// Gives the first field of the first row. No row and a null both become an invalid QVariant, which
// toInt() reads as 0 and toString() as empty text.
QVariant scalar(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    q.setDatabaseName(kRok);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QVariant() : q.field(0).value();
}

} // namespace

// The ORDER BY texts use the aliases D and Z, so a query they are added to must name its tables
// the same way. A position in the list is the SortIndex of PrepareZestDziennik.
const QList<TDziennikSort>& ZestDziennikSorts()
{
    static const QList<TDziennikSort> sorts{
        {S("Numer zaksięgowanej pozycji"), S("Z.IDKS, D.DATAKS, D.SYMBOL, D.NUMERLICZBA, D.ID, Z.ID"),
         S("IDKS"), S("numer zaksięgowanej pozycji")},
        {S("Data księgowania"), S("D.DATAKS, D.NUMER, Z.IDKS, D.SYMBOL, D.NUMERLICZBA, D.ID, Z.ID"),
         S("DATAKS"), S("data księgowania")},
        {S("Symbol dokumentu"), S("D.SYMBOL, D.NUMERLICZBA, D.DATAKS, Z.IDKS"), S("SYMBOL"),
         S("symbol dokumentu")},
        {S("Numer dokumentu"), S("D.NUMER"), S("NUMER"), S("numer dokumentu")},
        {S("Numer dowodu"), S("D.NUMERDOW"), S("NUMERDOW"), S("numer dowodu")},
    };
    return sorts;
}

// The marker ordering needs the alias C, which the select of this journal joins and that of
// PrepareZestDziennik does not; the two lists are therefore not interchangeable.
const QList<TDziennikSort>& DziennikSorts()
{
    static const QList<TDziennikSort> sorts{
        {S("Numer zaksięgowanej pozycji"), S("Z.IDKS, D.DATAKS, D.SYMBOL, D.NUMERLICZBA, D.ID, Z.ID"),
         S("IDKS"), S("numer zaksięgowanej pozycji")},
        {S("Data księgowania"), S("D.DATAKS, Z.IDKS, D.SYMBOL, D.NUMERLICZBA, D.ID, Z.ID"), S("DATAKS"),
         S("data księgowania")},
        {S("Symbol dokumentu"), S("D.SYMBOL, D.NUMERLICZBA, D.DATAKS, Z.IDKS"), S("SYMBOL"),
         S("symbol dokumentu")},
        {S("Numer dokumentu"), S("D.NUMER"), S("NUMER"), S("numer dokumentu")},
        {S("Numer dowodu"), S("D.NUMERDOW"), S("NUMERDOW"), S("numer dowodu")},
        {S("Znacznik"), S("C.NAZWA"), S("NAZWA"), QString()},
    };
    return sorts;
}

QString OpisDziennika(const QString& Symbol)
{
    // An empty symbol stands for the main journal and needs no lookup.
    if (Symbol.isEmpty()) return S("Dziennik Główny");
    db::Query q;
    q.setDatabaseName(kRok);
    q.setSql(QStringLiteral("select NAZWA from R00027QZ where SYMBOL = :SYMBOL"));
    q.paramByName(QStringLiteral("SYMBOL")).setAsString(Symbol);
    q.open();
    return q.isEmpty() ? S("[brak nazwy]") : S("Dziennik ") + q.field(0).asString();
}

bool SymbolIstnieje(const QString& Symbol)
{
    return scalar(QStringLiteral("select count(ID) from R00027QZ where SYMBOL = :SYMBOL"),
                  {{QStringLiteral("SYMBOL"), Symbol}})
               .toInt() > 0;
}

bool DziennikiCzescioweZdefiniowane()
{
    // No journals means false and two or more mean true. A single one counts as partial unless its
    // WSZYSTKIE is T.
    const int rows = scalar(QStringLiteral("select count(ID) from R00027QZ"), {}).toInt();
    if (rows == 0) return false;
    if (rows > 1) return true;
    return scalar(QStringLiteral("select WSZYSTKIE from R00027QZ"), {}).toString() != QLatin1String("T");
}

// Leaves Query closed with its parameters set. Both bounds belong to the period.
void PrepareZestDziennik(db::Query& Query, const QDate& DataSt, const QDate& DataFi, const QString& Symbol,
                         int SortIndex)
{
    Query.close();
    Query.setDatabaseName(kRok);
    QString sql = QStringLiteral(
        "select Z.ID, Z.IDKS, Z.IDDOK, Z.KONTOWN, Z.KONTOMA, Z.KWOTA, Z.KWOTAWAL, Z.KODWAL, Z.OPIS, "
        "D.SYMBOL, D.NUMERLICZBA, D.NUMER, D.NUMERDOW, D.DATAKS, D.DATAOPERACJI, D.DATADOWODU, D.ZAKS "
        "from R00032QZ Z join R00006QZ D on (Z.IDDOK = D.ID) "
        "where (D.DATAKS >= :DATAST) and (D.DATAKS <= :DATAFI)");
    // The parameter exists only when this condition is added, so the test here and the one at the
    // end must stay the same.
    if (!Symbol.isEmpty()) sql += QStringLiteral(" and (D.SYMBOL = :SYMBOL)");
    const QList<TDziennikSort>& sorts = ZestDziennikSorts();
    // An index outside the list leaves the rows without an ordering.
    if (SortIndex >= 0 && SortIndex < sorts.size())
        sql += QStringLiteral(" order by ") + sorts[SortIndex].OrderBy;
    Query.setSql(sql);
    Query.paramByName(QStringLiteral("DATAST")).setAsDate(DataSt);
    Query.paramByName(QStringLiteral("DATAFI")).setAsDate(DataFi);
    if (!Symbol.isEmpty()) Query.paramByName(QStringLiteral("SYMBOL")).setAsString(Symbol);
}

// A posting of 100 with both accounts adds 100 to each sum; with KONTOWN alone it adds 100 to
// SumaWN and nothing to SumaMA. The date test is strict, so postings of DataSt itself are left to
// the period and not counted twice.
void SumyPrzedMiesiacem(const QDate& DataSt, const QString& Symbol, double& SumaWN, double& SumaMA)
{
    db::Query q;
    q.setDatabaseName(kRok);
    QString sql =
        QStringLiteral("select sum(case when coalesce(Z.KONTOWN, '') <> '' then Z.KWOTA else 0 end), "
                       "sum(case when coalesce(Z.KONTOMA, '') <> '' then Z.KWOTA else 0 end) "
                       "from R00032QZ Z join R00006QZ D on (Z.IDDOK = D.ID) where (D.DATAKS < :DATAST)");
    if (!Symbol.isEmpty()) sql += QStringLiteral(" and (D.SYMBOL = :SYMBOL)");
    q.setSql(sql);
    q.paramByName(QStringLiteral("DATAST")).setAsDate(DataSt);
    if (!Symbol.isEmpty()) q.paramByName(QStringLiteral("SYMBOL")).setAsString(Symbol);
    q.open();
    // An aggregate without grouping returns one row even when no posting matches, so there is a
    // row to read.
    SumaWN = q.field(0).asDouble();
    SumaMA = q.field(1).asDouble();
}

// ---- carried page sums

std::shared_ptr<report::CarriedSums> SumyStronDziennika(double BeforeWn, double BeforeMa)
{
    // One sum per side, each starting from its amount before the period, as SumyPrzedMiesiacem
    // computes them.
    auto sums = std::make_shared<report::CarriedSums>(2, report::CarriedSums::kExact);
    sums->setBefore(kSumaWn, BeforeWn);
    sums->setBefore(kSumaMa, BeforeMa);
    return sums;
}

// Follows the rule of SumyPrzedMiesiacem: the amount goes to each side that has an account, so the
// printed sums continue the starting ones.
void DodajZapisDoSum(report::CarriedSums& Sums, const QString& KontoWn, const QString& KontoMa, double Kwota)
{
    if (!KontoMa.isEmpty()) Sums.add(kSumaMa, Kwota);
    if (!KontoWn.isEmpty()) Sums.add(kSumaWn, Kwota);
}

// ---- journal of postings

TDziennikWarunek BuildDziennikWarunek(const TFltDziennik& Filtr, bool Znaczniki)
{
    TDziennikWarunek w;
    QStringList parts;
    // Adds a condition and its value together, so no placeholder is left without a value and no
    // value without a placeholder.
    auto add = [&](const QString& sql, const QString& name, const QVariant& value) {
        parts << sql;
        w.Params.insert(name, value);
    };
    // An invalid date leaves its end of the range open.
    if (!Filtr.WszystkieDaty) {
        if (Filtr.DataOd.isValid()) add(S("(D.DATAKS >= :DATAOD)"), S("DATAOD"), Filtr.DataOd);
        if (Filtr.DataDo.isValid()) add(S("(D.DATAKS <= :DATADO)"), S("DATADO"), Filtr.DataDo);
    }
    // Z selects documents with ZAKS T and N those with ZAKS N; any other value adds no condition.
    if (Filtr.Zaks == u'Z') add(S("(D.ZAKS = :ZAKS)"), S("ZAKS"), S("T"));
    if (Filtr.Zaks == u'N') add(S("(D.ZAKS = :ZAKS)"), S("ZAKS"), S("N"));
    if (!Filtr.Symbol.isEmpty()) add(S("(D.SYMBOL = :SYMBOL)"), S("SYMBOL"), Filtr.Symbol);
    if (!Filtr.Operator.isEmpty()) add(S("(D.KODOPER = :KODOPER)"), S("KODOPER"), Filtr.Operator);
    // In a foreign currency the limits apply to the currency amount: EUR with a lower limit of 100
    // tests Z.KWOTAWAL. With no currency or PLN, in either letter case, Z.KWOTA is tested.
    const bool waluta = !Filtr.Waluta.isEmpty() && Filtr.Waluta.toUpper() != QLatin1String("PLN");
    const QString kwota = waluta ? S("Z.KWOTAWAL") : S("Z.KWOTA");
    if (Filtr.KwotaOdPodana) add(QStringLiteral("(%1 >= :KWOTAOD)").arg(kwota), S("KWOTAOD"), Filtr.KwotaOd);
    if (Filtr.KwotaDoPodana) add(QStringLiteral("(%1 <= :KWOTADO)").arg(kwota), S("KWOTADO"), Filtr.KwotaDo);
    if (!Filtr.Waluta.isEmpty()) add(S("(Z.KODWAL = :KODWAL)"), S("KODWAL"), Filtr.Waluta);
    // These conditions need the joined marker table, so the caller must ask for them. A posting
    // without a marker has null there and drops out once either is set.
    if (Znaczniki) {
        if (Filtr.Znacznik != 0) add(S("(C.ID = :ZNACZNIK)"), S("ZNACZNIK"), Filtr.Znacznik);
        if (Filtr.GrupaZnacznikow != 0) add(S("(C.ID_GRUPY = :GRUPA)"), S("GRUPA"), Filtr.GrupaZnacznikow);
    }
    // An empty filter gives an empty text, which ApplyDziennikWarunek leaves out.
    w.Sql = parts.join(S(" and "));
    return w;
}

// Sets no database name, so Query must already be bound to its database.
void ApplyDziennikWarunek(db::Query& Query, const TDziennikWarunek& Warunek, int SortIndex)
{
    Query.close();
    QString sql = QString::fromUtf8(kDziennikSelect);
    // The base select ends inside its WHERE clause, so the condition is joined with "and".
    if (!Warunek.Sql.isEmpty()) sql += S(" and ") + Warunek.Sql;
    const QList<TDziennikSort>& sorts = DziennikSorts();
    // An index outside the list falls back to date, document and posting, the same order the data
    // module gives this journal.
    sql += S(" order by ") + (SortIndex >= 0 && SortIndex < sorts.size() ? sorts[SortIndex].OrderBy
                                                                         : S("D.DATAKS, Z.IDDOK, Z.ID"));
    Query.setSql(sql);
    for (auto it = Warunek.Params.begin(); it != Warunek.Params.end(); ++it)
        Query.paramByName(it.key()).setValue(it.value());
    // A row per posting: a year's journal is read in chunks by posting, not held whole.
    Query.setRowsOf(S("Z"));
    Query.open();
}

// ---- turnovers of the partial journals

void PrepareObrotyDziennikow(db::Query& Query, const QDate& DataSt, const QDate& DataFi)
{
    Query.close();
    Query.setDatabaseName(kRok);
    // Makes a subquery summing one side per journal symbol; a posting counts only where that side
    // has an account.
    auto side = [](const char* konto, const char* sum) {
        return QStringLiteral(
                   "(select D.SYMBOL, sum(Z.KWOTA) as %2 from R00032QZ Z join R00006QZ D "
                   "on (Z.IDDOK = D.ID) where (coalesce(Z.%1, '') <> '') and (D.DATAKS >= :DATAST) "
                   "and (D.DATAKS <= :DATAFI) group by D.SYMBOL)")
            .arg(QLatin1String(konto), QLatin1String(sum));
    };
    // The inner join lists only journals with a Wn turnover in the period; through the left join a
    // journal without Ma postings stays, with a null SUMAMA.
    Query.setSql(QStringLiteral("select S.SYMBOL, S.NAZWA, W.SUMAWN, M.SUMAMA from R00027QZ S join %1 W "
                                "on (W.SYMBOL = S.SYMBOL) left join %2 M on (M.SYMBOL = S.SYMBOL) "
                                "where (coalesce(S.SYMBOL, '') <> '') order by S.SYMBOL")
                     .arg(side("KONTOWN", "SUMAWN"), side("KONTOMA", "SUMAMA")));
    // Both subqueries use the same two names, so each date is set once for the whole statement.
    Query.paramByName(QStringLiteral("DATAST")).setAsDate(DataSt);
    Query.paramByName(QStringLiteral("DATAFI")).setAsDate(DataFi);
}
