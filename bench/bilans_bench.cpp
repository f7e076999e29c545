// Speed of the balance sheet and the profit and loss statement on ledger_bench's
// year (1 000 000 postings): every balance leaf account assigned on both sides to
// a balance-sheet position of version 3, every result leaf to a position of
// variant 9. Each statement is set against ComputeSaldaOkresu alone on the same
// year, measured interleaved in the same run: the statements add the sums over
// the assignments, the hidden P&L on the same balances and the assignment
// check to one computation of the balances.
//
//   build/bench/bilans_bench [google benchmark flags]
//   LEDGER_BENCH_POSTINGS=100000 build/bench/bilans_bench   (a smaller year)
#include "LedgerBenchYear.h"
#include "MedianReporter.h"
#include "PeakMemory.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "ledger/Bilans.h"
#include "ledger/SaldaOkresu.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace benchyear;

namespace {

constexpr int kRounds = 3;

// Positions and assignments: balance leaves to 240 (Wn) and 301 (Ma), result leaves to 374 and 375.
void define(db::Database& year)
{
    sqlite3* h = year.connection().handle();
    db::Transaction tx(year);
    const auto exec = [h](const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
            std::exit(1);
        }
    };
    exec("INSERT INTO R00017QZ (PARNAME, PARVALUE) VALUES ('WERSJA_TB', '3'), ('RACHWYNPODATK', '9')");
    exec("INSERT INTO R00003QZ (ID, IDPARENT, NAZWA, TYP, WERSJA, POZ, LP) VALUES "
         "(239, -1, 'AKTYWA', 'A', 3, 1, 1), (240, 239, 'A', 'A', 3, 2, 2), "
         "(300, -1, 'PASYWA', 'P', 3, 1, 60), (301, 300, 'P', 'P', 3, 2, 61), (337, 300, 'Wynik', 'P', 3, 2, "
         "70)");
    exec("INSERT INTO R00022QZ (ID, IDPARENT, NAZWA, KONTA, ZNAKWN, ZNAKMA, TYP, POZ, POLICZ) VALUES "
         "(374, -1, 'Przychody', 'T', -1, 1, '9', 1, NULL), (375, -1, 'Koszty', 'T', 1, -1, '9', 2, NULL), "
         "(423, -1, 'Wynik', 'N', 0, 0, '9', 51, '374-375')");
    exec("INSERT INTO R00002QZ (ID, IDBILANS, IDKONTO, TYP, NUMER) "
         "SELECT 2 * K.ID, 240, K.ID, 'W', K.NUMER FROM R00013QZ K WHERE K.RODZAJ = 'B' AND K.POZIOM = 2 "
         "UNION ALL SELECT 2 * K.ID + 1, 301, K.ID, 'M', K.NUMER FROM R00013QZ K WHERE K.RODZAJ = 'B' AND "
         "K.POZIOM = 2");
    exec("INSERT INTO R00023QZ (ID, IDRW, IDKONTO, TYP, KONTO) "
         "SELECT 2 * K.ID, 374, K.ID, 'M', K.NUMER FROM R00013QZ K WHERE K.RODZAJ = 'W' AND K.POZIOM = 2 "
         "UNION ALL SELECT 2 * K.ID + 1, 375, K.ID, 'W', K.NUMER FROM R00013QZ K WHERE K.RODZAJ = 'W' AND "
         "K.POZIOM = 2");
    tx.commit();
}

TOkresZestawienia okres()
{
    return {kFrom, QDate(2024, 11, 30), false};
}

long g_peak[3] = {0, 0, 0};
double g_checksum[3] = {0, 0, 0};

void BM_ComputeSaldaOkresu(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        const TSaldaOkresuPtr salda =
            ComputeSaldaOkresu({kFirm, okres().DataOd, okres().DataDo, QString(), false});
        if (!salda) state.SkipWithError("ComputeSaldaOkresu failed");
        long double s = 0;
        for (const TZestSaldRow& r : salda->Konta())
            if (r.IdParent == -1) s += r.SaldoNarWn;
        g_checksum[0] = double(s);
    }
    g_peak[0] = std::max(g_peak[0], peakRssKb());
}

void BM_Bilans(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        TOkresZestawienia o = okres();
        auto b = CreateBilans(o, false, true, false);
        if (!b)
            state.SkipWithError("CreateBilans failed");
        else
            g_checksum[1] = b->SumaBilansowa().AktywaNar - b->SumaBilansowa().PasywaNar;
        QCoreApplication::processEvents(); // the list's connections go as in the program
    }
    g_peak[1] = std::max(g_peak[1], peakRssKb());
}

void BM_Rachunek(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        auto rw = CreateRachunekWyn(okres(), nullptr, false, true, false);
        if (!rw)
            state.SkipWithError("CreateRachunekWyn failed");
        else
            g_checksum[2] = rw->Kwoty(423).KwotaNar;
        QCoreApplication::processEvents();
    }
    g_peak[2] = std::max(g_peak[2], peakRssKb());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    DataDir = generateYear(dir.path());
    BaseDir = dir.path() + QStringLiteral("/base");

    // The open year as the statements read it: its location, parameters and dates.
    TDM dm;
    dm.ssnFirmRok.setPrivateDir(BaseDir + QStringLiteral("/QZ/S3"));
    dm.dbFirmRok.setFolder(TZoLogin::FirmFolder(DataDir, kFirm, mQZ) + QStringLiteral("/2024"));
    dm.dbFirmRok.open(false);
    define(dm.dbFirmRok);
    TZoFirm firm(nullptr, nullptr);
    firm.Numer = kFirm;
    ZoFirm = &firm;
    CurrentRok.Rok = QStringLiteral("2024");
    CurrentRok.PoczRoku = kFrom.startOfDay();
    CurrentRok.KoniecRoku = kTo.startOfDay();

    RegisterInterleaved(
        kRounds,
        {{"ComputeSaldaOkresu", BM_ComputeSaldaOkresu}, {"Bilans", BM_Bilans}, {"Rachunek", BM_Rachunek}});
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double zest = reporter.median("ComputeSaldaOkresu");
    const double bilans = reporter.median("Bilans");
    const double rachunek = reporter.median("Rachunek");
    const auto ratio = [zest](double v) { return zest > 0 ? v / zest : -1.0; };
    std::printf("\nMedians of %d interleaved rounds over %d postings:\n", kRounds, g_postings);
    std::printf("  ComputeSaldaOkresu alone:                %8.0f ms\n", zest);
    std::printf("  balance sheet (with the hidden P&L):     %8.0f ms\n", bilans);
    std::printf("  profit and loss statement:               %8.0f ms\n", rachunek);
    std::printf("Balance sheet / ComputeSaldaOkresu:        %8.2f  (target <= 1.3)\n", ratio(bilans));
    std::printf("Profit and loss / ComputeSaldaOkresu:      %8.2f  (target <= 1.3)\n", ratio(rachunek));
    std::printf(
        "Peak memory of the process: list %.0f MB, balance sheet %.0f MB, P&L %.0f MB (target <= 150)\n",
        g_peak[0] / 1024.0, g_peak[1] / 1024.0, g_peak[2] / 1024.0);
    std::printf("Assets less liabilities, cumulative: %.2f; net result %.2f\n", g_checksum[1], g_checksum[2]);
    ZoFirm = nullptr;
    benchmark::Shutdown();
    return 0;
}
