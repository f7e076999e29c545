// Speed of the turnover and balance computation on a generated fiscal year: a
// three-level chart of about 2 100 accounts, 100 000 documents with 1 000 000
// postings between random leaf accounts (the worst case for grouping by account
// pairs), and an approved opening balance, all in the program's own tables.
// ComputeZestSald over the whole year into its work table is set against three
// raw ways to the same turnovers, measured interleaved in the same run, so the
// ratios hold on any machine: the grouped statement the computation ran until it
// read the postings in one pass, the fastest SQL found, and its own one pass
// through the C API with nothing around it. The turnovers each way gives are
// printed summed, to show they agree. Run on a memory disk (TMPDIR=/dev/shm) or
// on disk; the file is read once before the runs, so both find it in the cache.
//
//   build/bench/ledger_bench [google benchmark flags]
//   LEDGER_BENCH_POSTINGS=100000 build/bench/ledger_bench   (a smaller year)
#include "LedgerBenchYear.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/TableCatalogue.h"
#include "app/ZoLogin.h"
#include "ledger/ZestSald.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 3;
using namespace benchyear;

const std::string kDateFrom = storedDate(kFrom);
const std::string kDateTo = storedDate(kTo);

// A read-only connection to the generated year, as the program opens one.
db::Database& rawYear(const char* name)
{
    auto* y = new db::Database(QString::fromLatin1(name));
    y->setFolder(TZoLogin::FirmFolder(DataDir, kFirm, mQZ) + QStringLiteral("/2024"));
    y->open(false);
    return *y;
}

// What every way of computing gives: the turnovers of the period and of the year
// by account and side, summed over all accounts, to show they agree.
struct Checksum
{
    long double okres[2] = {0, 0}, nar[2] = {0, 0};
    void print(const char* name) const
    {
        std::printf("  %-34s Wn %.2Lf / %.2Lf, Ma %.2Lf / %.2Lf\n", name, okres[0], nar[0], okres[1], nar[1]);
    }
};
std::map<std::string, Checksum> g_checksums;

// Steps a statement whose rows are (side, account, period, year) and sums them.
Checksum stepSums(sqlite3_stmt* st, benchmark::State& state)
{
    Checksum c;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        const int side = sqlite3_column_int(st, 0);
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        c.okres[side] += sqlite3_column_double(st, 2);
        c.nar[side] += sqlite3_column_double(st, 3);
    }
    if (rows == 0) state.SkipWithError("no sums");
    return c;
}

// Today's grouped statement, as ComputeZestSald ran it until it read the postings
// in one pass: the postings joined to their documents and grouped by the pair of
// accounts, both sides summed from the pairs. On a connection as the program opens it.
const char* kStatementSql =
    "SELECT P.KONTOWN, P.KONTOMA, NULL, TOTAL(CASE WHEN D.DATAKS >= ?1 THEN P.KWOTA END), TOTAL(P.KWOTA) "
    "FROM R00032QZ P JOIN R00006QZ D ON D.ID = P.IDDOK WHERE D.DATAKS <= ?2 AND COALESCE(D.ZAKS, '') <> 'X' "
    "GROUP BY P.KONTOWN, P.KONTOMA";

void BM_Statement(benchmark::State& state)
{
    static db::Database& year = rawYear("dbBenchStatement");
    sqlite3* h = year.connection().handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, kStatementSql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kDateFrom.data(), int(kDateFrom.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kDateTo.data(), int(kDateTo.size()), SQLITE_STATIC);
        std::map<std::string, std::pair<long double, long double>> sides[2];
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int side = 0; side < 2; ++side) {
                const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, side));
                auto& a = sides[side][n ? n : ""];
                a.first += sqlite3_column_double(st, 3);
                a.second += sqlite3_column_double(st, 4);
            }
        }
        sqlite3_finalize(st);
        Checksum c;
        for (int side = 0; side < 2; ++side)
            for (const auto& [n, a] : sides[side]) {
                c.okres[side] += a.first;
                c.nar[side] += a.second;
            }
        g_checksums["today's grouped statement"] = c;
    }
}

// The fastest SQL found for the same sums: the documents that count into a
// temporary rowid table (a lookup there is one search of a small in-memory
// tree), then each side summed into a temporary table keyed by account through
// an upsert (no sort of a million rows, as GROUP BY needs), on a connection with
// every advantage: the file memory-mapped, temporary tables in memory, a large
// page cache. Measured alternatives were slower: GROUP BY over the same join
// (sorts every posting), a join to R00006QZ itself (a search of its key index
// and its table per posting).
void BM_FastestSql(benchmark::State& state)
{
    static db::Database& year = rawYear("dbBenchFastest");
    for (auto _ : state) {
        state.PauseTiming();
        if (!year.isOpen()) year.open(false);
        sqlite3* h = year.connection().handle();
        exec(h, "PRAGMA mmap_size = 1073741824");
        exec(h, "PRAGMA temp_store = MEMORY");
        exec(h, "PRAGMA cache_size = -262144");
        state.ResumeTiming();
        exec(h, "BEGIN");
        exec(h, "CREATE TEMP TABLE DD (ID INTEGER PRIMARY KEY, OKRES INT)");
        exec(h, "CREATE TEMP TABLE SUMY (STRONA INT, KONTO TEXT, OKRES REAL, NAR REAL, "
                "PRIMARY KEY (STRONA, KONTO)) WITHOUT ROWID");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO DD SELECT ID, DATAKS >= ?1 FROM R00006QZ "
                           "WHERE +DATAKS <= ?2 AND COALESCE(ZAKS, '') <> 'X'",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kDateFrom.data(), int(kDateFrom.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kDateTo.data(), int(kDateTo.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_finalize(st);
        for (const char* side : {"0, P.KONTOWN", "1, P.KONTOMA"}) {
            const std::string sql = std::string("INSERT INTO SUMY SELECT ") + side +
                                    ", CASE WHEN D.OKRES THEN P.KWOTA ELSE 0 END, P.KWOTA "
                                    "FROM R00032QZ P JOIN DD D ON D.ID = P.IDDOK WHERE true "
                                    "ON CONFLICT DO UPDATE SET OKRES = OKRES + excluded.OKRES, "
                                    "NAR = NAR + excluded.NAR";
            exec(h, sql.c_str());
        }
        sqlite3_prepare_v2(h, "SELECT STRONA, KONTO, OKRES, NAR FROM SUMY", -1, &st, nullptr);
        g_checksums["fastest SQL"] = stepSums(st, state);
        sqlite3_finalize(st);
        exec(h, "DROP TABLE DD");
        exec(h, "DROP TABLE SUMY");
        exec(h, "COMMIT");
        // Its memory map and cache go with it, so they count in no other run's peak.
        state.PauseTiming();
        year.close();
        state.ResumeTiming();
    }
}

// The engine's own way with nothing around it: the documents into an array, the
// postings in one pass summed into a hash by account, through the C API on a
// connection as the program opens it.
void BM_OnePass(benchmark::State& state)
{
    static db::Database& year = rawYear("dbBenchOnePass");
    sqlite3* h = year.connection().handle();
    for (auto _ : state) {
        std::vector<uint8_t> kinds;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT ID, DATAKS >= ?1 FROM R00006QZ WHERE +DATAKS <= ?2 AND "
                           "COALESCE(ZAKS, '') <> 'X'",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kDateFrom.data(), int(kDateFrom.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kDateTo.data(), int(kDateTo.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto id = size_t(sqlite3_column_int64(st, 0));
            if (kinds.size() <= id) kinds.resize(id + 1, 0);
            kinds[id] = sqlite3_column_int(st, 1) ? 2 : 1;
        }
        sqlite3_finalize(st);
        struct Sums
        {
            long double okres = 0, nar = 0;
        };
        std::unordered_map<std::string, Sums> sides[2];
        sqlite3_prepare_v2(h, "SELECT IDDOK, KONTOWN, KONTOMA, KWOTA FROM R00032QZ", -1, &st, nullptr);
        std::string key;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto dok = size_t(sqlite3_column_int64(st, 0));
            const uint8_t kind = dok < kinds.size() ? kinds[dok] : 0;
            if (kind == 0) continue;
            const double kwota = sqlite3_column_double(st, 3);
            for (int side = 0; side < 2; ++side) {
                const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 1 + side));
                key.assign(n ? n : "", size_t(sqlite3_column_bytes(st, 1 + side)));
                Sums& s = sides[side][key];
                s.nar += kwota;
                if (kind == 2) s.okres += kwota;
            }
        }
        sqlite3_finalize(st);
        Checksum c;
        for (int side = 0; side < 2; ++side)
            for (const auto& [n, s] : sides[side]) {
                c.okres[side] += s.okres;
                c.nar[side] += s.nar;
            }
        g_checksums["one pass, raw C API"] = c;
    }
}

long g_peakZest = 0; // kB, the highest of the runs of ComputeZestSald

void BM_ComputeZestSald(benchmark::State& state)
{
    resetPeakRss();
    TZestSaldArgs a;
    a.FirmNumber = kFirm;
    a.PrintKind = 2;
    a.TableName = QStringLiteral("ZESTSALD");
    a.DateFrom = kFrom;
    a.DateTo = kTo;
    a.Level = 20;
    for (auto _ : state) {
        // What ComputeZestSald runs, on an object of our own whose totals stay readable.
        TZestSald zest;
        if (!zest.Compute(a)) state.SkipWithError("ComputeZestSald failed");
        // Turnovers are never netted: the top rows' turnovers sum every posting counted.
        const TZestSaldTotals& t = zest.Totals();
        Checksum c;
        c.okres[0] = t.ObrotyWn;
        c.okres[1] = t.ObrotyMa;
        c.nar[0] = t.ObrotyNarWn;
        c.nar[1] = t.ObrotyNarMa;
        g_checksums["ComputeZestSald (list totals)"] = c;
    }
    g_peakZest = std::max(g_peakZest, peakRssKb());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    DataDir = generateYear(dir.path());
    BaseDir = dir.path() + QStringLiteral("/base");

    // The work table goes to the scratch file of the open year's session.
    TDM dm;
    dm.ssnFirmRok.setPrivateDir(BaseDir + QStringLiteral("/QZ/S3"));

    // Reads the file once, so that every measured run finds it in the cache.
    {
        db::Database& warm = rawYear("dbBenchWarm");
        sqlite3* h = warm.connection().handle();
        exec(h, "SELECT COUNT(*), SUM(KWOTA) FROM R00032QZ");
        exec(h, "SELECT COUNT(*), MAX(DATAKS) FROM R00006QZ");
    }

    RegisterInterleaved(kRounds, {{"Statement", BM_Statement},
                                  {"ComputeZestSald", BM_ComputeZestSald},
                                  {"FastestSql", BM_FastestSql},
                                  {"OnePass", BM_OnePass}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double statement = reporter.median("Statement");
    const double fastest = reporter.median("FastestSql");
    const double onePass = reporter.median("OnePass");
    const double zest = reporter.median("ComputeZestSald");
    const auto ratio = [zest](double base) { return base > 0 ? zest / base : -1.0; };
    std::printf("\nMedians of %d interleaved rounds over %d postings:\n", kRounds, g_postings);
    std::printf("  today's grouped statement, raw:          %8.0f ms\n", statement);
    std::printf("  fastest SQL for the same sums, raw:      %8.0f ms\n", fastest);
    std::printf("  one pass through the C API, raw:         %8.0f ms\n", onePass);
    std::printf("  ComputeZestSald, whole year:             %8.0f ms\n", zest);
    std::printf("ComputeZestSald / today's statement:       %8.2f  (target <= 0.35)\n", ratio(statement));
    std::printf("ComputeZestSald / fastest SQL:             %8.2f  (target <= 1.2)\n", ratio(fastest));
    std::printf("ComputeZestSald / one pass, raw:           %8.2f\n", ratio(onePass));
    std::printf("Peak memory of the process in ComputeZestSald: %4.0f MB (target <= 100)\n",
                g_peakZest / 1024.0);
    std::printf("Turnovers of the period / of the year, summed over the accounts:\n");
    for (const auto& [name, c] : g_checksums)
        c.print(name.c_str());
    benchmark::Shutdown();
    return 0;
}
