// Speed of the turnover and balance computation on a generated fiscal year: a
// three-level chart of about 2 100 accounts, 100 000 documents with 1 000 000
// postings between random leaf accounts (the worst case for grouping by account
// pairs), and an approved opening balance, all in the program's own tables.
// ComputeZestSald over the whole year into its work table is set against raw
// SQLite summing the same postings by account and side, measured interleaved in
// the same run, so the ratio holds on any machine.
//
//   build/bench/ledger_bench [google benchmark flags]
//   LEDGER_BENCH_POSTINGS=100000 build/bench/ledger_bench   (a smaller year)
#include "MedianReporter.h"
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
#include <vector>

namespace {

constexpr int kFirm = 1;
constexpr int kRounds = 3;
int g_postings = 1000000;

const QDate kFrom(2024, 1, 1);
const QDate kTo(2024, 12, 31);

// A prepared statement of the generator, bound by position through the C API.
class Insert
{
public:
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Insert() { sqlite3_finalize(st_); }
    Insert& i(int col, qint64 v)
    {
        sqlite3_bind_int64(st_, col, v);
        return *this;
    }
    Insert& d(int col, double v)
    {
        sqlite3_bind_double(st_, col, v);
        return *this;
    }
    Insert& t(int col, const std::string& v)
    {
        sqlite3_bind_text(st_, col, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(st_) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(st_)));
            std::exit(1);
        }
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

std::string storedDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

// The firm location with its year 2024, and the year's chart, documents,
// postings and opening balance.
void generate(const QString& root)
{
    const QString firmFolder = TZoLogin::FirmFolder(root, kFirm, mQZ);
    {
        db::Database firm(QStringLiteral("dbBenchFirm"));
        firm.setFolder(firmFolder);
        firm.open(true);
        BringToCatalogue(firm, LocationKind::Firm);
        Insert(firm.connection().handle(),
               "INSERT INTO F00006QZ (ID, ROK, POCZROKU, KONIECROKU) VALUES (1, 2024, ?, ?)")
            .t(1, storedDate(kFrom))
            .t(2, storedDate(kTo))
            .run();
    }
    db::Database year(QStringLiteral("dbBenchYear"));
    year.setFolder(firmFolder + QStringLiteral("/2024"));
    year.open(true);
    BringToCatalogue(year, LocationKind::Year);
    sqlite3* h = year.connection().handle();
    QRandomGenerator rnd(2024);
    db::Transaction tx(year);

    // 70 synthetic accounts, 5 analytic accounts under each, 5 under each of those.
    std::vector<std::string> leaves;
    std::vector<int> leafIds;
    int accounts = 0;
    {
        Insert acc(h,
                   "INSERT INTO R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, VAT, "
                   "POZIOM) VALUES (?, ?, ?, ?, ?, ?, 'N', 'PLN', 'N', ?)");
        static const char* kKinds[] = {"B", "B", "W", "R", "P"};
        int id = 0;
        const auto add = [&](const std::string& numer, int parent, int level, int s) {
            acc.i(1, ++id).t(2, numer).i(3, parent).t(4, "Konto " + numer).t(5, kKinds[s % 5]);
            acc.t(6, (s + level) % 2 ? "J" : "D").i(7, level).run();
            return id;
        };
        for (int s = 0; s < 70; ++s) {
            const std::string synt = std::to_string(100 + s * 9);
            const int sid = add(synt, -1, 0, s);
            for (int a = 1; a <= 5; ++a) {
                const std::string an = synt + "-" + std::to_string(a);
                const int aid = add(an, sid, 1, s);
                for (int b = 1; b <= 5; ++b) {
                    const std::string leaf = an + "-" + std::to_string(b * 10);
                    leafIds.push_back(add(leaf, aid, 2, s));
                    leaves.push_back(leaf);
                }
            }
        }
        accounts = id;
    }
    const int documents = std::max(1, g_postings / 10);
    {
        Insert dok(
            h, "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, DATAKS, ZAKS) VALUES (?, 'PK', ?, ?, "
               "?, ?)");
        std::vector<std::string> days;
        for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
            days.push_back(storedDate(d));
        for (int i = 1; i <= documents; ++i)
            dok.i(1, i)
                .i(2, i)
                .t(3, std::to_string(i) + "/2024")
                .t(4, days[rnd.bounded(int(days.size()))])
                .t(5, rnd.bounded(10) == 0 ? "N" : "T")
                .run();
    }
    {
        Insert zap(h,
                   "INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, OPIS, IDROZR, "
                   "TYPROZR, ID_ZNACZNIKA) VALUES (?, ?, ?, ?, ?, ?, 0, 'Dekret', 0, 0, 0)");
        const int n = int(leaves.size());
        for (int i = 1; i <= g_postings; ++i) {
            const int dok = (i - 1) % documents + 1;
            zap.i(1, i).i(2, i).i(3, dok).t(4, leaves[rnd.bounded(n)]).t(5, leaves[rnd.bounded(n)]);
            zap.d(6, double(rnd.bounded(1, 1000000)) / 100.0).run();
        }
    }
    {
        Insert bo(
            h, "INSERT INTO R00004QZ (ID, SALDOWN, SALDOMA, SALDOWALWN, SALDOWALMA) VALUES (?, ?, ?, 0, 0)");
        for (size_t i = 0; i + 1 < leafIds.size(); i += 2) {
            const double v = double(rnd.bounded(1, 10000000)) / 100.0;
            bo.i(1, leafIds[i]).d(2, v).d(3, 0).run();
            bo.i(1, leafIds[i + 1]).d(2, 0).d(3, v).run();
        }
        Insert(h, "INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('BILANS_ZATW', 'T')").run();
    }
    tx.commit();
    std::printf("Generated: %d accounts, %d documents, %d postings\n", accounts, documents, g_postings);
}

// The baseline: one GROUP BY of the period's postings by account and side.
const char* kBaselineSql =
    "SELECT S.SIDE, CASE S.SIDE WHEN 0 THEN P.KONTOWN ELSE P.KONTOMA END, SUM(P.KWOTA) "
    "FROM R00032QZ P JOIN R00006QZ D ON D.ID = P.IDDOK CROSS JOIN (SELECT 0 AS SIDE UNION ALL SELECT 1) S "
    "WHERE D.DATAKS BETWEEN ?1 AND ?2 GROUP BY 1, 2";
// The same sums as two grouped statements, one per side.
const char* kTwoSidesSql =
    "SELECT 0, P.KONTOWN, SUM(P.KWOTA) FROM R00032QZ P JOIN R00006QZ D ON D.ID = P.IDDOK "
    "WHERE D.DATAKS BETWEEN ?1 AND ?2 GROUP BY P.KONTOWN UNION ALL "
    "SELECT 1, P.KONTOMA, SUM(P.KWOTA) FROM R00032QZ P JOIN R00006QZ D ON D.ID = P.IDDOK "
    "WHERE D.DATAKS BETWEEN ?1 AND ?2 GROUP BY P.KONTOMA";

db::Database& rawYear()
{
    static db::Database* d = [] {
        auto* y = new db::Database(QStringLiteral("dbBenchRaw"));
        y->setFolder(TZoLogin::FirmFolder(DataDir, kFirm, mQZ) + QStringLiteral("/2024"));
        y->open(false);
        return y;
    }();
    return *d;
}

void runRaw(const char* sql, benchmark::State& state)
{
    sqlite3* h = rawYear().connection().handle();
    const std::string from = storedDate(kFrom), to = storedDate(kTo);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, from.data(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, to.data(), int(to.size()), SQLITE_STATIC);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_double(st, 2);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    if (rows == 0) state.SkipWithError("no sums");
}

void BM_Baseline(benchmark::State& state)
{
    for (auto _ : state)
        runRaw(kBaselineSql, state);
}

void BM_TwoSides(benchmark::State& state)
{
    for (auto _ : state)
        runRaw(kTwoSidesSql, state);
}

void BM_ComputeZestSald(benchmark::State& state)
{
    TZestSaldArgs a;
    a.FirmNumber = kFirm;
    a.PrintKind = 2;
    a.TableName = QStringLiteral("ZESTSALD");
    a.DateFrom = kFrom;
    a.DateTo = kTo;
    a.Level = 20;
    for (auto _ : state) {
        if (!ComputeZestSald(a)) state.SkipWithError("ComputeZestSald failed");
        // Frees the list's connections as the event loop would.
        QCoreApplication::processEvents();
    }
}

long peakRssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The generator's own peak does not count: the figure is that of the runs.
void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const int postings = qEnvironmentVariableIntValue("LEDGER_BENCH_POSTINGS", &ok);
    if (ok && postings > 0) g_postings = postings;
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    DataDir = dir.path() + QStringLiteral("/root");
    BaseDir = dir.path() + QStringLiteral("/base");
    QElapsedTimer timer;
    timer.start();
    generate(DataDir);
    std::printf("Generator: %.1f s\n", timer.elapsed() / 1000.0);

    // The work table goes to the scratch file of the open year's session.
    TDM dm;
    dm.ssnFirmRok.setPrivateDir(BaseDir + QStringLiteral("/QZ/S3"));

    // Reads the file once, so that every measured run finds it in the cache.
    {
        sqlite3* h = rawYear().connection().handle();
        sqlite3_exec(h, "SELECT COUNT(*), SUM(KWOTA) FROM R00032QZ", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "SELECT COUNT(*) FROM R00006QZ", nullptr, nullptr, nullptr);
    }
    resetPeakRss();

    for (int round = 1; round <= kRounds; ++round) {
        const std::string n = "/" + std::to_string(round);
        benchmark::RegisterBenchmark(("Baseline" + n).c_str(), BM_Baseline)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("ComputeZestSald" + n).c_str(), BM_ComputeZestSald)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("TwoSides" + n).c_str(), BM_TwoSides)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double base = reporter.median("Baseline");
    const double zest = reporter.median("ComputeZestSald");
    const double two = reporter.median("TwoSides");
    std::printf("\nMedians of %d interleaved rounds over %d postings:\n", kRounds, g_postings);
    std::printf("  raw GROUP BY account and side:           %8.0f ms\n", base);
    std::printf("  raw GROUP BY per side (two statements):  %8.0f ms\n", two);
    std::printf("  ComputeZestSald, whole year:             %8.0f ms\n", zest);
    std::printf("ComputeZestSald / raw GROUP BY:            %8.2f  (target <= 1.5)\n",
                base > 0 ? zest / base : -1.0);
    std::printf("ComputeZestSald / raw per-side statements: %8.2f\n", two > 0 ? zest / two : -1.0);
    std::printf("Peak memory of the process:                %8.0f MB (target <= 100)\n",
                peakRssKb() / 1024.0);
    benchmark::Shutdown();
    return 0;
}
