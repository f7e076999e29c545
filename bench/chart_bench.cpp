// Speed of the chart of accounts browser on a chart of 20 000 accounts (200
// synthetic accounts, 9 sub-accounts each, 10 analytic accounts under each of
// those), each set against raw SQLite reading the same rows from the same file:
//  (a) opening the browser window and switching it to the tree page (the table
//      read, the filter applied, the tree built and bound to its view), against
//      one raw read of every account in number order;
//  (b) positioning the browser (list and tree) on a typed number prefix, the
//      prefix shortened while nothing matches, against one raw indexed lookup.
// The ratios (ours / raw) are the counters "ratio"; "zo_ms" and "raw_ms" are the
// medians, and (b) also gives its slowest lookup as "zo_max_ms". The targets are
// (a) at most 0.5 s and (b) at most 50 ms. Runs offscreen on a temporary suite.
//
//   build/bench/chart_bench [google benchmark flags]
//   ZO_BENCH_KONTA=5000 build/bench/chart_bench   (a smaller chart)
#include "BenchSuite.h"
#include "MedianReporter.h"
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/BrowsePlanKont.h"
#include "app/DMServer.h"
#include "app/windows/DMWindows.h"
#include "platform/db/Table.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTreeView>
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

using bench::envInt;
using bench::rawExec;
using bench::RawStatement;
using bench::seconds;

int g_synthetic = 200; // each with 9 sub-accounts of 10 analytic accounts: 100 accounts apiece

// The year on an empty chart, with the window components the browser uses.
class Session : public bench::Session
{
public:
    Session() : bench::Session(NewRokSpec::Import::None)
    {
        dmw_ = std::make_unique<TDMWindows>(dm());
        area_.resize(1200, 800);
        SetMdiArea(&area_);
        area_.show();
        registerAccountsWindowServices();
    }
    ~Session() override
    {
        if (frmBrowsePlanKont) delete frmBrowsePlanKont.data();
        SetMdiArea(nullptr);
        dmw_.reset();
    }

private:
    std::unique_ptr<TDMWindows> dmw_;
    QMdiArea area_;
};

Session* g_session = nullptr;
int g_konta = 0;
std::vector<QByteArray> g_numbers; // every account number, for the prefixes typed

// The chart: NNN, NNN-S and NNN-S-AA, IDPARENT pointing at the parent.
void fillChart(sqlite3* h)
{
    rawExec(h, "BEGIN IMMEDIATE");
    RawStatement ins(h, "insert into R00013QZ (ID, NUMER, IDPARENT, NAZWA, RODZAJ, TYP, ZABLOKOWANE, WALUTA, "
                        "VAT, POZIOM) values (?, ?, ?, ?, ?, 'J', 'N', 'PLN', 'N', ?)");
    int id = 0;
    const auto add = [&](const QByteArray& numer, int parent, int level) {
        ++id;
        sqlite3_bind_int(ins.get(), 1, id);
        sqlite3_bind_text(ins.get(), 2, numer.constData(), int(numer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins.get(), 3, parent);
        const QByteArray nazwa = "Konto " + numer;
        sqlite3_bind_text(ins.get(), 4, nazwa.constData(), int(nazwa.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins.get(), 5, level == 2 ? "R" : "B", 1, SQLITE_STATIC);
        sqlite3_bind_int(ins.get(), 6, level);
        if (sqlite3_step(ins.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h));
        sqlite3_reset(ins.get());
        g_numbers.push_back(numer);
        return id;
    };
    for (int s = 0; s < g_synthetic; ++s) {
        const QByteArray syn = QByteArray::number(100 + s);
        const int sid = add(syn, -1, 0);
        for (int k = 1; k <= 9; ++k) {
            const QByteArray sub = syn + '-' + QByteArray::number(k);
            const int kid = add(sub, sid, 1);
            for (int a = 0; a < 10; ++a)
                add(sub + '-' + QByteArray::number(a).rightJustified(2, '0'), kid, 2);
        }
    }
    rawExec(h, "COMMIT");
    g_konta = id;
}

void setCounters(benchmark::State& state, double zo, double raw)
{
    state.counters["zo_ms"] = zo * 1000;
    state.counters["raw_ms"] = raw * 1000;
    state.counters["ratio"] = raw > 0 ? zo / raw : -1;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One raw read of every account in the browser's order, into memory.
void rawReadChart(sqlite3* h)
{
    RawStatement st(h, "select ID, IDPARENT, NUMER, NAZWA, WALUTA, RODZAJ, TYP, ZABLOKOWANE, VAT, IDKART, "
                       "IDKARTPOZ, KARTOTEKA, POZIOM, DEKLARACJA from R00013QZ order by NUMER");
    std::vector<QString> rows;
    rows.reserve(size_t(g_konta));
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        rows.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2))) +
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3))));
    if (int(rows.size()) != g_konta) throw std::runtime_error("wrong account count (raw)");
}

TfrmBrowsePlanKont& openTree()
{
    ShowPlanKont();
    if (!frmBrowsePlanKont) throw std::runtime_error("the browser did not open");
    frmBrowsePlanKont->pcMain->setCurrentIndex(1);
    QApplication::processEvents();
    return *frmBrowsePlanKont;
}

void closeBrowser()
{
    if (frmBrowsePlanKont) frmBrowsePlanKont->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- (a) opening the browser on the tree page ------------------------------------------------

void BM_OpenTree(benchmark::State& state)
{
    std::vector<double> zo, raw;
    for (auto _ : state) {
        try {
            closeBrowser();
            DM->tblFirmRokPlanKont.close(); // cold: the browser reads the chart itself
            auto start = std::chrono::steady_clock::now();
            rawReadChart(g_session->ours());
            raw.push_back(seconds(start));

            start = std::chrono::steady_clock::now();
            TfrmBrowsePlanKont& w = openTree();
            const double once = seconds(start);
            zo.push_back(once);
            if (w.Drzewo.size() != g_konta || w.tvPlanKont->model()->rowCount() != g_synthetic)
                throw std::runtime_error("wrong tree");
            state.SetIterationTime(once);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    setCounters(state, median(zo), median(raw));
}

// ---- (b) positioning on a typed prefix -------------------------------------------------------------

void BM_Prefix(benchmark::State& state)
{
    // Typed numbers: existing ones cut at a random length, and some that match only in part.
    QRandomGenerator rng(7);
    std::vector<QString> typed;
    for (int i = 0; i < 200; ++i) {
        const QByteArray& n = g_numbers[size_t(rng.bounded(int(g_numbers.size())))];
        QString t = QString::fromLatin1(n.left(1 + rng.bounded(int(n.size()))));
        if (i % 4 == 0) t += QStringLiteral("9Z");
        typed.push_back(t);
    }
    std::vector<double> zo, raw;
    double slowest = 0;
    try {
        closeBrowser();
        TfrmBrowsePlanKont& w = openTree();
        RawStatement st(g_session->ours(), "select ID from R00013QZ where NUMER >= ? order by NUMER limit 1");
        for (auto _ : state) {
            double sumZo = 0, sumRaw = 0;
            for (const QString& t : typed) {
                const QByteArray b = t.toUtf8();
                auto start = std::chrono::steady_clock::now();
                sqlite3_bind_text(st.get(), 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(st.get()) == SQLITE_ROW)
                    benchmark::DoNotOptimize(sqlite3_column_int(st.get(), 0));
                sqlite3_reset(st.get());
                sumRaw += seconds(start);

                start = std::chrono::steady_clock::now();
                w.PositionOnPrefix(t);
                const double once = seconds(start);
                sumZo += once;
                slowest = std::max(slowest, once);
            }
            zo.push_back(sumZo / double(typed.size()));
            raw.push_back(sumRaw / double(typed.size()));
            state.SetIterationTime(sumZo / double(typed.size()));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    setCounters(state, median(zo), median(raw));
    state.counters["zo_max_ms"] = slowest * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_synthetic = std::max(1, envInt("ZO_BENCH_KONTA", g_synthetic * 100) / 100);
    try {
        Session session;
        g_session = &session;
        fillChart(session.ours());
        std::printf("Chart of accounts: %d accounts (%d synthetic)\n", g_konta, g_synthetic);
        benchmark::RegisterBenchmark("OpenPlanKontTree", BM_OpenTree)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark("PositionOnPrefix", BM_Prefix)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        closeBrowser();
        g_session = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chart_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
