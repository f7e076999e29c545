// The settlements window's data; see RozrachWidok.h.
#include "settlements/RozrachWidok.h"

#include "app/DMServer.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/db/Types.h"
#include "platform/sys/Rounding.h"

#include <QHash>
#include <string_view>

namespace {

// Feeds the settlements table with its row filter and calculated amounts, and totals the result.
// Zastosuj takes a filter, prepares the cache of settled sums and the account list, and attaches
// the callbacks through Podlacz; the table then calls ObliczPola to fill a row and Akceptuj to
// keep or drop it. While the cache is on, settled amounts come from it, otherwise from the stored
// open amounts. Sumuj walks the table and adds up what ObliczPola wrote. DokumentDowodu stands
// apart and looks up a document by number and date.
double round2(long double v)
{
    return double(RoundToDecimals(2, v));
}

// Null means either that the cache is off or that the item is not in it, so callers ask cacheOn
// first. The pointer leads into DM's array and is good only until Zastosuj next clears it.
const TRozliczenieCache* cached(int32_t id)
{
    if (!DM || !DM->bRozliczeniaCache) return nullptr;
    const int i = DM->FindRozliczenie(id);
    return i < 0 ? nullptr : &DM->aRozliczenia[i];
}

bool cacheOn()
{
    return DM && DM->bRozliczeniaCache;
}

} // namespace

// The cache and the account list are prepared before Podlacz, because an active table is
// refiltered there and its callbacks read both.
void TRozrachWidok::Zastosuj(db::Table& Tabela, const TfltRozrach& Flt)
{
    Filtr = Flt;
    if (!Filtr.TrybWalutowy()) Waluta = false;
    if (DM) {
        DM->bRozliczeniaCache = false;
        DM->aRozliczenia.clear();
        if (Filtr.TrybStanu()) DM->BuildRozliczeniaCache(Filtr.DataStanu());
    }
    konta_.clear();
    if (Filtr.WedlugListyKont() && DM) konta_ = KontaFiltru(DM->dbFirmRok, Filtr);
    Podlacz(Tabela);
    Tabela.setFilter(FiltrRozrachTekst(Filtr));
    Tabela.setFiltered(true);
}

void TRozrachWidok::Podlacz(db::Table& Tabela)
{
    // The callbacks hold this object's address, so Odlacz has to run before the object goes if the
    // table lives on.
    Tabela.onCalcFields = [this](db::Dataset& row) { ObliczPola(row); };
    // Every item passes the kinds when all three are chosen: no row needs reading
    // for the filter then, and the table reads only what the grid shows.
    const bool rodzaje = !(Filtr.Rozliczone && Filtr.Nierozliczone && Filtr.Czesciowo);
    if (rodzaje || Filtr.WedlugListyKont())
        Tabela.onFilterRecord = [this](db::Dataset& row, bool& accept) { accept = Akceptuj(row); };
    else
        Tabela.onFilterRecord = nullptr;
    if (Tabela.isActive()) Tabela.refilter();
}

void TRozrachWidok::Odlacz(db::Table& Tabela)
{
    // The callbacks go first, so the refilter below no longer calls into this object.
    Tabela.onFilterRecord = nullptr;
    Tabela.onCalcFields = nullptr;
    if (Tabela.isActive()) {
        Tabela.setFilter(QString());
        Tabela.refilter();
    }
}

TRozrachStan TRozrachWidok::Stan(db::Dataset& Row) const
{
    TRozrachStan s = RozrachStanZ(Row);
    if (cacheOn()) {
        const TRozliczenieCache* c = cached(s.Id);
        // With the cache on, an item missing from it has nothing settled by that day: an amount of
        // 100 stays open in full.
        const TRozliczenieNaDzien sums{s.Id, c ? c->Kwota : 0, c ? c->KwotaWal : 0};
        UstawStan(s, &sums);
    }
    return s;
}

bool TRozrachWidok::Akceptuj(db::Dataset& Row) const
{
    if (Filtr.WedlugListyKont() && !konta_.contains(Row.fieldByName(QStringLiteral("KONTO")).asString()))
        return false;
    const bool wal = TrybWalutowy();
    const double total =
        round2(Row.fieldByName(wal ? QStringLiteral("KWOTAWAL") : QStringLiteral("KWOTA")).asDouble());
    double settled;
    if (cacheOn()) {
        const TRozliczenieCache* c = cached(int32_t(Row.fieldByName(QStringLiteral("ID")).asInt()));
        settled = c ? round2(wal ? c->KwotaWal : c->Kwota) : 0;
    } else {
        const double open =
            Row.fieldByName(wal ? QStringLiteral("KWOTAWALROZL") : QStringLiteral("KWOTAROZL")).asDouble();
        // The stored column holds what is still open, so 100 with 40 open gives 60 settled.
        settled = round2((long double)total - open);
    }
    return PasujeRodzaj(Filtr, total, settled);
}

// Follows the same rule as Stan without the texts and dates, so the two have to be changed
// together, and Akceptuj with them for the settled amount.
void TRozrachWidok::ObliczPola(db::Dataset& Row) const
{
    // Amounts only: the calculated fields run for every row a walk reads, and
    // dates cost a conversion each.
    auto amount = [&Row](const char* name) { return Row.fieldByName(QLatin1String(name)).asDouble(); };
    auto set = [&Row](const char* name, double value) {
        Row.fieldByName(QLatin1String(name)).setAsDouble(value);
    };
    TRozrachStan s;
    s.Id = int32_t(Row.fieldByName(QStringLiteral("ID")).asInt());
    s.Kwota = amount("KWOTA");
    s.KwotaWal = amount("KWOTAWAL");
    if (cacheOn()) {
        const TRozliczenieCache* c = cached(s.Id);
        const TRozliczenieNaDzien sums{s.Id, c ? c->Kwota : 0, c ? c->KwotaWal : 0};
        UstawStan(s, &sums);
    } else {
        const double rozl = amount("KWOTAROZL");
        const double rozlWal = amount("KWOTAWALROZL");
        s.Rozliczono = round2((long double)s.Kwota - rozl);
        s.RozliczonoWal = round2((long double)s.KwotaWal - rozlWal);
        s.Otwarte = round2(rozl);
        s.OtwarteWal = round2(rozlWal);
    }
    set("CALCROZL", s.Rozliczono);
    set("CALCROZLWAL", s.RozliczonoWal);
    // All four are emptied first, since only the pair matching the item's side is filled; an item
    // with any other side keeps them empty.
    for (const char* name : {"CALCNAL", "CALCNALWAL", "CALCZOB", "CALCZOBWAL"})
        Row.fieldByName(QLatin1String(name)).clear();
    const QString strona = Row.fieldByName(QStringLiteral("STRONA")).asString();
    if (strona == QLatin1String("W")) {
        set("CALCNAL", s.Otwarte);
        set("CALCNALWAL", s.OtwarteWal);
    } else if (strona == QLatin1String("M")) {
        set("CALCZOB", s.Otwarte);
        set("CALCZOBWAL", s.OtwarteWal);
    }
}

// Adds up calculated fields, so the table needs ObliczPola attached. An empty Marked takes every
// row the table yields, and Teraz fixes one moment for the whole walk.
TSumyRozrach TRozrachWidok::Sumuj(db::Dataset& Tabela, const std::function<bool(int)>& Marked,
                                  const QDateTime& Teraz)
{
    TSumyRozrach sumy;
    long double nal = 0, zob = 0, nalPo = 0, zobPo = 0;
    const bool wal = TrybWalutowy();
    const QDate today = Teraz.date();
    const QTime now = Teraz.time();
    // The due dates of all items in one statement, read from their stored text:
    // a date field converts each value through the local time zone.
    QHash<int, std::pair<QDate, QTime>> terminy;
    if (DM) {
        db::Statement st(
            DM->dbFirmRok.connection(),
            QStringLiteral("select ID, DATAPLATNOSCI from R00020QZ where DATAPLATNOSCI is not null"));
        while (st.step()) {
            const std::string_view t = st.utf8(1);
            // Reads digits at fixed places without building strings: from 2024-03-15 08:30:00,
            // num(5, 2) gives 3. The bound on t.size() stops it at the end of a short text.
            const auto num = [&t](size_t at, size_t n) {
                int v = 0;
                for (size_t i = at; i < at + n && i < t.size(); ++i)
                    v = v * 10 + (t[i] - '0');
                return v;
            };
            if (t.size() < 10) continue;
            const QDate day(num(0, 4), num(5, 2), num(8, 2));
            const QTime time = t.size() >= 19 ? QTime(num(11, 2), num(14, 2), num(17, 2)) : QTime(0, 0);
            // Day 0 (30-12-1899) is how an unset date was stored.
            if (day.isValid() && day != QDate(1899, 12, 30)) terminy.insert(int(st.int64(0)), {day, time});
        }
    }
    db::KeepPosition keep(Tabela);
    db::ControlsDisabled quiet(Tabela);
    for (Tabela.first(); !Tabela.eof(); Tabela.next()) {
        const int id = Tabela.fieldByName(QStringLiteral("ID")).asInt();
        if (Marked && !Marked(id)) continue;
        const double n =
            Tabela.fieldByName(wal ? QStringLiteral("CALCNALWAL") : QStringLiteral("CALCNAL")).asDouble();
        const double z =
            Tabela.fieldByName(wal ? QStringLiteral("CALCZOBWAL") : QStringLiteral("CALCZOB")).asDouble();
        // Rounded after each addition so that binary remainders do not pile up over many rows.
        nal = RoundToDecimals(2, nal + n);
        zob = RoundToDecimals(2, zob + z);
        // An empty due date counts as overdue; one due today is overdue from midnight
        // on. Compared by parts: a comparison of local date-times converts both.
        bool po = true;
        const auto d = terminy.constFind(id);
        // An item due today at 15:00 is not yet overdue at 14:00 but is at 15:01.
        if (d != terminy.constEnd()) po = today > d->first || (today == d->first && now > d->second);
        if (po) {
            nalPo = RoundToDecimals(2, nalPo + n);
            zobPo = RoundToDecimals(2, zobPo + z);
        }
    }
    sumy.Naleznosci = double(nal);
    sumy.Zobowiazania = double(zob);
    sumy.NaleznosciPo = double(nalPo);
    sumy.ZobowiazaniaPo = double(zobPo);
    return sumy;
}

// When several documents share the number and date, the one with the lowest ID is returned.
std::optional<TDokumentDowodu> DokumentDowodu(db::Database& Rok, const QString& NumerDow,
                                              const QDate& DataDow)
{
    db::Statement st(Rok.connection(),
                     QStringLiteral("select SYMBOL, NUMER, DATAKS, DATAZMIANY, IDENTZMIANY, NAZWASKROCONA "
                                    "from R00006QZ where (NUMERDOW = ?) and (DATADOWODU = ?) order by ID"));
    st.bind(1, NumerDow);
    // An invalid date is bound as NULL, which equals nothing in SQL, so no document is found.
    st.bind(2, DataDow.isValid() ? QVariant(DataDow) : QVariant());
    if (!st.step()) return std::nullopt;
    const auto date = [&st](int c) {
        return st.isNull(c) ? QDate() : db::dateTimeFromStorage(st.text(c)).date();
    };
    return TDokumentDowodu{st.text(0), st.text(1), date(2), date(3), st.text(4), st.text(5)};
}
