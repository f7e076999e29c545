// Speed of entering a sibling module's posting rows into a real fiscal year:
// 10 000 WZOR rows in 2 000 documents of 5 postings entered by the cash-and-bank
// engine (one transaction per document: ids, number, postings, settlement items)
// against saving the same documents through the editor's working set and
// SaveDokumentRozrach, one transaction per document. "ratio" is ours / the
// document save; times in seconds are "zo_s" and "save_s".
//
//   build/bench/sibling_bench [google benchmark flags]
//   ZO_BENCH_DOCS=200 build/bench/sibling_bench     (a quick run)
//   TMPDIR=/dev/shm build/bench/sibling_bench       (no disk flushes)
#include "BenchSuite.h"
#include "WorkingSetSave.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "exchange/EksportBase.h"
#include "platform/db/Sqlite.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace {

constexpr int kRows = 5;
int g_docs = 2000;

using bench::kLogin;
using bench::kRok;
using bench::rawExec;
using bench::seconds;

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

void BM_EnterWzorRows(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            emptyDocuments();
            const int idBase = 1000000;
            const double save =
                bench::saveDocuments(g_docs, [&](int i) { return workingSetDocument(i, idBase); }).save;
            emptyDocuments();

            TEksportWX e(QString::fromLatin1(kLogin));
            e.SetSymbol(QStringLiteral("FZ"));
            auto start = std::chrono::steady_clock::now();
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
            const double fill = seconds(start);
            start = std::chrono::steady_clock::now();
            QString errors;
            e.ImportToQZ(errors);
            const double zo = seconds(start);
            if (e.Wprowadzone != g_docs || countOf("SELECT count(*) FROM R00032QZ") != qint64(g_docs) * kRows)
                throw std::runtime_error("not every document was entered: " + errors.left(300).toStdString());

            state.SetIterationTime(zo);
            state.counters["zo_s"] = zo;
            state.counters["save_s"] = save;
            state.counters["rows_fill_s"] = fill;
            state.counters["ratio"] = save > 0 ? zo / save : -1;
            state.counters["rows"] = double(g_docs) * kRows;
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
            ClearDokumentWorkingSet();
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_docs = bench::envInt("ZO_BENCH_DOCS", g_docs);
    benchmark::Initialize(&argc, argv);
    try {
        bench::Session session(NewRokSpec::Import::Template);
        g_session = &session;
        benchmark::RegisterBenchmark("EnterWzorRows", BM_EnterWzorRows)->UseManualTime()->Iterations(1)->Unit(
            benchmark::kSecond);
        benchmark::RunSpecifiedBenchmarks();
        g_session = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sibling_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
