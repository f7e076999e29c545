// Speed of the settlements window's data on a generated fiscal year: 200 000
// settlement items on 500 settlement accounts and 300 000 allocations between
// them, booked over the year. Measured, each against a raw SQLite read of the
// same rows with the same grouping (every item with the settled sums of its
// allocations whose partner is booked by the day) in the same run:
//   - the window opened on all items as of a day: the settled-amount cache
//     built, the items table filtered to the day, counted, walked to its last
//     row with the calculated fields, and the sums of the shown items;
//   - the same with the kinds narrowed to unsettled and partly settled items,
//     so that the record filter tests every item against the cache.
//   - ageing all receivables as of the year's end (ComputeWiekowanie, accounts
//     only), against one grouped statement that sums the five brackets per
//     account in SQL; the bracket totals of both are printed to show they agree.
// The table reads its rows in chunks and the cache holds three numbers per
// item, so the peak memory of the process is printed too.
//
//   build/bench/settlements_bench [google benchmark flags]
//   SETTLEMENTS_ITEMS=20000 build/bench/settlements_bench   (a smaller year)
#include "LedgerBenchYear.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/ZoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "settlements/RozrachWidok.h"
#include "settlements/Wiekowanie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The firm number fixes the folder through FirmFolder, both where the year is generated and where
// main opens it again, so both places must use this constant.
constexpr int kFirm = 1;
constexpr int kRounds = 3;
// The default holds unless main replaces it, which has to happen before generate runs, because the
// generator sizes its arrays and the number of allocations from it.
int g_items = 200000;
const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 12, 31);
// Booking days are drawn evenly over the 366 days of 2024 and this is day 274, so about three
// quarters of the items pass the day filter.
const QDate kDzien(2024, 9, 30); // the state day

using benchyear::exec;
using benchyear::storedDate;

// Builds the year in dependency order: tables, accounts, allocations, then items. The allocations
// come before the items because an item's KWOTAROZL is what the allocations left of its amount,
// known only once all of them are drawn.
void generate(const QString& root)
{
    const QString firmFolder = TZoLogin::FirmFolder(root, kFirm, mQZ);
    {
        db::Database firm(QStringLiteral("dbBenchFirm"));
        firm.setFolder(firmFolder);
        firm.open(true);
        BringToCatalogue(firm, LocationKind::Firm);
    }
    db::Database year(QStringLiteral("dbBenchYear"));
    year.setFolder(firmFolder + QStringLiteral("/2024"));
    year.open(true);
    BringToCatalogue(year, LocationKind::Year);
    sqlite3* h = year.connection().handle();
    // The fixed seed gives the same year on each run with the same item count. The draws share one
    // sequence, so adding or moving one changes all the data after it.
    QRandomGenerator rnd(2024);
    // One transaction spans all the inserts. Without it SQLite would commit each of several
    // hundred thousand rows on its own and generation would be far slower.
    db::Transaction tx(year);
    sqlite3_stmt* st = nullptr;
    constexpr int kAccounts = 500;
    sqlite3_prepare_v2(h,
                       "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, POZIOM, RODZAJ, WALUTA) "
                       "VALUES (?, ?, -1, ?, 0, 'R', 'PLN')",
                       -1, &st, nullptr);
    std::vector<std::string> accounts;
    for (int i = 0; i < kAccounts; ++i) {
        // Numbers run from 201-1000 to 201-1499. Items refer to an account by this text in KONTO,
        // and the raw ageing query finds NAZWA by matching it with NUMER.
        accounts.push_back("201-" + std::to_string(1000 + i));
        const std::string nazwa = "Kontrahent " + std::to_string(i);
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, accounts.back().data(), int(accounts.back().size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, nazwa.data(), int(nazwa.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // A stepped statement must be reset before new values can be bound for the next row. The
        // bindings themselves survive the reset.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    std::vector<std::string> days;
    for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
        days.push_back(storedDate(d));
    // Items: even ids receivables, odd payables; amounts in grosze to allocate exactly.
    std::vector<long long> open(size_t(g_items) + 1);
    // Items are numbered from 1, so the arrays have one slot more than there are items and slot 0
    // stays unused.
    std::vector<int> account(size_t(g_items) + 1);
    std::vector<long long> amount(size_t(g_items) + 1);
    for (int i = 1; i <= g_items; ++i) {
        account[size_t(i)] = rnd.bounded(kAccounts);
        // The upper bound is exclusive, so amounts run from 1000 to 999999 grosze, that is 10.00
        // to 9999.99. The open part starts equal to the amount and shrinks with each allocation.
        amount[size_t(i)] = open[size_t(i)] = rnd.bounded(1000, 1000000);
    }
    // Allocations between a receivable and a payable of the same account.
    const int allocations = g_items * 3 / 2;
    // Item ids grouped by account let both sides of an allocation be drawn from one account
    // directly, instead of drawing pairs and rejecting those that do not match.
    std::vector<std::vector<int>> byAccount(kAccounts);
    for (int i = 1; i <= g_items; ++i)
        byAccount[size_t(account[size_t(i)])].push_back(i);
    sqlite3_prepare_v2(h,
                       "INSERT INTO R00021QZ (ID, IDWN, IDMA, KWOTA, KWOTAWAL, TYP, NOTA) "
                       "VALUES (?, ?, ?, ?, 0, 'N', 'N')",
                       -1, &st, nullptr);
    int made = 0;
    // Many draws give no usable pair, so attempts are capped at four per wanted allocation. The
    // loop therefore ends even when the open amounts run out, and the number made can be lower
    // than the number wanted.
    for (int n = 0; made < allocations && n < allocations * 4; ++n) {
        const auto& items = byAccount[size_t(rnd.bounded(kAccounts))];
        if (items.size() < 2) continue;
        int wn = items[size_t(rnd.bounded(int(items.size())))];
        int ma = items[size_t(rnd.bounded(int(items.size())))];
        // Equal parity means two receivables or two payables. The test also rejects the same item
        // drawn twice.
        if (wn % 2 == ma % 2) continue;
        // The receivable must end up in wn, which goes to IDWN. A draw of 7 and 12 becomes wn = 12
        // and ma = 7.
        if (wn % 2) std::swap(wn, ma);
        // The allocation never exceeds what either side still has open. With 50000 and 12000 open
        // and a draw of 30000, k is 12000 (120.00): the payable is closed and the receivable keeps
        // 38000.
        const long long k =
            std::min({open[size_t(wn)], open[size_t(ma)], (long long)rnd.bounded(500, 400000)});
        if (k <= 0) continue;
        open[size_t(wn)] -= k;
        open[size_t(ma)] -= k;
        // The id grows only for pairs that are kept, so allocation ids run from 1 without gaps.
        sqlite3_bind_int(st, 1, ++made);
        sqlite3_bind_int(st, 2, wn);
        sqlite3_bind_int(st, 3, ma);
        // Sums are kept in whole grosze until here, so the subtractions above stay exact. Only the
        // stored value becomes a fraction.
        sqlite3_bind_double(st, 4, double(k) / 100.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h,
                       "INSERT INTO R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                       "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS, IDPRZEL) "
                       "VALUES (?, 'N', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 'Faktura', 0)",
                       -1, &st, nullptr);
    for (int i = 1; i <= g_items; ++i) {
        const std::string& day = days[size_t(rnd.bounded(int(days.size())))];
        // The due date is drawn independently of the booking day, so it can fall before it.
        const std::string& due = days[size_t(rnd.bounded(int(days.size())))];
        const std::string numer = "FV/" + std::to_string(i) + "/2024";
        const std::string& konto = accounts[size_t(account[size_t(i)])];
        sqlite3_bind_int(st, 1, i);
        // The side follows the same parity rule as the allocations: even ids are W, odd ids M.
        // Changing one without the other would put allocations on the wrong sides.
        sqlite3_bind_text(st, 2, i % 2 ? "M" : "W", 1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, due.data(), int(due.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, numer.data(), int(numer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, double(amount[size_t(i)]) / 100.0);
        // The open part counts every allocation of the year, whatever the booking day of its
        // partner. An amount of 500.00 with 120.00 allocated is stored as 380.00.
        sqlite3_bind_double(st, 6, double(open[size_t(i)]) / 100.0);
        // One day serves as both DATAKS and DATADOW, so the state-day filter and the ageing, which
        // read different columns, see the same date for an item.
        sqlite3_bind_text(st, 7, day.data(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 8, day.data(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 9, konto.data(), int(konto.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    tx.commit();
    std::printf("Generated: %d items, %d allocations on %d accounts\n", g_items, made, kAccounts);
}

// Both point into the TDM that lives in main. They are set before the benchmarks run and are not
// owned here.
db::Database* g_year = nullptr;
TDM* g_dm = nullptr;
long g_peakAll = 0, g_peakKinds = 0;

// The same rows with the same grouping, read column by column as a data layer must.
void BM_Raw(benchmark::State& state)
{
    const std::string day = storedDate(kDzien);
    for (auto _ : state) {
        sqlite3* h = g_year->connection().handle();
        sqlite3_stmt* st = nullptr;
        // Each allocation is counted once for each side, and only if the other side is booked by
        // the day. If item 12 is booked in August and its partner 7 in November, item 12 is
        // returned without that allocation and item 7 is not returned. The left join keeps items
        // without allocations, with sums of 0.
        sqlite3_prepare_v2(
            h,
            "select R.ID, R.CZYBO, R.STRONA, R.DATAPLATNOSCI, R.NUMERDOW, R.KWOTA, R.KWOTAROZL, R.KWOTAWAL, "
            "R.KWOTAWALROZL, R.DATAKS, R.DATADOW, R.KONTO, R.OPIS, R.IDPRZEL, "
            "coalesce(S.KWOTA, 0), coalesce(S.KWOTAWAL, 0) from R00020QZ R left join ("
            "select A.IDR, sum(A.KWOTA) as KWOTA, sum(A.KWOTAWAL) as KWOTAWAL from ("
            "select P.IDWN as IDR, P.KWOTA, P.KWOTAWAL from R00021QZ P join R00020QZ M on (M.ID = P.IDMA) "
            "where M.DATAKS <= ?1 union all "
            "select P.IDMA as IDR, P.KWOTA, P.KWOTAWAL from R00021QZ P join R00020QZ W on (W.ID = P.IDWN) "
            "where W.DATAKS <= ?1) A group by A.IDR) S on (S.IDR = R.ID) "
            "where R.DATAKS <= ?1 order by R.ID",
            -1, &st, nullptr);
        sqlite3_bind_text(st, 1, day.data(), int(day.size()), SQLITE_STATIC);
        int rows = 0;
        double sum = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Every column of every row is fetched, since SQLite would otherwise skip part of the
            // work a data layer has to do. The sum and DoNotOptimize keep the compiler from
            // dropping the reads.
            for (int c = 0; c < columns; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_FLOAT)
                    sum += sqlite3_column_double(st, c);
                else
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        if (rows == 0) state.SkipWithError("no rows");
    }
}

// The window's own steps on its table, without the window.
void window(benchmark::State& state, bool kinds, long& peak)
{
    resetPeakRss();
    for (auto _ : state) {
        db::Table& t = g_dm->tblFirmRokRozr;
        t.open();
        TRozrachWidok widok;
        TfltRozrach f;
        f.WszystkieDatyKs = false;
        f.DataKsDo = kDzien;
        f.StanNaDzien = true;
        if (kinds) {
            f.WszystkieTypy = false;
            f.Rozliczone = false;
        }
        widok.Zastosuj(t, f);
        t.refresh();
        const int count = t.recordCount();
        // The count is taken first, then the table moves to its last row, where reading CALCNAL
        // makes a calculated field part of the measured work.
        t.last();
        benchmark::DoNotOptimize(t.fieldByName(QStringLiteral("CALCNAL")).asDouble());
        const TSumyRozrach sumy = widok.Sumuj(t, {}, QDateTime(kTo, QTime()));
        benchmark::DoNotOptimize(sumy.Naleznosci);
        if (count == 0) state.SkipWithError("no items");
        // The view is a local of this iteration while the table belongs to the shared TDM and is
        // used again, so the two are separated before the view is destroyed.
        widok.Odlacz(t);
        t.close();
    }
    // The function runs once per round or more, so the highest peak is kept.
    peak = std::max(peak, peakRssKb());
}

void BM_Okno(benchmark::State& state)
{
    window(state, false, g_peakAll);
}

void BM_OknoRodzaje(benchmark::State& state)
{
    window(state, true, g_peakKinds);
}

// ---- ageing

std::array<double, 5> g_ageingRaw{}, g_ageing{};
long g_peakAgeing = 0;

// Both ageing benchmarks take their limits and day from here, which is what makes their bracket
// totals comparable.
TWiekParams ageingParams()
{
    TWiekParams p;
    p.Okres1 = 30;
    p.Okres2 = 60;
    p.Okres3 = 90;
    p.Okres4 = 180;
    p.DataObliczen = kTo;
    return p;
}

// The five brackets per account summed by SQLite itself.
void BM_AgeingRaw(benchmark::State& state)
{
    const TWiekParams p = ageingParams();
    const std::string day = storedDate(p.DataObliczen);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // D is the age in days from DATADOW, not from the due date, and each limit belongs to the
        // lower bracket. A document of 16 November is 45 days old on 31 December and falls in the
        // second bracket; at exactly 60 days it would still be there.
        sqlite3_prepare_v2(g_year->connection().handle(),
                           "select KONTO, min(DATADOW), sum(case when D <= ?2 then KWOTAROZL end), "
                           "sum(case when D > ?2 and D <= ?3 then KWOTAROZL end), "
                           "sum(case when D > ?3 and D <= ?4 then KWOTAROZL end), "
                           "sum(case when D > ?4 and D <= ?5 then KWOTAROZL end), "
                           "sum(case when D > ?5 then KWOTAROZL end), "
                           "(select NAZWA from R00013QZ K where K.NUMER = KONTO) from "
                           "(select KONTO, DATADOW, KWOTAROZL, julianday(?1) - julianday(DATADOW) as D "
                           "from R00020QZ where STRONA = 'W' and DATADOW <= ?1 and KWOTAROZL > 0) "
                           "group by KONTO order by KONTO",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, day.data(), int(day.size()), SQLITE_STATIC);
        const int limits[] = {p.Okres1, p.Okres2, p.Okres3, p.Okres4};
        // The four limits go to ?2 to ?5; ?1 is the day.
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_int(st, 2 + i, limits[i]);
        std::array<double, 5> t{};
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Result columns 2 to 6 hold the brackets. A bracket with no items in an account is
            // NULL, which SQLite reads as 0.0.
            for (int b = 0; b < 5; ++b)
                t[size_t(b)] += sqlite3_column_double(st, 2 + b);
            benchmark::DoNotOptimize(sqlite3_column_text(st, 7));
        }
        sqlite3_finalize(st);
        g_ageingRaw = t;
    }
}

void BM_Wiekowanie(benchmark::State& state)
{
    resetPeakRss();
    const TWiekParams p = ageingParams();
    for (auto _ : state) {
        QList<TWiekKonto> data;
        if (!ComputeWiekowanie(*g_year, p, data)) state.SkipWithError("no items");
        std::array<double, 5> t{};
        for (const TWiekKonto& k : data)
            for (int b = 0; b < 5; ++b)
                t[size_t(b)] += k.Kwoty[size_t(b)];
        // Totals start from zero in each iteration and overwrite the last ones, so the printed
        // figures are those of one pass, not a sum over passes.
        g_ageing = t;
    }
    g_peakAgeing = std::max(g_peakAgeing, peakRssKb());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const int items = qEnvironmentVariableIntValue("SETTLEMENTS_ITEMS", &ok);
    // An unset or non-numeric variable leaves ok false; that, zero and negative values all keep
    // the default.
    if (ok && items > 0) g_items = items;
    benchmark::Initialize(&argc, argv);

    // Declared before dm, the folder is destroyed after it, so the database objects are gone
    // before their files are removed.
    QTemporaryDir dir;
    DataDir = dir.path() + QStringLiteral("/root");
    BaseDir = dir.path() + QStringLiteral("/base");
    QElapsedTimer timer;
    timer.start();
    generate(DataDir);
    std::printf("Generator: %.1f s\n", timer.elapsed() / 1000.0);

    CurrentRok.Rok = QStringLiteral("2024");
    CurrentRok.PoczRoku = QDateTime(kFrom, QTime());
    CurrentRok.KoniecRoku = QDateTime(kTo, QTime());
    TDM dm;
    dm.ssnFirmRok.setPrivateDir(BaseDir + QStringLiteral("/QZ/S3"));
    dm.dbFirmRok.setFolder(TZoLogin::FirmFolder(DataDir, kFirm, mQZ) + QStringLiteral("/2024"));
    dm.dbFirmRok.open(false);
    g_year = &dm.dbFirmRok;
    g_dm = &dm;
    // Summing KWOTA reads the whole allocation table once before timing, so the first round does
    // not bear that first read alone.
    exec(g_year->connection().handle(), "SELECT COUNT(*), SUM(KWOTA) FROM R00021QZ");

    // The names are the keys by which the medians are looked up below, so a renamed entry must be
    // changed in both places.
    RegisterInterleaved(kRounds, {{"Raw", BM_Raw},
                                  {"Okno", BM_Okno},
                                  {"OknoRodzaje", BM_OknoRodzaje},
                                  {"AgeingRaw", BM_AgeingRaw},
                                  {"Wiekowanie", BM_Wiekowanie}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double raw = reporter.median("Raw"), okno = reporter.median("Okno"),
                 rodzaje = reporter.median("OknoRodzaje");
    std::printf("\nMedians of %d interleaved rounds over %d items as of %s:\n", kRounds, g_items,
                qPrintable(kDzien.toString(QStringLiteral("dd-MM-yyyy"))));
    std::printf("  items with settled sums, raw grouped read:      %8.0f ms\n", raw);
    std::printf("  window's data, all kinds (open, last row, sums): %8.0f ms  (%.2fx raw)\n", okno,
                okno / raw);
    std::printf("  window's data, unsettled and partly settled:    %8.0f ms  (%.2fx raw)\n", rodzaje,
                rodzaje / raw);
    std::printf("Peak memory of the process: all kinds %.0f MB, narrowed kinds %.0f MB\n", g_peakAll / 1024.0,
                g_peakKinds / 1024.0);
    const double ageingRaw = reporter.median("AgeingRaw"), wiekowanie = reporter.median("Wiekowanie");
    std::printf("Ageing of all receivables as of %s:\n",
                qPrintable(kTo.toString(QStringLiteral("dd-MM-yyyy"))));
    std::printf("  brackets per account, raw grouped SQL:          %8.0f ms\n", ageingRaw);
    std::printf("  ComputeWiekowanie:                              %8.0f ms  (%.2fx raw)\n", wiekowanie,
                wiekowanie / ageingRaw);
    std::printf("  peak memory %.0f MB; bracket totals raw / engine:\n", g_peakAgeing / 1024.0);
    // The first line printed is the SQL result and the second the engine's, with brackets from the
    // youngest to the oldest.
    for (const auto* t : {&g_ageingRaw, &g_ageing})
        std::printf("   %14.2f %14.2f %14.2f %14.2f %14.2f\n", (*t)[0], (*t)[1], (*t)[2], (*t)[3], (*t)[4]);
    benchmark::Shutdown();
    return 0;
}
