// Speed of entering a sibling module's posting rows into a real fiscal year:
// 10 000 WZOR rows in 2 000 documents of 5 postings entered by the cash-and-bank
// engine (one transaction per document: ids, number, postings, settlement items)
// against saving the same documents through the editor's working set and
// SaveDokumentRozrach, one transaction per document. Rounds of the two are
// interleaved so that each pair meets the same load; the figure is the median of
// the rounds' CPU-time ratios (entering / save), the wall-clock one beside it.
//
//   build/bench/sibling_bench [google benchmark flags]
//   ZO_BENCH_DOCS=200 ZO_BENCH_ROUNDS=3 build/bench/sibling_bench     (a quick run)
//   TMPDIR=/dev/shm build/bench/sibling_bench       (no disk flushes)
#include "BenchSuite.h"
#include "MedianReporter.h"
#include "WorkingSetSave.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "exchange/EksportBase.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

constexpr int kRows = 5;
int g_docs = 2000;

using bench::kLogin;
using bench::kRok;
using bench::rawExec;

const char* const kWn[kRows] = {"402", "401", "330", "402", "130"};
const char* const kMa[kRows] = {"130", "130", "130", "130", "100"};

double kwota(int doc, int k)
{
    return 10.0 + (doc % 100) + k * 0.25;
}
QDate dataDok(int i)
{
    return QDate(kRok, 1, 1).addDays(i % 360);
}
QString numerDow(int i)
{
    return QStringLiteral("KP %1").arg(i, 5, 10, QLatin1Char('0'));
}

bench::Session* g_session = nullptr;

qint64 countOf(const char* sql)
{
    bench::RawStatement st(g_session->ours(), sql);
    return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
}

void emptyDocuments()
{
    sqlite3* h = g_session->ours();
    rawExec(h, "DELETE FROM R00020QZ");
    rawExec(h, "DELETE FROM R00032QZ");
    rawExec(h, "DELETE FROM R00006QZ");
    rawExec(h, "DELETE FROM R00007QZ");
}

// Document i as the editor leaves it, its ids drawn after the given base.
bench::WorkingSetDocument workingSetDocument(int i, int idBase)
{
    const QDate date = dataDok(i);
    bench::WorkingSetDocument w;
    w.header = {{"ID", idBase + i},
                {"SYMBOL", QStringLiteral("FZ")},
                {"NUMERLICZBA", i},
                {"NUMER", QStringLiteral("%1/%2").arg(i).arg(kRok)},
                {"NUMERDOW", numerDow(i)},
                {"DATAKS", date},
                {"DATAOPERACJI", date},
                {"DATAWPR", date},
                {"DATADOWODU", date},
                {"KODOPER", QString::fromLatin1(kLogin)},
                {"KODDEKR", QStringLiteral("RWX")},
                {"ZAKS", QStringLiteral("N")},
                {"MODYF", QStringLiteral("N")}};
    for (int k = 0; k < kRows; ++k)
        w.postings.push_back({{"ID", (idBase + i - 1) * kRows + k + 1},
                              {"IDDOK", idBase + i},
                              {"KONTOWN", QString::fromLatin1(kWn[k])},
                              {"KONTOMA", QString::fromLatin1(kMa[k])},
                              {"KWOTA", kwota(i, k)},
                              {"KWOTAWAL", 0.0},
                              {"KODWAL", QStringLiteral("PLN")},
                              {"OPIS", QStringLiteral("Wpłata")},
                              {"TYPROZR", 0}});
    return w;
}

// The document save of every document, the working set filled outside the time.
void BM_Save(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            state.PauseTiming();
            emptyDocuments();
            state.ResumeTiming();
            const int idBase = 1000000;
            bench::saveDocuments(g_docs, [&](int i) { return workingSetDocument(i, idBase); }, &state);
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
            break;
        }
    }
}

// The same documents as WZOR rows (made outside the time) entered by the engine.
void BM_Import(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        try {
            emptyDocuments();
            TEksportWX e(QString::fromLatin1(kLogin));
            e.SetSymbol(QStringLiteral("FZ"));
            for (int i = 1; i <= g_docs; ++i)
                for (int k = 0; k < kRows; ++k) {
                    TWzorRow& r = e.GetWzorData().Append();
                    r.NR_DOWODU = numerDow(i).leftJustified(16);
                    r.KONTO_WN = QString::fromLatin1(kWn[k]).leftJustified(12);
                    r.KONTO_MA = QString::fromLatin1(kMa[k]).leftJustified(12);
                    r.KWOTA = kwota(i, k);
                    r.DATA_WPROW = r.DATA_DOW = r.DATA_TRANS = dataDok(i);
                    r.OPIS_TRANS = QStringLiteral("Wpłata").leftJustified(30);
                    r.KOD_WAL = QStringLiteral("PZL");
                }
            QString errors;
            state.ResumeTiming();
            e.ImportToQZ(errors);
            state.PauseTiming();
            if (e.Wprowadzone != g_docs || countOf("SELECT count(*) FROM R00032QZ") != qint64(g_docs) * kRows)
                throw std::runtime_error("not every document was entered: " + errors.left(300).toStdString());
            state.counters["rows"] = double(g_docs) * kRows;
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_docs = bench::envInt("ZO_BENCH_DOCS", g_docs);
    const int rounds = bench::envInt("ZO_BENCH_ROUNDS", 5);
    benchmark::Initialize(&argc, argv);
    try {
        bench::Session session(NewRokSpec::Import::Template);
        g_session = &session;
        RegisterInterleaved(rounds, {{"Import", BM_Import}, {"Save", BM_Save}});
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_session = nullptr;
        const double cpu = reporter.roundRatio("Import", "Save", true);
        const double wall = reporter.roundRatio("Import", "Save", false);
        std::printf("\nMedians of %d interleaved rounds, %d documents of %d rows:\n", rounds, g_docs, kRows);
        std::printf("  entering the rows: %8.0f ms CPU (%8.0f ms wall)\n", reporter.cpuMedian("Import"),
                    reporter.median("Import"));
        std::printf("  document save:     %8.0f ms CPU (%8.0f ms wall)\n", reporter.cpuMedian("Save"),
                    reporter.median("Save"));
        std::printf("Entering / save, median of the rounds' ratios: %.2f CPU, %.2f wall  (target <= 2)\n", cpu, wall);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sibling_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
