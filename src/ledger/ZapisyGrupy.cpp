// The group and series queries, filters and balances.
#include "ledger/ZapisyGrupy.h"

#include "app/TextUtils.h"
#include "app/WildcardMask.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace {

// Selects the postings, opening balance and accounts of an account set given by mask, group or
// number range. The Prepare functions only write the SQL and bind its values; opening the query
// and walking its rows is left to the caller. For a group window the rows come from
// PrepareZapisyGrupy and are then tested one by one against the mask and the list from KontaGrupy,
// which must stay sorted. For a series one query holds every posting, and ZapisKontaSerii picks
// those of the current account.
const QString kRok = QStringLiteral("dbFirmRok");
constexpr int kNumerSize = 20; // R00013QZ.NUMER

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// A malformed mask matches no account, so a row filter calling this gets false instead of an
// exception in the middle of a walk.
bool matches(const QString& mask, const QString& konto)
{
    try {
        return MatchesWildcardMask(mask, konto);
    } catch (const InvalidMask&) {
        return false;
    }
}

// The text ends inside an open where clause, so callers can append " and (...)" conditions and
// then kZapisyOrder. Each user of it must bind DATADO.
const char* const kZapisySelect =
    "select Z.ID, D.SYMBOL, D.NUMER, D.DATAKS, D.NUMERDOW, Z.KWOTA, Z.KWOTAWAL, Z.KONTOWN, Z.KONTOMA, "
    "D.DATAOPERACJI, D.DATADOWODU, Z.OPIS, D.KODDEKR, D.ZAKS, Z.IDKS, Z.IDDOK, "
    "substr(D.DATAKS, 1, 10) as DZIENKS from R00032QZ Z join R00006QZ D on (Z.IDDOK = D.ID) where (D.DATAKS "
    "<= :DATADO)";
// The document id comes before the posting id, so postings of one document stay together even when
// date, symbol and number tie.
const char* const kZapisyOrder = " order by D.DATAKS, D.SYMBOL, D.NUMER, Z.IDDOK, Z.ID";

} // namespace

QString RozszerzMaskeKont(const QString& Maska)
{
    if (Maska.isEmpty() || Maska.contains(u'*') || Maska.contains(u'?')) return Maska;
    db::Query q;
    q.setDatabaseName(kRok);
    // Only direct children are counted, which is enough to know that a family exists. A leaf or an
    // unknown number gives 0 and the mask stays exact. The aggregate returns a row in every case,
    // so field 0 is read without an emptiness test.
    q.setSql(QStringLiteral("select count(C.ID) from R00013QZ K join R00013QZ C on (C.IDPARENT = K.ID) "
                            "where K.NUMER = :NUMER"));
    q.paramByName(QStringLiteral("NUMER")).setAsString(Maska);
    q.open();
    return q.field(0).asInt() > 0 ? Maska + S("-*") : Maska;
}

QStringList KontaGrupy(int GrupaId)
{
    QStringList out;
    if (GrupaId == 0) return out;
    db::Query q;
    q.setDatabaseName(kRok);
    // The join drops group numbers that the chart does not hold, and distinct keeps a repeated
    // number once.
    q.setSql(QStringLiteral("select distinct G.NUMER from R00010QZ G join R00013QZ K on (K.NUMER = G.NUMER) "
                            "where G.IDGW = :IDGW"));
    q.paramByName(QStringLiteral("IDGW")).setAsInt(GrupaId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        out << q.field(0).asString();
    // Sorted here and not by the database, because std::binary_search needs the order of QString's
    // own comparison, which a database collation may not follow.
    std::sort(out.begin(), out.end());
    return out;
}

void PrepareZapisyGrupy(db::Query& Query, const TZapisyGrupyArgs& Args)
{
    Query.close();
    Query.setDatabaseName(kRok);
    QString sql = QString::fromUtf8(kZapisySelect);
    // The same tests guard the SQL text and the binding below: a condition added to one must be
    // added to the other, or a parameter is left unbound or has no placeholder.
    const bool waluta = Args.Waluta != QLatin1String("PLN");
    if (waluta) sql += S(" and (Z.KODWAL = :KODWAL)");
    if (!Args.Maska.isEmpty()) sql += S(" and ((Z.KONTOWN like :MASKA) or (Z.KONTOMA like :MASKA))");
    if (Args.TylkoZaks) sql += S(" and (D.ZAKS = 'T')");
    // Mask and group are joined by "and", but each may be met by a different side. With mask
    // "201-*" and a group holding "700", a posting with Wn 201-1 and Ma 700 passes.
    if (Args.GrupaId != 0)
        sql += S(" and ((Z.KONTOWN in (select NUMER from R00010QZ where IDGW = :IDGW)) "
                 "or (Z.KONTOMA in (select NUMER from R00010QZ where IDGW = :IDGW)))");
    Query.setSql(sql + QString::fromUtf8(kZapisyOrder));
    Query.paramByName(QStringLiteral("DATADO")).setAsDate(Args.DataDo);
    if (waluta) Query.paramByName(QStringLiteral("KODWAL")).setAsString(Args.Waluta);
    if (!Args.Maska.isEmpty())
        Query.paramByName(QStringLiteral("MASKA")).setAsString(SqlWildcards(Args.Maska));
    if (Args.GrupaId != 0) Query.paramByName(QStringLiteral("IDGW")).setAsInt(Args.GrupaId);
}

TBilansOtwarcia ReadBilansOtwarciaGrupy(const TZapisyGrupyArgs& Args, bool Approved)
{
    TBilansOtwarcia bo;
    if (!Approved) return bo;
    db::Query q;
    q.setDatabaseName(kRok);
    const bool waluta = Args.Waluta != QLatin1String("PLN");
    // The currency is tested on the account's WALUTA here, while the postings query tests KODWAL
    // of the posting.
    q.setSql(S("select sum(B.SALDOWN), sum(B.SALDOMA), sum(B.SALDOWALWN), sum(B.SALDOWALMA) "
               "from R00004QZ B join R00013QZ K on (K.ID = B.ID) where (K.NUMER like :MASKA)") +
             (waluta ? S(" and (K.WALUTA = :WALUTA)") : QString()));
    q.paramByName(QStringLiteral("MASKA")).setAsString(SqlWildcards(Args.Maska));
    if (waluta) q.paramByName(QStringLiteral("WALUTA")).setAsString(Args.Waluta);
    q.open();
    // Nets the totals of the whole set, not account by account: 300 Wn against 500 Ma gives Wn 0
    // and Ma 200. At most one side of a pair is above zero.
    auto net = [](double wn, double ma, double& outWn, double& outMa) {
        outWn = std::max(wn - ma, 0.0);
        outMa = std::max(ma - wn, 0.0);
    };
    net(q.field(0).asDouble(), q.field(1).asDouble(), bo.Wn, bo.Ma);
    net(q.field(2).asDouble(), q.field(3).asDouble(), bo.WalWn, bo.WalMa);
    return bo;
}

bool KontoWZbiorze(const QString& Konto, const QString& Maska, const QStringList& KontaGrupy)
{
    // Either test is enough here. An account that matches the mask but is not in a non-empty group
    // list gives true, while StronaGrupyPasses gives false for it.
    if (!Maska.isEmpty() && matches(Maska, Konto)) return true;
    return !KontaGrupy.isEmpty() && std::binary_search(KontaGrupy.begin(), KontaGrupy.end(), Konto);
}

bool StronaGrupyPasses(QChar Strona, const QString& Maska, const QStringList& KontaGrupy,
                       const db::Dataset& Postings)
{
    if (Strona != u'W' && Strona != u'M') return true;
    const QString konto =
        Postings.fieldByName(Strona == u'W' ? QStringLiteral("KONTOWN") : QStringLiteral("KONTOMA"))
            .asString();
    // With a group the group decides, also when there is a mask.
    if (!KontaGrupy.isEmpty()) return std::binary_search(KontaGrupy.begin(), KontaGrupy.end(), konto);
    // An empty group list counts as no group, so the mask decides; with no mask either, no row
    // passes.
    return !Maska.isEmpty() && matches(Maska, konto);
}

void PrepareKontaSerii(db::Query& Query, const TZapisySeriaArgs& Args)
{
    Query.close();
    Query.setDatabaseName(kRok);
    QString sql = S("select K.* from R00013QZ K");
    QStringList where;
    if (Args.GrupaId != 0) {
        sql += S(" join R00010QZ G on (G.NUMER = K.NUMER)");
        where << S("(G.IDGW = :IDGW)");
    }
    // The bounds compare text, not numeric values: in plain text order an upper bound of "201"
    // leaves out "201-1", which sorts after it.
    if (!Args.KontoOd.isEmpty()) where << S("(K.NUMER >= :KONTOOD)");
    if (!Args.KontoDo.isEmpty()) where << S("(K.NUMER <= :KONTODO)");
    if (Args.Rodzaj == u'S') where << S("(K.IDPARENT = -1)");
    // A leaf is an account that no row names as its parent. The null test is needed because "not
    // in" over a list containing a null is never true, which would empty the result.
    if (Args.Rodzaj == u'A')
        where << S("(K.ID not in (select IDPARENT from R00013QZ where IDPARENT is not null))");
    if (!where.isEmpty()) sql += S(" where ") + where.join(S(" and "));
    Query.setSql(sql + S(" order by K.NUMER"));
    if (Args.GrupaId != 0) Query.paramByName(QStringLiteral("IDGW")).setAsInt(Args.GrupaId);
    if (!Args.KontoOd.isEmpty()) Query.paramByName(QStringLiteral("KONTOOD")).setAsString(Args.KontoOd);
    if (!Args.KontoDo.isEmpty()) Query.paramByName(QStringLiteral("KONTODO")).setAsString(Args.KontoDo);
}

void PrepareZapisySerii(db::Query& Query, const QDate& DataDo, bool TylkoZaks)
{
    Query.close();
    Query.setDatabaseName(kRok);
    // The excluded ZAKS value is bound, so one statement serves both modes. Without coalesce a
    // null ZAKS would make the comparison null and drop the row.
    Query.setSql(QString::fromUtf8(kZapisySelect) + S(" and (coalesce(D.ZAKS, '') <> :ZAKS)") +
                 QString::fromUtf8(kZapisyOrder));
    Query.paramByName(QStringLiteral("DATADO")).setAsDate(DataDo);
    Query.paramByName(QStringLiteral("ZAKS")).setAsString(TylkoZaks ? S("N") : S("X"));
}

bool ZapisKontaSerii(const QString& Konto, const db::Dataset& Postings)
{
    const QString wn = Postings.fieldByName(QStringLiteral("KONTOWN")).asString();
    const QString ma = Postings.fieldByName(QStringLiteral("KONTOMA")).asString();
    // A sub-account needs at least "-" and one more character. With a limit of 20, a number of 18
    // characters still has room for "-1", and one of 19 does not.
    if (Konto.size() > kNumerSize - 2) return wn == Konto || ma == Konto;
    return KontoWRodzinie(wn, Konto) || KontoWRodzinie(ma, Konto);
}
