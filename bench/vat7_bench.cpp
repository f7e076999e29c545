// Speed of the VAT-7 computation from the VAT registers: a month of 100 000
// register entries with 150 000 rate rows (half the entries with two rates),
// computed by the VAT-7(20) run as "Przelicz" computes it (the fiscal year's
// location opened through its own connection, every rate row summed by the
// edition's rules, the positions, the carried surplus and the settlement
// written into the row). The baseline, measured interleaved in the same run, is
// the best raw way to the same sums: one SQL statement through the SQLite C
// API grouping the same rows by side, kind, rate and refund mark.
//
//   build/bench/vat7_bench [google benchmark flags]
//   ZO_BENCH_VAT7=10000 build/bench/vat7_bench     (a quick run)
#include "BenchSuite.h"
#include "MedianReporter.h"
#include "app/GlobalRoutines.h"
#include "declarations/vat7/Vat7Run.h"
#include "platform/db/Table.h"
#include "services/Findings.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRounds = 5;
int g_entries = 100000;
sqlite3* g_raw = nullptr;
double g_sumaRun = 0, g_sumaRaw = 0;

// g_entries entries of March, sales and purchases of several kinds and rates.
void makeData(sqlite3* h)
{
    using bench::RawStatement;
    bench::rawExec(h, "BEGIN IMMEDIATE");
    RawStatement wpis(h, "insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ) values (?1, ?2, ?1, ?3, ?4)");
    RawStatement poz(h, "insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT, TAX_FREE) values "
                        "(?1, ?2, ?3, ?4, ?5, ?6)");
    const int sprzedaz[] = {1, 1, 1, 2, 4, 7, 14};
    const int zakup[] = {1, 2, 2, 3, 4};
    const int stawki[] = {109, 110, 112, 104};
    const double procent[] = {0.23, 0.08, 0.05, 0};
    int id = 0;
    for (int i = 1; i <= g_entries; ++i) {
        const bool s = i % 3 != 0;
        const QByteArray date =
            QDate(bench::kRok, 3, 1 + i % 31).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        sqlite3_bind_int(wpis.get(), 1, i);
        wpis.text(2, s ? "S" : "Z");
        wpis.text(3, date);
        sqlite3_bind_int(wpis.get(), 4, s ? sprzedaz[i % 7] : zakup[i % 5]);
        wpis.run();
        for (int k = 0; k < 1 + i % 2; ++k) {
            const int r = (i + k) % 4;
            const double netto = 100 + (i % 1000) * 0.37 + k;
            sqlite3_bind_int(poz.get(), 1, ++id);
            sqlite3_bind_int(poz.get(), 2, i);
            sqlite3_bind_double(poz.get(), 3, netto);
            sqlite3_bind_int(poz.get(), 4, stawki[r]);
            sqlite3_bind_double(poz.get(), 5, double(qRound(netto * procent[r] * 100)) / 100);
            sqlite3_bind_int(poz.get(), 6, r == 3 && i % 5 == 0);
            poz.run();
        }
    }
    bench::rawExec(h, "COMMIT");
    std::printf("%d entries, %d rate rows in March %d\n", g_entries, id, bench::kRok);
}

void BM_Run(benchmark::State& state)
{
    for (auto _ : state) {
        vat7::TVat7Run run(28);
        run.SetOkres(bench::kRok, 3);
        services::Findings f;
        run.Append(f);
        if (!run.ComputeFromBooks(f)) throw std::runtime_error(f.texts().join(u' ').toStdString());
        g_sumaRun = run.Pozycja(41);
        run.Cancel();
    }
}

void BM_RawGrouped(benchmark::State& state)
{
    for (auto _ : state) {
        bench::RawStatement st(g_raw,
                               "SELECT N.TYP, N.RODZAJ, P.IDSTAWKI, P.TAX_FREE, SUM(P.KWOTANETTO), "
                               "SUM(P.KWOTAVAT) FROM R00030QZ N JOIN R00031QZ P ON P.IDVATREJ = N.ID "
                               "WHERE N.DATAVAT >= ?1 AND N.DATAVAT < ?2 GROUP BY 1, 2, 3, 4");
        st.text(1, "2024-03-01 00:00:00");
        st.text(2, "2024-04-01 00:00:00");
        double suma = 0;
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            if (sqlite3_column_text(st.get(), 0)[0] == 'S') suma += sqlite3_column_double(st.get(), 5);
        g_sumaRaw = suma;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_entries = bench::envInt("ZO_BENCH_VAT7", g_entries);
    try {
        bench::Session session(NewRokSpec::Import::None);
        SetFirmParam(QStringLiteral("WSP_SPRZEDAZY"), QStringLiteral("100"));
        makeData(session.ours());
        // The baseline reads the year's file through a connection of its own, as the run does.
        const QByteArray file = (DM->dbFirmRok.folder() + QStringLiteral("/data.sqlite")).toUtf8();
        if (sqlite3_open_v2(file.constData(), &g_raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("the year's file does not open");
        RegisterInterleaved(kRounds, {{"Vat7Run", BM_Run}, {"RawGrouped", BM_RawGrouped}});
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\nMedians of %d interleaved rounds:\n", kRounds);
        std::printf("  VAT-7 computed by the run:   %8.1f ms (output tax %.0f)\n", reporter.median("Vat7Run"),
                    g_sumaRun);
        std::printf("  raw SQL grouped read:        %8.1f ms (output VAT %.2f)\n", reporter.median("RawGrouped"),
                    g_sumaRaw);
        std::printf("VAT-7 run / raw SQL grouped read: %.2f (target <= 1.5)\n",
                    reporter.roundRatio("Vat7Run", "RawGrouped", false));
        sqlite3_close(g_raw);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vat7_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
