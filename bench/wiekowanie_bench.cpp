// Speed of the ageing of settlements on a generated fiscal year: 2 000
// settlement accounts, 200 000 items (receivables and payables, open, partly
// and fully settled, dated over two years) and 300 000 allocations.
// ComputeWiekowanie over all receivables, by document date, with and without
// the single items, is set against the best raw way to the same brackets: one
// grouped statement through the C API that sums the five brackets per account
// in SQL. Rounds are interleaved in the same run, so the ratios hold on any
// machine; the bracket totals of each way are printed to show they agree.
//
//   build/bench/wiekowanie_bench [google benchmark flags]
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "settlements/Wiekowanie.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Each benchmark is registered once per round and reported as the median of its rounds, so one
// disturbed round does not decide the ratio.
constexpr int kRounds = 3;
constexpr int kAccounts = 2000;
constexpr int kItems = 200000;
constexpr int kAllocations = 300000;
// The day the items are aged against. generate() dates items from 719 days before it to 10 days
// after it, so a few lie in the future and have to be left out of the brackets.
const QDate kDzien(2024, 12, 31);
QString g_folder;
// Bracket sums keyed by the label of the way that made them. Each round overwrites its own entry,
// so what main prints is the last round's result.
std::map<std::string, std::array<double, 5>> g_totals;
// Highest reading in KB over the ageing runs alone; the raw statement does not feed it.
long g_peak = 0;

// The four limits are also written as literals in the CASE expressions of BM_RawGrouped. Change
// both together, or the two ways sum different brackets and the ratio means nothing.
TWiekParams params(bool operacje)
{
    TWiekParams p;
    p.Okres1 = 90;
    p.Okres2 = 180;
    p.Okres3 = 270;
    p.Okres4 = 360;
    p.DataObliczen = kDzien;
    p.Operacje = operacje;
    return p;
}

// Fixed-width text with the year first sorts as the dates do, which lets the raw query compare
// DATADOW with the day as plain strings.
std::string stored(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

// Runs one insert and makes the statement ready for the next. sqlite3_reset keeps the old
// bindings, so a caller must bind every parameter again for each row; a failed insert ends the
// program, since timings over partial data would be worthless.
void run(sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(st)));
        std::exit(1);
    }
    sqlite3_reset(st);
}

void generate()
{
    db::Database year(QStringLiteral("dbBenchGen"));
    year.setFolder(g_folder);
    year.open(true);
    // Has to come before the inserts are prepared, because SQLite resolves table and column names
    // at prepare time.
    BringToCatalogue(year, LocationKind::Year);
    sqlite3* h = year.connection().handle();
    // The fixed seed makes the data the same on each run. Adding, removing or reordering a draw
    // below shifts all the later values.
    QRandomGenerator rnd(2024);
    // One transaction spans all 502 000 inserts; without it SQLite would commit each row on its
    // own and the generator would take far longer.
    db::Transaction tx(year);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, VAT, "
        "POZIOM) VALUES (?, ?, -1, ?, 'R', 'J', 'N', 'PLN', 'N', 0)",
        -1, &st, nullptr);
    for (int a = 1; a <= kAccounts; ++a) {
        // Odd accounts go under 201 and even ones under 202: 7 becomes 201-7, 8 becomes 202-8. The
        // item loop repeats this rule, so each item's KONTO names an account made here.
        const std::string numer = (a % 2 ? "201-" : "202-") + std::to_string(a);
        const std::string nazwa = "Kontrahent " + std::to_string(a);
        sqlite3_bind_int(st, 1, a);
        sqlite3_bind_text(st, 2, numer.data(), int(numer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, nazwa.data(), int(nazwa.size()), SQLITE_TRANSIENT);
        run(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h,
                       "INSERT INTO R00020QZ (ID, CZYBO, STRONA, DATAPLATNOSCI, NUMERDOW, KWOTA, KWOTAROZL, "
                       "KWOTAWAL, KWOTAWALROZL, DATAKS, DATADOW, KONTO, OPIS) "
                       "VALUES (?, 'N', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 'Faktura')",
                       -1, &st, nullptr);
    for (int i = 1; i <= kItems; ++i) {
        const int a = int(rnd.bounded(1, kAccounts + 1));
        const std::string konto = (a % 2 ? "201-" : "202-") + std::to_string(a);
        // The draw is 0 to 729, so the offset runs from +10 down to -719 days; a draw of 9 gives
        // the day after kDzien.
        const QDate dataDow = kDzien.addDays(-int(rnd.bounded(730)) + 10);
        const double kwota = double(rnd.bounded(100, 1000000)) / 100.0;
        const int kind = int(rnd.bounded(3)); // open, partly settled, settled
        // KWOTAROZL is the part still open: the whole amount, half of it cut down to the cent, or
        // zero. An amount of 10.01 that is partly settled gives int(500.5) = 500, so 5.00 stays
        // open.
        const double rozl = kind == 0 ? kwota : kind == 1 ? double(int(kwota * 50)) / 100.0 : 0.0;
        const std::string numer = "FV/" + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, rnd.bounded(2) ? "W" : "M", 1, SQLITE_STATIC);
        const std::string plat = stored(dataDow.addDays(14)), dow = stored(dataDow);
        sqlite3_bind_text(st, 3, plat.data(), int(plat.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, numer.data(), int(numer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, kwota);
        sqlite3_bind_double(st, 6, rozl);
        sqlite3_bind_text(st, 7, dow.data(), int(dow.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 8, dow.data(), int(dow.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 9, konto.data(), int(konto.size()), SQLITE_TRANSIENT);
        run(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h,
                       "INSERT INTO R00021QZ (ID, IDWN, IDMA, KWOTA, KWOTAWAL, TYP, NOTA) "
                       "VALUES (?, ?, ?, ?, 0, 'N', 'N')",
                       -1, &st, nullptr);
    // Both item ids are drawn independently, whatever the items' sides, and KWOTAROZL is not
    // derived from these rows. They give the tables a realistic size but do not explain the open
    // amounts.
    for (int i = 1; i <= kAllocations; ++i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, int(rnd.bounded(1, kItems + 1)));
        sqlite3_bind_int(st, 3, int(rnd.bounded(1, kItems + 1)));
        sqlite3_bind_double(st, 4, double(rnd.bounded(100, 100000)) / 100.0);
        run(st);
    }
    sqlite3_finalize(st);
    // The benchmarks read through databases opened later under other names, so the rows must be
    // committed before generate() returns.
    tx.commit();
    std::printf("Generated: %d accounts, %d items, %d allocations\n", kAccounts, kItems, kAllocations);
}

// The object is never deleted, so the references kept in function statics stay valid until the
// process ends. Call it only after g_folder is set and generate() has made the year.
db::Database& open(const char* name)
{
    auto* d = new db::Database(QString::fromLatin1(name));
    d->setFolder(g_folder);
    d->open(false);
    return *d;
}

void ageing(benchmark::State& state, bool operacje, const char* label)
{
    // Opened on the first call and then shared by both modes and all rounds, ahead of the timed
    // loop, so opening the database is not measured.
    static db::Database& year = open("dbBenchAgeing");
    resetPeakRss();
    const TWiekParams p = params(operacje);
    for (auto _ : state) {
        QList<TWiekKonto> data;
        ComputeWiekowanie(year, p, data);
        std::array<double, 5> t{};
        for (const TWiekKonto& k : data)
            for (int b = 0; b < 5; ++b)
                t[size_t(b)] += k.Kwoty[size_t(b)];
        g_totals[label] = t;
    }
    g_peak = std::max(g_peak, peakRssKb());
}

void BM_Wiekowanie(benchmark::State& state)
{
    ageing(state, false, "ComputeWiekowanie");
}

void BM_WiekowanieOperacje(benchmark::State& state)
{
    ageing(state, true, "ComputeWiekowanie with items");
}

// The same brackets per account summed by the engine of SQLite itself.
void BM_RawGrouped(benchmark::State& state)
{
    static db::Database& year = open("dbBenchRaw");
    sqlite3* h = year.connection().handle();
    const std::string day = stored(kDzien);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Preparing is inside the timed loop and counts as part of the raw way. The age is whole
        // days, as both dates are at midnight: 2024-10-02 is 90 days old and falls in the first
        // bracket, 2024-10-01 is 91 and falls in the second.
        sqlite3_prepare_v2(h,
                           "SELECT KONTO, MIN(DATADOW), "
                           "SUM(CASE WHEN D <= 90 THEN KWOTAROZL END), "
                           "SUM(CASE WHEN D > 90 AND D <= 180 THEN KWOTAROZL END), "
                           "SUM(CASE WHEN D > 180 AND D <= 270 THEN KWOTAROZL END), "
                           "SUM(CASE WHEN D > 270 AND D <= 360 THEN KWOTAROZL END), "
                           "SUM(CASE WHEN D > 360 THEN KWOTAROZL END) FROM "
                           "(SELECT KONTO, DATADOW, KWOTAROZL, julianday(?1) - julianday(DATADOW) AS D "
                           "FROM R00020QZ WHERE STRONA = 'W' AND DATADOW <= ?1 AND KWOTAROZL > 0) "
                           "GROUP BY KONTO ORDER BY KONTO",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, day.data(), int(day.size()), SQLITE_STATIC);
        std::array<double, 5> t{};
        // Columns 0 and 1 are the account and its oldest date, so bracket b is column 2 + b. A
        // bracket without items sums to NULL, which sqlite3_column_double reads as 0.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int b = 0; b < 5; ++b)
                t[size_t(b)] += sqlite3_column_double(st, 2 + b);
        sqlite3_finalize(st);
        g_totals["raw grouped SQL"] = t;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path() + QStringLiteral("/2024");
    QElapsedTimer timer;
    timer.start();
    generate();
    std::printf("Generator: %.1f s\n", timer.elapsed() / 1000.0);
    {
        // Reads the item table once before any timing, so that the first benchmark does not pay
        // alone for bringing the file into the cache.
        db::Database& warm = open("dbBenchWarm");
        db::Statement st(warm.connection(), QStringLiteral("SELECT COUNT(*), SUM(KWOTAROZL) FROM R00020QZ"));
        st.step();
    }
    // Registering round by round gives the order RawGrouped/1, Wiekowanie/1, WiekowanieOperacje/1,
    // RawGrouped/2 and so on. A machine that slows down midway then affects all three ways alike.
    for (int round = 1; round <= kRounds; ++round) {
        const std::string n = "/" + std::to_string(round);
        using Fn = void (*)(benchmark::State&);
        const std::pair<const char*, Fn> runs[] = {{"RawGrouped", BM_RawGrouped},
                                                   {"Wiekowanie", BM_Wiekowanie},
                                                   {"WiekowanieOperacje", BM_WiekowanieOperacje}};
        for (const auto& [name, fn] : runs)
            benchmark::RegisterBenchmark((std::string(name) + n).c_str(), fn)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.median("RawGrouped");
    const double wiek = reporter.median("Wiekowanie");
    const double ops = reporter.median("WiekowanieOperacje");
    std::printf("\nMedians of %d interleaved rounds over %d items:\n", kRounds, kItems);
    std::printf("  raw grouped SQL, five brackets per account: %8.0f ms\n", raw);
    std::printf("  ComputeWiekowanie, accounts only:           %8.0f ms\n", wiek);
    std::printf("  ComputeWiekowanie, with every item:         %8.0f ms\n", ops);
    // Prints -1 instead of dividing when there is no positive raw median. With 200 ms raw and 300
    // ms here the ratio is 1.50.
    std::printf("ComputeWiekowanie / raw grouped SQL:          %8.2f  (target <= 2)\n",
                raw > 0 ? wiek / raw : -1);
    std::printf("with items / raw grouped SQL:                 %8.2f\n", raw > 0 ? ops / raw : -1);
    std::printf("Peak memory of the process: %4.0f MB (target <= 200)\n", g_peak / 1024.0);
    std::printf("Bracket totals of each way:\n");
    for (const auto& [name, t] : g_totals)
        std::printf("  %-30s %14.2f %14.2f %14.2f %14.2f %14.2f\n", name.c_str(), t[0], t[1], t[2], t[3],
                    t[4]);
    benchmark::Shutdown();
    return 0;
}
