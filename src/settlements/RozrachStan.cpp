// Settled and open amounts of settlement items, as stored or as of a day.
#include "settlements/RozrachStan.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

#include <QHash>
#include <algorithm>

namespace {

double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

// Day 0 (30-12-1899) is how an unset date was stored.
QDate dateOrNone(const QDate& d)
{
    return d.isValid() && d != QDate(1899, 12, 30) ? d : QDate();
}

QDate storedDate(const db::Statement& st, int column)
{
    if (st.isNull(column)) return QDate();
    return dateOrNone(db::dateTimeFromStorage(st.text(column)).date());
}

// The allocations of each item whose partner is booked on or before the day
// (?1), summed per item; joined to the items booked by then. One statement:
// allocations are summed before the join, each reaching its partner by key.
const char* const kSettledSums = "select %1, coalesce(S.KWOTA, 0), coalesce(S.KWOTAWAL, 0) "
                                 "from R00020QZ R left join ("
                                 "  select A.IDR, sum(A.KWOTA) as KWOTA, sum(A.KWOTAWAL) as KWOTAWAL from ("
                                 "    select P.IDWN as IDR, P.KWOTA, P.KWOTAWAL from R00021QZ P"
                                 "      join R00020QZ M on (M.ID = P.IDMA) where M.DATAKS <= ?1"
                                 "    union all"
                                 "    select P.IDMA as IDR, P.KWOTA, P.KWOTAWAL from R00021QZ P"
                                 "      join R00020QZ W on (W.ID = P.IDWN) where W.DATAKS <= ?1"
                                 "  ) A group by A.IDR"
                                 ") S on (S.IDR = R.ID) "
                                 "where %2 order by R.ID";

const char* const kItemColumns =
    "R.ID, R.CZYBO, R.STRONA, R.KONTO, R.NUMERDOW, R.OPIS, R.DATADOW, R.DATAKS, R.DATAPLATNOSCI, R.IDPRZEL, "
    "R.KWOTA, R.KWOTAWAL, R.KWOTAROZL, R.KWOTAWALROZL";

} // namespace

bool TRozrachStan::Przeterminowany(const QDate& Dzien) const
{
    return (KwotaRozl != 0 || KwotaWalRozl != 0) && (!DataPlatnosci.isValid() || Dzien > DataPlatnosci);
}

QVector<TRozliczenieNaDzien> RozliczeniaNaDzien(db::Database& Db, const QDate& Dzien)
{
    QVector<TRozliczenieNaDzien> out;
    db::Statement st(
        Db.connection(),
        QString::fromLatin1(kSettledSums).arg(QStringLiteral("R.ID"), QStringLiteral("R.DATAKS <= ?1")));
    st.bind(1, Dzien);
    while (st.step())
        out.append({int32_t(st.int64(0)), round2(st.real(1)), round2(st.real(2))});
    return out;
}

TRozrachStan RozrachStanZ(db::Dataset& Row)
{
    auto text = [&](const char* f) { return Row.fieldByName(QLatin1String(f)).asString(); };
    auto amount = [&](const char* f) { return Row.fieldByName(QLatin1String(f)).asDouble(); };
    auto date = [&](const char* f) {
        const db::Field& fld = Row.fieldByName(QLatin1String(f));
        return fld.isNull() ? QDate() : dateOrNone(fld.asDate());
    };
    TRozrachStan s;
    s.Id = Row.fieldByName(QStringLiteral("ID")).asInt();
    s.CzyBo = text("CZYBO");
    s.Strona = text("STRONA");
    s.Konto = text("KONTO");
    s.NumerDow = text("NUMERDOW");
    s.Opis = text("OPIS");
    s.DataDow = date("DATADOW");
    s.DataKs = date("DATAKS");
    s.DataPlatnosci = date("DATAPLATNOSCI");
    s.IdPrzel = Row.fieldByName(QStringLiteral("IDPRZEL")).asInt();
    s.Kwota = amount("KWOTA");
    s.KwotaWal = amount("KWOTAWAL");
    s.KwotaRozl = amount("KWOTAROZL");
    s.KwotaWalRozl = amount("KWOTAWALROZL");
    // As stored until the caller gives the sums of a day.
    s.Rozliczono = round2((long double)s.Kwota - s.KwotaRozl);
    s.RozliczonoWal = round2((long double)s.KwotaWal - s.KwotaWalRozl);
    s.Otwarte = round2(s.KwotaRozl);
    s.OtwarteWal = round2(s.KwotaWalRozl);
    return s;
}

void UstawStan(TRozrachStan& Stan, const TRozliczenieNaDzien* Settled)
{
    Stan.Rozliczono = Settled ? round2(Settled->Kwota) : 0;
    Stan.RozliczonoWal = Settled ? round2(Settled->KwotaWal) : 0;
    Stan.Otwarte = round2((long double)Stan.Kwota - Stan.Rozliczono);
    Stan.OtwarteWal = round2((long double)Stan.KwotaWal - Stan.RozliczonoWal);
}

QVector<TRozrachStan> WczytajStany(db::Database& Db, const QList<int>& Ids, const QDate& Dzien)
{
    // Without a day every allocation counts: the partner's date is bounded by a
    // day no item reaches.
    const QDate day = Dzien.isValid() ? Dzien : QDate(9999, 12, 31);
    // Named items are read whatever their booking day (one booked after the day
    // shows nothing settled); all items are those booked by the day.
    QString where = Dzien.isValid() && Ids.isEmpty() ? QStringLiteral("R.DATAKS <= ?1") : QStringLiteral("1");
    QVariantList binds{day};
    if (!Ids.isEmpty()) {
        QStringList marks;
        for (int id : Ids) {
            marks << QStringLiteral("?");
            binds << id;
        }
        // Lists longer than the engine's parameter limit are read whole and picked below.
        if (Ids.size() < 30000)
            where += QStringLiteral(" and R.ID in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        else
            binds = {day};
    }
    QVector<TRozrachStan> rows;
    db::Statement st(Db.connection(),
                     QString::fromLatin1(kSettledSums).arg(QLatin1String(kItemColumns), where));
    st.bindAll(binds);
    while (st.step()) {
        TRozrachStan s;
        s.Id = int32_t(st.int64(0));
        s.CzyBo = st.text(1);
        s.Strona = st.text(2);
        s.Konto = st.text(3);
        s.NumerDow = st.text(4);
        s.Opis = st.text(5);
        s.DataDow = storedDate(st, 6);
        s.DataKs = storedDate(st, 7);
        s.DataPlatnosci = storedDate(st, 8);
        s.IdPrzel = int32_t(st.int64(9));
        s.Kwota = st.real(10);
        s.KwotaWal = st.real(11);
        s.KwotaRozl = st.real(12);
        s.KwotaWalRozl = st.real(13);
        if (Dzien.isValid()) {
            const TRozliczenieNaDzien sums{s.Id, st.real(14), st.real(15)};
            UstawStan(s, s.DataKs.isValid() && s.DataKs <= Dzien ? &sums : nullptr);
        } else {
            s.Rozliczono = round2((long double)s.Kwota - s.KwotaRozl);
            s.RozliczonoWal = round2((long double)s.KwotaWal - s.KwotaWalRozl);
            s.Otwarte = round2(s.KwotaRozl);
            s.OtwarteWal = round2(s.KwotaWalRozl);
        }
        rows.append(std::move(s));
    }
    if (Ids.isEmpty()) return rows;
    // In the order of Ids.
    QHash<int, int> at;
    for (int i = 0; i < rows.size(); ++i)
        at.insert(rows[i].Id, i);
    QVector<TRozrachStan> ordered;
    ordered.reserve(Ids.size());
    for (int id : Ids) {
        const auto it = at.constFind(id);
        if (it != at.constEnd()) ordered.append(rows[*it]);
    }
    return ordered;
}
