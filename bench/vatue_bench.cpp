// Speed and memory of a VAT-UE with its continuation sheets: a quarter of
// 50 000 intra-Community sale entries over 5 000 contractors (supplies, their
// triangular part, acquisitions and services), computed by the VAT-UE run as the
// form window does it (the per-contractor sums, then every row written on the
// form or on a continuation). The baseline, measured in the same run, is the raw
// grouped read of the same rows: one SQL statement summing the net amounts per
// country, NIP, kind and triangular mark, stepped through. Peak memory is the
// process's.
//
//   build/bench/vatue_bench [google benchmark flags]
//   ZO_BENCH_VATUE=5000 build/bench/vatue_bench     (a quick run)
#include "BenchSuite.h"
#include "PeakMemory.h"
#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vateu/VatUERun.h"
#include "documents/RepVatWewn.h"
#include "platform/sys/Dates.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

int g_entries = 50000;
int g_contractors = 5000;
sqlite3* g_raw = nullptr;
int g_pages = 0;

const char* const kKraje[] = {"DE", "FR", "CZ", "SK", "AT", "IT", "ES", "NL", "BE", "LT"};

// The entries of the first quarter: documents of their contractors, one entry and
// two rate rows each, the kinds in turn.
void makeData(sqlite3* h)
{
    using bench::RawStatement;
    bench::rawExec(h, "BEGIN IMMEDIATE");
    bench::rawExec(h, "insert or ignore into R00019QZ (ID, NAZWA, TYP) values (1, 'Sprzedaż', 'S')");
    RawStatement dok(h, "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, NIP, NAZWASKROCONA, "
                        "KODKRAJU, DATADOWODU) values (?1, 'FE', ?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    RawStatement wpis(h, "insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ) "
                         "values (?1, 'S', ?1, ?2, ?3, 'N', 1)");
    RawStatement poz(h, "insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) "
                        "values (?1, ?2, ?3, 104, 0)");
    const int rodzaje[] = {2, 2, 3, 5, 6, 14};
    for (int i = 1; i <= g_entries; ++i) {
        const int k = i % g_contractors;
        const QByteArray date =
            QDate(bench::kRok, 1, 1).addDays(i % 90).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        sqlite3_bind_int(dok.get(), 1, i);
        dok.text(2, QStringLiteral("FE %1").arg(i).toUtf8());
        dok.text(3, QStringLiteral("WDT/%1").arg(i).toUtf8());
        dok.text(4, QStringLiteral("%1%2").arg(k % 7).arg(100000 + k).toUtf8());
        dok.text(5, QStringLiteral("Kontrahent %1").arg(k).toUtf8());
        dok.text(6, QByteArray(kKraje[k % 10]));
        dok.text(7, date);
        dok.run();
        sqlite3_bind_int(wpis.get(), 1, i);
        wpis.text(2, date);
        sqlite3_bind_int(wpis.get(), 3, rodzaje[(i / g_contractors + k) % 6]);
        wpis.run();
        for (int r = 0; r < 2; ++r) {
            sqlite3_bind_int(poz.get(), 1, i * 2 + r);
            sqlite3_bind_int(poz.get(), 2, i);
            sqlite3_bind_double(poz.get(), 3, 100 + (i % 1000) * 0.37 + r);
            poz.run();
        }
    }
    bench::rawExec(h, "COMMIT");
}

void BM_RawGroupedRead(benchmark::State& state)
{
    bench::RawStatement st(
        g_raw, "select D.KODKRAJU, D.NIP, case when V.RODZAJ in (2, 3) then 1 when V.RODZAJ in (5, 6) then 2 "
               "else 3 end as K, V.RODZAJ in (3, 6) as T, sum(P.KWOTANETTO) "
               "from R00006QZ D join R00030QZ V on D.ID = V.IDDOK join R00031QZ P on V.ID = P.IDVATREJ "
               "where V.TYP = 'S' and V.RODZAJ in (2, 3, 5, 6, 14) and V.DATAVAT >= '2024-01-01 00:00:00' "
               "and V.DATAVAT < '2024-04-01 00:00:00' group by D.KODKRAJU, D.NIP, K, T");
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            sum += sqlite3_column_double(st.get(), 4);
            benchmark::DoNotOptimize(sqlite3_column_text(st.get(), 1));
            ++rows;
        }
        sqlite3_reset(st.get());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = rows;
}

void BM_VatUE(benchmark::State& state)
{
    for (auto _ : state) {
        TVatUERun run(30);
        run.SetOkres(bench::kRok, 1);
        services::Findings f;
        if (!run.Append(f) || !run.ComputeFromBooks(f)) throw std::runtime_error("VAT-UE: not computed");
        g_pages = run.LiczbaStron();
        run.Cancel();
    }
    state.counters["pages"] = g_pages;
    state.counters["peak_MB"] = peakRssKb() / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    sys::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_entries = bench::envInt("ZO_BENCH_VATUE", g_entries);
    g_contractors = std::max(1, g_entries / 10);
    std::printf("VAT-UE: %d intra-Community entries over %d contractors in a quarter\n", g_entries,
                g_contractors);
    try {
        bench::Session session(NewRokSpec::Import::Template);
        makeData(session.ours());
        g_raw = session.ours();
        DeklaracjaWzorFolder() = [](std::uint8_t r) { return GetWzorFolder(r, QStringLiteral(ZO_BUILD_ROOT)); };
        // The quarter's rows, as a quarterly summary would read them.
        ZrodloPozycjiVatUE() = [](TdmRepVatWewn& d, int rok, int, int) {
            d.BuildPozycjeVatUE(rok, 1, 0, DM->dbFirmRok, nullptr);
        };
        resetPeakRss();
        benchmark::RegisterBenchmark("RawGroupedRead", BM_RawGroupedRead)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("VatUE", BM_VatUE)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\ntargets: VatUE <= 1.5 x RawGroupedRead, peak <= 150 MB\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vatue_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
