// Speed and memory of the sales VAT register printout by rates on a year of many
// entries (two rate rows each), as the VAT browser prints it: its lists loaded
// (TRejestrVat, measured apart), then the report generated over them, the rate
// rows of each entry read as the list moves. The baseline, measured in the same
// run, is the plain walk of the same rows as the report bench has it: every
// entry with its rate rows read, the printed fields' texts taken and the amounts
// formatted. Then the pages are written as PDF. The pages past the few kept in
// memory are in a page file in the bench's folder. Peak memory is the process's.
//
//   build/bench/vatprint_bench [google benchmark flags]
//   ZO_BENCH_VAT=10000 build/bench/vatprint_bench     (a quick run)
#include "BenchSuite.h"
#include "PeakMemory.h"
#include "documents/RejestrVat.h"
#include "documents/repVatRejestr.h"
#include "platform/db/Field.h"
#include "platform/report/Export.h"
#include "platform/report/Page.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

int g_entries = 100000;
std::unique_ptr<TRejestrVat> g_dane;
std::unique_ptr<TqrtVATRejestr> g_report;
QString g_folder;

class Session : public bench::Session
{
public:
    Session() : bench::Session(NewRokSpec::Import::Template) {}
    QString folder() const { return bench::Session::folder(); }
};

// g_entries sales entries, each with its document and two rate rows, in one transaction.
void makeData(sqlite3* h)
{
    using bench::RawStatement;
    bench::rawExec(h, "BEGIN IMMEDIATE");
    bench::rawExec(h, "insert or ignore into R00019QZ (ID, NAZWA, TYP) values (1, 'Sprzedaż', 'S')");
    RawStatement dok(h,
                     "insert into R00006QZ (ID, SYMBOL, NUMERLICZBA, NUMER, NUMERDOW, NIP, NAZWASKROCONA, "
                     "KODKRAJU, KOD, MIEJSCOWOSC, ULICA, DOM, DATADOWODU) "
                     "values (?1, 'FS', ?1, ?2, ?3, ?4, ?5, 'PL', '00-950', 'Warszawa', 'Długa', '7', ?6)");
    RawStatement wpis(
        h, "insert into R00030QZ (ID, TYP, IDDOK, DATAVAT, RODZAJ, CZYKOR, IDRODZ, TYP_DOWODU, "
           "LISTA_PROCEDUR, LISTA_GTU) values (?1, 'S', ?1, ?2, 1, 'N', 1, -1, 'TP,MPP', 'GTU_01')");
    RawStatement poz(
        h, "insert into R00031QZ (ID, IDVATREJ, KWOTANETTO, IDSTAWKI, KWOTAVAT) values (?1, ?2, ?3, ?4, ?5)");
    for (int i = 1; i <= g_entries; ++i) {
        const QByteArray date = QDate(bench::kRok, 1, 1)
                                    .addDays(i % 360)
                                    .toString(QStringLiteral("yyyy-MM-dd 00:00:00"))
                                    .toUtf8();
        sqlite3_bind_int(dok.get(), 1, i);
        dok.text(2, QStringLiteral("FS %1/2024").arg(i).toUtf8());
        dok.text(3, QStringLiteral("F/%1/2024").arg(i).toUtf8());
        dok.text(4, QByteArray::number(5260000000LL + i));
        dok.text(5, QStringLiteral("Kontrahent %1").arg(i % 997).toUtf8());
        dok.text(6, date);
        dok.run();
        sqlite3_bind_int(wpis.get(), 1, i);
        wpis.text(2, date);
        wpis.run();
        const double netto = 100 + (i % 1000) * 0.37;
        const int stawki[2] = {109, 110};
        const double procent[2] = {0.23, 0.08};
        for (int k = 0; k < 2; ++k) {
            sqlite3_bind_int(poz.get(), 1, i * 2 + k);
            sqlite3_bind_int(poz.get(), 2, i);
            sqlite3_bind_double(poz.get(), 3, netto + k);
            sqlite3_bind_int(poz.get(), 4, stawki[k]);
            sqlite3_bind_double(poz.get(), 5, double(qRound((netto + k) * procent[k] * 100)) / 100);
            poz.run();
        }
    }
    bench::rawExec(h, "COMMIT");
}

TfltRejVAT filtr()
{
    TfltRejVAT f;
    f.Typ = QLatin1Char('S');
    return f;
}

void BM_Load(benchmark::State& state)
{
    for (auto _ : state) {
        g_dane = std::make_unique<TRejestrVat>();
        g_dane->Biezacy = {&DM->dbFirmRok, bench::kRok};
        g_dane->PoczRoku = QDate(bench::kRok, 1, 1);
        g_dane->Load(filtr());
    }
    state.counters["entries"] = g_dane->mdRejestr.recordCount();
    state.counters["peak_MB"] = peakRssKb() / 1024.0;
}

void BM_WalkOnly(benchmark::State& state)
{
    db::MemTable& r = g_dane->mdRejestr;
    const char* fields[] = {"SYMBOL",    "NUMER",      "NUMERDOW",    "NAZWA_USLUGI",  "LISTA_PROCEDUR",
                            "LISTA_GTU", "DATADOWODU", "DATAVAT",     "NAZWASKROCONA", "KODKRAJU",
                            "NIP",       "KOD",        "MIEJSCOWOSC", "ULICA",         "DOM"};
    const QString mask = QStringLiteral("### ### ### ##0.00");
    for (auto _ : state) {
        qsizetype chars = 0;
        for (r.first(); !r.eof(); r.next()) {
            for (const char* name : fields)
                chars += r.fieldByName(QLatin1String(name)).displayText().size();
            for (const TVatStawkaWiersz& w : VatStawkaWiersze(g_dane->mdPozycje))
                chars += sys::formatFloat(mask, w.Netto).size() + sys::formatFloat(mask, w.Vat).size();
        }
        benchmark::DoNotOptimize(chars);
    }
}

void BM_Generate(benchmark::State& state)
{
    for (auto _ : state) {
        g_report.reset();
        g_report = std::make_unique<TqrtVATSprzedazStawki>();
        g_report->SetFiltr(filtr());
        g_report->SetDataSets(&g_dane->mdRejestr, &g_dane->mdPozycje);
        g_report->prepare();
    }
    state.counters["pages"] = g_report->pageCount();
    state.counters["peak_MB"] = peakRssKb() / 1024.0;
}

void BM_WritePdf(benchmark::State& state)
{
    const QString path = g_folder + QStringLiteral("/rejestr.pdf");
    for (auto _ : state)
        report::writePdf(g_report->pageStore(), path);
    state.counters["MB_file"] = QFileInfo(path).size() / 1048576.0;
    state.counters["peak_MB"] = peakRssKb() / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::pinLocalTimeZone();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_entries = bench::envInt("ZO_BENCH_VAT", g_entries);
    std::printf("Sales VAT register: %d entries of 2 rate rows\n", g_entries);
    try {
        Session session;
        g_folder = session.folder();
        report::setPageFileFolder(g_folder);
        makeData(session.ours());
        resetPeakRss();
        std::printf("peak memory after the data: %.0f MB\n", peakRssKb() / 1024.0);
        benchmark::RegisterBenchmark("LoadLists", BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("WalkOnly", BM_WalkOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("Generate", BM_Generate)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("WritePdf", BM_WritePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\ntargets: Generate <= 2 x WalkOnly, peak <= 300 MB\n");
        g_report.reset();
        g_dane.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vatprint_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
