// Speed of the document writers on a real fiscal year, each set against raw
// SQLite doing the same writes in the same transactions on a location of the
// same catalogue (journal_mode=DELETE, synchronous=FULL, as the data layer sets):
//  (a) saving documents of 10 postings through the editor's working set and
//      SaveDokumentRozrach, one transaction per document;
//  (b) posting them to the journal through PostDokumenty, one transaction per
//      document (highest IDKS, the postings' positions, the posted flag);
//  (c) opening the document browser's table on a year of many documents and
//      moving to its last row.
// The ratios (ours / raw) are the counters "ratio"; times in seconds are "zo_s"
// and "raw_s". Everything runs on a temporary suite made as the tests make it.
//
// With synchronous=FULL every commit waits for the disk, one per document on
// each side of (a) and (b), so a slow disk stretches the full sizes to many
// minutes; TMPDIR on a memory file system leaves the cost of the code alone.
//
//   build/bench/documents_bench [google benchmark flags]
//   ZO_BENCH_DOCS=1000 ZO_BENCH_BROWSE_DOCS=20000 build/bench/documents_bench   (a quick run)
//   TMPDIR=/dev/shm build/bench/documents_bench                              (no disk flushes)
#include "BenchSuite.h"
#include "WorkingSetSave.h"
#include "app/DMServer.h"
#include "app/TableCatalogue.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/PostDokumenty.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kPostingsPerDoc = 10;
int g_docs = 10000;        // (a) and (b)
int g_browseDocs = 100000; // (c)

using bench::envInt;
using bench::kLogin;
using bench::kRok;
using bench::rawExec;
using bench::RawStatement;
using bench::seconds;

// The values of document i (1-based) and of its postings, shared by both sides.
struct DocValues
{
    QByteArray symbol = "FZ";
    QByteArray numer;
    QByteArray numerDow;
    QByteArray date; // the stored form of a date
};
DocValues docValues(int i)
{
    DocValues d;
    d.numer = QStringLiteral("%1/%2").arg(i, 5, 10, QLatin1Char('0')).arg(kRok).toUtf8();
    d.numerDow = QStringLiteral("FV %1").arg(i).toUtf8();
    d.date = QDate(kRok, 1, 1).addDays(i % 360).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
    return d;
}
const char* const kWn[kPostingsPerDoc] = {"402", "401", "330", "223", "402",
                                          "401", "330", "223", "402", "130"};
const char* const kMa[kPostingsPerDoc] = {"202", "202", "202", "202", "201",
                                          "201", "201", "201", "130", "100"};
double kwota(int doc, int k)
{
    return 10.0 + (doc % 100) + k * 0.25;
}
QByteArray opis(int k)
{
    return QStringLiteral("Pozycja %1 dokumentu").arg(k + 1).toUtf8();
}

const char* const kInsertDok =
    "INSERT INTO R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, DATAKS, DATAOPERACJI, DATAWPR, "
    "DATADOWODU, "
    "KODOPER, ZAKS, MODYF, TYP_DOK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N', 0)";
const char* const kInsertZapis = "INSERT INTO R00032QZ (ID, IDKS, IDDOK, KONTOWN, KONTOMA, KWOTA, KWOTAWAL, "
                                 "KODWAL, OPIS, IDROZR, TYPROZR, "
                                 "ID_ZNACZNIKA) VALUES (?, NULL, ?, ?, ?, ?, 0, 'PLN', ?, 0, 0, NULL)";

// Document i (ids i and (i-1)*10+1..) with its postings, unposted, on an open statement pair.
void rawInsertDocument(RawStatement& dok, RawStatement& zapis, int i, bool withPostings)
{
    const DocValues d = docValues(i);
    sqlite3_bind_int(dok.get(), 1, i);
    dok.text(2, d.symbol);
    sqlite3_bind_int(dok.get(), 3, i);
    dok.text(4, d.numer);
    dok.text(5, d.numerDow);
    for (int c = 6; c <= 9; ++c)
        dok.text(c, d.date);
    dok.text(10, kLogin);
    dok.run();
    if (!withPostings) return;
    for (int k = 0; k < kPostingsPerDoc; ++k) {
        sqlite3_bind_int(zapis.get(), 1, (i - 1) * kPostingsPerDoc + k + 1);
        sqlite3_bind_int(zapis.get(), 2, i);
        zapis.text(3, kWn[k]);
        zapis.text(4, kMa[k]);
        sqlite3_bind_double(zapis.get(), 5, kwota(i, k));
        zapis.text(6, opis(k));
        zapis.run();
    }
}

// Empties the document tables and writes `count` unposted documents in one transaction.
void fillDocuments(sqlite3* h, int count, bool withPostings)
{
    rawExec(h, "DELETE FROM R00032QZ");
    rawExec(h, "DELETE FROM R00006QZ");
    rawExec(h, "DELETE FROM R00007QZ");
    if (count == 0) return;
    rawExec(h, "BEGIN IMMEDIATE");
    RawStatement dok(h, kInsertDok);
    RawStatement zapis(h, kInsertZapis);
    for (int i = 1; i <= count; ++i)
        rawInsertDocument(dok, zapis, i, withPostings);
    rawExec(h, "COMMIT");
}

// ---- the session -----------------------------------------------------------------------

// The year on the basic chart, with a location of the same catalogue that the
// baseline writes by raw SQLite.
class Session : public bench::Session
{
public:
    Session() : bench::Session(NewRokSpec::Import::Template)
    {
        {
            db::Database raw(QStringLiteral("dbBenchRaw"));
            raw.setFolder(folder() + QStringLiteral("/raw"));
            raw.open(true);
            BringToCatalogue(raw, LocationKind::Year);
            rawPath_ = raw.filePath();
            raw.close();
        }
        if (sqlite3_open_v2(rawPath_.toUtf8().constData(), &raw_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("the baseline's file does not open");
        rawExec(raw_, "PRAGMA journal_mode=DELETE");
        rawExec(raw_, "PRAGMA synchronous=FULL");
    }
    ~Session() override { sqlite3_close_v2(raw_); }

    sqlite3* raw() const { return raw_; }

private:
    QString rawPath_;
    sqlite3* raw_ = nullptr;
};

Session* g_session = nullptr;

qint64 countOf(sqlite3* h, const char* sql)
{
    RawStatement st(h, sql);
    return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
}

void setCounters(benchmark::State& state, double zo, double raw)
{
    state.counters["zo_s"] = zo;
    state.counters["raw_s"] = raw;
    state.counters["ratio"] = raw > 0 ? zo / raw : -1;
}

// ---- (a) saving documents ------------------------------------------------------------------

bench::WorkingSetDocument workingSetDocument(int i)
{
    const DocValues d = docValues(i);
    const QDate date = QDate(kRok, 1, 1).addDays(i % 360);
    bench::WorkingSetDocument w;
    w.header = {{"ID", i},
                {"SYMBOL", QString::fromUtf8(d.symbol)},
                {"NUMERLICZBA", i},
                {"NUMER", QString::fromUtf8(d.numer)},
                {"NUMERDOW", QString::fromUtf8(d.numerDow)},
                {"DATAKS", date},
                {"DATAOPERACJI", date},
                {"DATAWPR", date},
                {"DATADOWODU", date},
                {"KODOPER", QString::fromLatin1(kLogin)},
                {"ZAKS", QStringLiteral("N")},
                {"MODYF", QStringLiteral("N")},
                {"TYP_DOK", 0}};
    for (int k = 0; k < kPostingsPerDoc; ++k)
        w.postings.push_back({{"ID", (i - 1) * kPostingsPerDoc + k + 1},
                              {"IDDOK", i},
                              {"KONTOWN", QString::fromLatin1(kWn[k])},
                              {"KONTOMA", QString::fromLatin1(kMa[k])},
                              {"KWOTA", kwota(i, k)},
                              {"KWOTAWAL", 0.0},
                              {"KODWAL", QStringLiteral("PLN")},
                              {"OPIS", QString::fromUtf8(opis(k))},
                              {"IDROZR", 0},
                              {"TYPROZR", 0}});
    return w;
}

void BM_SaveDokumenty(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            fillDocuments(g_session->raw(), 0, false);
            fillDocuments(g_session->ours(), 0, false);

            auto start = std::chrono::steady_clock::now();
            {
                sqlite3* h = g_session->raw();
                RawStatement dok(h, kInsertDok);
                RawStatement zapis(h, kInsertZapis);
                for (int i = 1; i <= g_docs; ++i) {
                    rawExec(h, "BEGIN IMMEDIATE");
                    rawInsertDocument(dok, zapis, i, true);
                    rawExec(h, "COMMIT");
                }
            }
            const double raw = seconds(start);

            const bench::SaveTimes t = bench::saveDocuments(g_docs, workingSetDocument);
            const double fill = t.fill;
            const double save = t.save;
            if (countOf(g_session->ours(), "SELECT count(*) FROM R00032QZ") !=
                qint64(g_docs) * kPostingsPerDoc)
                throw std::runtime_error("the postings were not all written");

            state.SetIterationTime(fill + save);
            setCounters(state, save, raw);
            state.counters["fill_s"] = fill;
            state.counters["ratio_with_fill"] = raw > 0 ? (fill + save) / raw : -1;
            state.counters["docs"] = g_docs;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            ClearDokumentWorkingSet();
            break;
        }
    }
}

// ---- (b) posting to the journal --------------------------------------------------------------

// What posting does per document, by hand: the highest journal position, the
// document's postings in id order numbered after it, the posted flag.
void rawPost(sqlite3* h, int docs)
{
    RawStatement maxIdks(h, "SELECT MAX(IDKS) FROM R00032QZ");
    RawStatement postings(h, "SELECT ID FROM R00032QZ WHERE IDDOK = ? ORDER BY ID");
    RawStatement setIdks(h, "UPDATE R00032QZ SET IDKS = ? WHERE ID = ?");
    RawStatement setZaks(h, "UPDATE R00006QZ SET ZAKS = 'T', KODOPERZAKS = ? WHERE ID = ?");
    std::vector<int> ids;
    for (int i = 1; i <= docs; ++i) {
        rawExec(h, "BEGIN IMMEDIATE");
        sqlite3_step(maxIdks.get());
        int idks = sqlite3_column_int(maxIdks.get(), 0);
        sqlite3_reset(maxIdks.get());
        ids.clear();
        sqlite3_bind_int(postings.get(), 1, i);
        while (sqlite3_step(postings.get()) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(postings.get(), 0));
        sqlite3_reset(postings.get());
        for (int id : ids) {
            sqlite3_bind_int(setIdks.get(), 1, ++idks);
            sqlite3_bind_int(setIdks.get(), 2, id);
            setIdks.run();
        }
        setZaks.text(1, kLogin);
        sqlite3_bind_int(setZaks.get(), 2, i);
        setZaks.run();
        rawExec(h, "COMMIT");
    }
}

void BM_PostDokumenty(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            fillDocuments(g_session->raw(), g_docs, true);
            fillDocuments(g_session->ours(), g_docs, true);
            QStringList ids;
            for (int i = 1; i <= g_docs; ++i)
                ids << QString::number(i);
            const QString idList = ids.join(QLatin1Char(','));

            auto start = std::chrono::steady_clock::now();
            rawPost(g_session->raw(), g_docs);
            const double raw = seconds(start);

            start = std::chrono::steady_clock::now();
            PostDokumenty(idList, QLatin1Char('T'));
            const double zo = seconds(start);
            if (countOf(g_session->ours(), "SELECT count(*) FROM R00032QZ WHERE IDKS IS NULL") != 0 ||
                countOf(g_session->ours(), "SELECT count(*) FROM R00006QZ WHERE ZAKS = 'T'") != g_docs)
                throw std::runtime_error("not every document was posted");

            state.SetIterationTime(zo);
            setCounters(state, zo, raw);
            state.counters["postings"] = double(g_docs) * kPostingsPerDoc;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

// ---- (c) opening the browser's table ------------------------------------------------------------

// The raw reading that a keyed open and last() amount to: the row ids in the
// order, then the last row whole.
void rawListLast(sqlite3* h, const std::string& order)
{
    std::vector<sqlite3_int64> rowids;
    {
        RawStatement list(h, ("SELECT rowid FROM R00006QZ ORDER BY " + order).c_str());
        while (sqlite3_step(list.get()) == SQLITE_ROW)
            rowids.push_back(sqlite3_column_int64(list.get(), 0));
    }
    if (rowids.empty()) throw std::runtime_error("no documents");
    RawStatement row(h, "SELECT * FROM R00006QZ WHERE rowid = ?");
    sqlite3_bind_int64(row.get(), 1, rowids.back());
    if (sqlite3_step(row.get()) != SQLITE_ROW) throw std::runtime_error("the last row is missing");
    benchmark::DoNotOptimize(sqlite3_column_text(row.get(), 3));
}

// The least a raw program reads to show the last row: that row alone, through
// the order's index.
void rawLastRow(sqlite3* h, const std::string& descendingOrder)
{
    RawStatement row(h, ("SELECT * FROM R00006QZ ORDER BY " + descendingOrder + " LIMIT 1").c_str());
    if (sqlite3_step(row.get()) != SQLITE_ROW) throw std::runtime_error("the last row is missing");
    benchmark::DoNotOptimize(sqlite3_column_text(row.get(), 3));
}

bool g_browseFilled = false;

// Argument 0: the table's own order (ID); 1: booking date, symbol, number.
// "ratio" sets the open against the raw reading of the same ordered list,
// "ratio_min" against fetching the last row alone.
void BM_OpenDokumenty(benchmark::State& state)
{
    const bool byDate = state.range(0) == 1;
    const QString fields = byDate ? QStringLiteral("DATAKS;SYMBOL;NUMERLICZBA") : QString();
    const std::string order = byDate ? "DATAKS, SYMBOL, NUMERLICZBA, rowid" : "ID";
    const std::string descending =
        byDate ? "DATAKS DESC, SYMBOL DESC, NUMERLICZBA DESC, rowid DESC" : "ID DESC";
    try {
        if (!g_browseFilled) {
            fillDocuments(g_session->raw(), g_browseDocs, false);
            fillDocuments(g_session->ours(), g_browseDocs, false);
            g_browseFilled = true;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    db::Table& t = DM->tblDokumenty;
    const QString oldFields = t.indexFieldNames();
    double zo = 0;
    double rawList = 0;
    double rawMin = 0;
    for (auto _ : state) {
        try {
            t.close();
            if (byDate) t.setIndexFieldNames(fields);
            auto start = std::chrono::steady_clock::now();
            rawListLast(g_session->raw(), order);
            rawList += seconds(start);
            start = std::chrono::steady_clock::now();
            rawLastRow(g_session->raw(), descending);
            rawMin += seconds(start);

            start = std::chrono::steady_clock::now();
            t.open();
            t.last();
            benchmark::DoNotOptimize(t.fieldByName(QStringLiteral("NUMER")).asString());
            const double once = seconds(start);
            zo += once;
            if (t.recordCount() != g_browseDocs) throw std::runtime_error("wrong document count");
            state.SetIterationTime(once);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    t.close();
    if (byDate) t.setIndexFieldNames(oldFields);
    const double n = std::max<double>(1, double(state.iterations()));
    setCounters(state, zo / n, rawList / n);
    state.counters["raw_min_s"] = rawMin / n;
    state.counters["ratio_min"] = rawMin > 0 ? zo / rawMin : -1;
    state.counters["docs"] = g_browseDocs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_docs = envInt("ZO_BENCH_DOCS", g_docs);
    g_browseDocs = envInt("ZO_BENCH_BROWSE_DOCS", g_browseDocs);
    std::printf("Documents: %d of %d postings to save and post, %d to browse\n", g_docs, kPostingsPerDoc,
                g_browseDocs);
    try {
        Session session;
        g_session = &session;
        benchmark::RegisterBenchmark("SaveDokumentRozrach", BM_SaveDokumenty)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark("PostDokumenty", BM_PostDokumenty)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark("OpenDokumentyLast", BM_OpenDokumenty)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RunSpecifiedBenchmarks();
        g_session = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "documents_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
