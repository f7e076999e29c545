// Speed of the data layer against raw SQLite on a postings-shaped table of a
// million rows: the forward scan, the bidirectional table scan, appends in one
// transaction and locate by id. Every figure is set against a raw baseline
// measured in the same run, so the ratios hold on any machine. The scans and
// appends run in interleaved rounds (raw, then the layer, round after round) and
// each ratio is the median of the rounds' own ratios of CPU time: measured one
// after the other, by the wall clock, on a machine other work shares, the two
// sides met different loads and the ratio moved by half its value between runs.
//
//   build/bench/db_bench [--rows N] [google benchmark flags]
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

// Set at most once, from --rows, before makeData fills the table. After that it is also the row
// count a scan must reach and the upper end of the ids that locate draws, so it must not change
// once the data exists.
int g_rows = 1000000;
constexpr int kAppendRows = 100000;
constexpr int kScanRounds = 7;
constexpr int kAppendRounds = 3;
// Needed before the first call of benchDb(), which reads it once when it creates the database.
QString g_folder;

// One layout for all three tables, so that raw and layer appends write rows of the same shape. The
// column names are repeated in rawInsert and BM_AppendTable, and a change here has to be carried
// to both.
db::TableDef postingsDef(const QString& name)
{
    using db::FieldType;
    db::TableDef t;
    t.name = name;
    t.fields = {{"ID", FieldType::Integer, 0, true}, {"IDKS", FieldType::Integer},
                {"IDDOK", FieldType::Integer},       {"KONTOWN", FieldType::String, 20},
                {"KONTOMA", FieldType::String, 20},  {"KWOTA", FieldType::Float},
                {"KWOTAWAL", FieldType::Float},      {"KODWAL", FieldType::String, 3},
                {"OPIS", FieldType::String, 40},     {"IDROZR", FieldType::Integer},
                {"TYPROZR", FieldType::Integer},     {"ID_ZNACZNIKA", FieldType::Integer}};
    t.primaryKey = {"ID"};
    t.indexes = {{"IX_IDDOK", {"IDDOK"}, false, false}};
    return t;
}

// Cycles through ten accounts by the last digit of i. Callers pass i and i + 3 for the two sides
// of a posting, which therefore always differ: row 1 gets 202-2 and 401, row 8 gets 700 and 202-2.
// A negative i would index before the array.
QString account(int i)
{
    static const char* kAccounts[] = {"201-1", "202-2", "130",   "131-01", "401",
                                      "402",   "403",   "221-1", "700",    "761"};
    return QString::fromLatin1(kAccounts[i % 10]);
}

// Raw prepared inserts of rows [from, from + count) into `table`.
void rawInsert(sqlite3* h, const char* table, int from, int count)
{
    // The table name is joined into the text because SQLite binds values only, not identifiers.
    // The column order here fixes the bind positions 1 to 12 below.
    const std::string sql =
        std::string("INSERT INTO ") + table +
        " (ID,IDKS,IDDOK,KONTOWN,KONTOMA,KWOTA,KWOTAWAL,KODWAL,OPIS,IDROZR,TYPROZR,ID_ZNACZNIKA)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
    // No transaction is opened here. Both callers wrap the call in one, since otherwise SQLite
    // would commit after every single row.
    for (int i = from; i < from + count; ++i) {
        const QByteArray wn = account(i).toUtf8();
        const QByteArray ma = account(i + 3).toUtf8();
        const QByteArray opis = QStringLiteral("Dekret %1 zaksięgowany").arg(i).toUtf8();
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, i);
        // Integer division groups four consecutive postings under one document: ids 4 to 7 all get
        // 1, while ids 1 to 3 get 0.
        sqlite3_bind_int(st, 3, i / 4);
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The currency code further
        // down is a literal that lives as long as the program, so SQLITE_STATIC spares it the
        // copy.
        sqlite3_bind_text(st, 4, wn.constData(), int(wn.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, ma.constData(), int(ma.size()), SQLITE_TRANSIENT);
        // Amounts repeat every thousand rows, from 0 to 1248.75; row 1003 gets 3.75.
        sqlite3_bind_double(st, 6, (i % 1000) * 1.25);
        sqlite3_bind_null(st, 7);
        sqlite3_bind_text(st, 8, "PLN", 3, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, opis.constData(), int(opis.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 10, 0);
        sqlite3_bind_int(st, 11, 0);
        sqlite3_bind_int(st, 12, 0);
        sqlite3_step(st);
        // A stepped statement must be reset before it accepts new bindings. Reset keeps the old
        // values, which is harmless because all twelve are bound again for each row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Creates and opens the database on the first call and returns the same one afterwards. Queries
// and tables reach it by the name "dbBench", so that name has to match their setDatabaseName
// calls, and the database must be open before they are.
db::Database& benchDb()
{
    static db::Database* d = [] {
        auto* d = new db::Database(QStringLiteral("dbBench"));
        d->setFolder(g_folder);
        d->open(true);
        return d;
    }();
    return *d;
}

// Creates the three tables but fills only R00032QZ, with ids 1 to g_rows without gaps; the scans'
// row count and the locate ids rely on that. The append tables stay empty until their own
// benchmarks run.
void makeData()
{
    db::Database& d = benchDb();
    for (const char* name : {"R00032QZ", "APPEND_DB", "APPEND_RAW"})
        d.connection().exec(db::createTableSql(postingsDef(QString::fromLatin1(name))));
    // The index is created before the rows, so the inserts below maintain it as they go.
    for (const QString& s : db::createIndexSql(postingsDef(QStringLiteral("R00032QZ"))))
        d.connection().exec(s);
    d.connection().exec(QStringLiteral("BEGIN"));
    rawInsert(d.connection().handle(), "R00032QZ", 1, g_rows);
    d.connection().exec(QStringLiteral("COMMIT"));
}

// Shared by the raw scan and the db::Query scan, so both run the same statement. The column order
// matters to BM_ScanRaw, which reads by position.
const char* kScanSql = "SELECT ID, KONTOWN, KONTOMA, KWOTA FROM R00032QZ";

// (a) baseline: sqlite3_step with the same conversions the layer makes.
void BM_ScanRaw(benchmark::State& state)
{
    sqlite3* h = benchDb().connection().handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Preparing and finalizing sit inside the timed loop because the layer's side also opens
        // and closes its query in every iteration.
        sqlite3_prepare_v2(h, kScanSql, -1, &st, nullptr);
        double sum = 0;
        qint64 chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int id = sqlite3_column_int(st, 0);
            // The text pointer is valid only until the next step, so the string is built from it
            // at once.
            const QString wn = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                                 sqlite3_column_bytes(st, 1));
            const QString ma = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                                 sqlite3_column_bytes(st, 2));
            sum += sqlite3_column_double(st, 3) + id;
            chars += wn.size() + ma.size();
        }
        sqlite3_finalize(st);
        // Without a visible use of the totals the compiler could drop the work that produces them.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

// Reads an open dataset from its current row to the end, so callers open it just before. The
// fields are looked up once and read again after every next(), which keeps the lookup by name out
// of the per-row cost. The sums mirror those of BM_ScanRaw.
template <typename Ds> void scan(Ds& ds, benchmark::State& state)
{
    db::Field& id = ds.fieldByName(QStringLiteral("ID"));
    db::Field& wn = ds.fieldByName(QStringLiteral("KONTOWN"));
    db::Field& ma = ds.fieldByName(QStringLiteral("KONTOMA"));
    db::Field& kw = ds.fieldByName(QStringLiteral("KWOTA"));
    double sum = 0;
    qint64 chars = 0;
    qint64 rows = 0;
    while (!ds.eof()) {
        sum += kw.asDouble() + id.asInt();
        chars += wn.asString().size() + ma.asString().size();
        ++rows;
        ds.next();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    // A scan that stopped early would look fast, so a wrong count turns the run into an error
    // instead of a figure.
    if (rows != g_rows) state.SkipWithError("wrong row count");
}

// (a) the same scan through a forward-only db::Query.
void BM_ScanQuery(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query q;
        q.setDatabaseName(QStringLiteral("dbBench"));
        q.setSql(QString::fromLatin1(kScanSql));
        // scan() only ever moves with next(), so a forward-only query is enough.
        q.setUnidirectional(true);
        q.open();
        scan(q, state);
        q.close();
    }
}

// (b) the same scan through a bidirectional db::Table on its primary order.
void BM_ScanTable(benchmark::State& state)
{
    for (auto _ : state) {
        db::Table t;
        t.setDatabaseName(QStringLiteral("dbBench"));
        t.setTableName(QStringLiteral("R00032QZ"));
        t.setIndexFieldNames(QStringLiteral("ID"));
        t.open();
        scan(t, state);
        t.close();
    }
}

// (c) baseline: 100 000 raw prepared inserts in one transaction.
void BM_AppendRaw(benchmark::State& state)
{
    db::Database& d = benchDb();
    for (auto _ : state) {
        // Emptying the table is timed too, on both sides and outside the transaction. It also
        // frees ids 1 to 100000, which the inserts use again in every iteration.
        d.connection().exec(QStringLiteral("DELETE FROM APPEND_RAW"));
        d.connection().exec(QStringLiteral("BEGIN IMMEDIATE"));
        rawInsert(d.connection().handle(), "APPEND_RAW", 1, kAppendRows);
        d.connection().exec(QStringLiteral("COMMIT"));
    }
}

// (c) the same rows appended through db::Table in one transaction.
void BM_AppendTable(benchmark::State& state)
{
    db::Database& d = benchDb();
    for (auto _ : state) {
        d.connection().exec(QStringLiteral("DELETE FROM APPEND_DB"));
        db::Table t;
        t.setDatabaseName(QStringLiteral("dbBench"));
        t.setTableName(QStringLiteral("APPEND_DB"));
        t.open();
        // Filled in the order of the name list, so f[0] is ID and f[11] is ID_ZNACZNIKA. The
        // numbered assignments below depend on that order.
        QList<db::Field*> f;
        for (const char* n : {"ID", "IDKS", "IDDOK", "KONTOWN", "KONTOMA", "KWOTA", "KWOTAWAL", "KODWAL",
                              "OPIS", "IDROZR", "TYPROZR", "ID_ZNACZNIKA"})
            f << &t.fieldByName(QString::fromLatin1(n));
        db::Transaction tx(d);
        for (int i = 1; i <= kAppendRows; ++i) {
            t.append();
            // These values must stay equal to those rawInsert binds, including the null in
            // KWOTAWAL, or the ratio would compare different work.
            f[0]->setValue(i);
            f[1]->setValue(i);
            f[2]->setValue(i / 4);
            f[3]->setValue(account(i));
            f[4]->setValue(account(i + 3));
            f[5]->setValue((i % 1000) * 1.25);
            f[6]->clear();
            f[7]->setValue(QStringLiteral("PLN"));
            f[8]->setValue(QStringLiteral("Dekret %1 zaksięgowany").arg(i));
            f[9]->setValue(0);
            f[10]->setValue(0);
            f[11]->setValue(0);
            t.post();
        }
        tx.commit();
        t.close();
    }
}

// (d) locate of a random ID on the ID order of an open table.
void BM_LocateTable(benchmark::State& state)
{
    // Opened once, outside the timed loop, so only the locate calls are measured.
    db::Table t;
    t.setDatabaseName(QStringLiteral("dbBench"));
    t.setTableName(QStringLiteral("R00032QZ"));
    t.setIndexFieldNames(QStringLiteral("ID"));
    t.open();
    // The fixed seed makes every repetition look up the same sequence of ids.
    QRandomGenerator rng(42);
    for (auto _ : state) {
        // bounded() gives 0 to g_rows - 1, and adding 1 moves that to the ids makeData wrote.
        // Every id drawn therefore exists, and a miss is an error.
        const int id = int(rng.bounded(g_rows)) + 1;
        if (!t.locate(QStringLiteral("ID"), id)) state.SkipWithError("locate missed");
    }
    t.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // Takes --rows and its value out of the arguments before the benchmark library parses
        // them. With "--rows 50000 --benchmark_filter=Scan" only the program name and the filter
        // are passed on. A final --rows without a value is not consumed.
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            g_rows = std::atoi(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());

    // Deletes the folder when main returns, so it has to live through all the runs.
    QTemporaryDir dir;
    g_folder = dir.path();
    std::printf("Preparing %d postings...\n", g_rows);
    makeData();

    // The names given here are the keys by which the summary below asks the reporter for its
    // ratios and median, so both places must change together.
    RegisterInterleaved(kScanRounds,
                        {{"ScanRaw", BM_ScanRaw}, {"ScanQuery", BM_ScanQuery}, {"ScanTable", BM_ScanTable}});
    RegisterInterleaved(kAppendRounds, {{"AppendRaw", BM_AppendRaw}, {"AppendTable", BM_AppendTable}});
    benchmark::RegisterBenchmark("LocateTable", BM_LocateTable)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Prints the CPU time ratio first and the wall clock ratio in brackets; the first name is the
    // layer's run, the second its baseline.
    const auto line = [&reporter](const char* label, const char* a, const char* b, const char* target) {
        std::printf("%s %.2f  (wall clock %.2f)  %s\n", label, reporter.roundRatio(a, b, true),
                    reporter.roundRatio(a, b, false), target);
    };
    std::printf("\nMedians of the rounds' ratios, CPU time:\n");
    line("(a) forward scan, db::Query / raw:      ", "ScanQuery", "ScanRaw", "(target <= 2.0)");
    line("(b) table scan,   db::Table / raw:      ", "ScanTable", "ScanRaw", "(target <= 3.0)");
    // Read after all benchmarks have finished, so the peak covers the data preparation and the
    // appends as well as the table scan it is printed under.
    std::printf("    peak memory of the process:           %.0f MB (target <= 400)\n", peakRssKb() / 1024.0);
    line("(c) append 100 000, db::Table / raw:    ", "AppendTable", "AppendRaw", "(target <= 2.0)");
    std::printf("(d) locate random ID, median:             %.1f us\n", reporter.median("LocateTable"));
    benchmark::Shutdown();
    return 0;
}
