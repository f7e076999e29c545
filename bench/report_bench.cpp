// Speed and memory of the report engine on a long list: a report of 1 000 pages of
// 50 rows from a memory table is generated, then written as PDF. The plain walk
// over the same table reading the same fields is measured in the same run as the
// baseline of the generation. Pages past the few kept in memory go to a page file
// in the bench's temporary folder. Peak memory is the process's (getrusage).
//
//   build/bench/report_bench [--pages N] [google benchmark flags]
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/report/Export.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/sys/Dates.h"
#include "platform/sys/Format.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// makeData() creates this many rows per page, and the bands of makeReport() have to hold them: 10
// + 5 + 50 x 5 + 10 = 275 mm. Changing a band's height changes the number of pages.
constexpr int kRowsPerPage = 50;
int g_pages = 1000;
// Owned by main, which deletes it at the end. The report only points to it, so the table has to
// outlive g_report.
db::MemTable* g_table = nullptr;
// The last report of BM_Generate stays here for BM_WritePdf to write.
std::unique_ptr<report::Report> g_report;
QString g_folder;

double peakRssMb()
{
    rusage usage{};
    // ru_maxrss is the highest value since the process started and never falls, so each figure
    // includes what came before: the one of WritePdf is at least that of Generate.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kB on Linux
}

void makeData()
{
    auto* t = new db::MemTable;
    t->addField(QStringLiteral("NR"), db::FieldType::Integer);
    t->addField(QStringLiteral("KONTO"), db::FieldType::String, 20);
    t->addField(QStringLiteral("OPIS"), db::FieldType::String, 60);
    t->addField(QStringLiteral("DATA"), db::FieldType::Date);
    t->addField(QStringLiteral("KWOTA"), db::FieldType::Float);
    t->open();
    const QDate start(2024, 1, 1);
    // The values come from the row number alone, so each run has the same data. Row 100 gets
    // account 201-3, the date 10 April 2024 and the amount 125.00. The day offset goes from 0 to
    // 365 and so stays within the leap year 2024.
    for (int i = 1; i <= g_pages * kRowsPerPage; ++i) {
        t->append();
        t->fieldByName(QStringLiteral("NR")).setAsInt(i);
        t->fieldByName(QStringLiteral("KONTO")).setAsString(QStringLiteral("201-%1").arg(i % 97));
        t->fieldByName(QStringLiteral("OPIS"))
            .setAsString(QStringLiteral("Zapłata za fakturę FV/%1/2024").arg(i));
        t->fieldByName(QStringLiteral("DATA")).setAsDate(start.addDays(i % 366));
        t->fieldByName(QStringLiteral("KWOTA")).setAsDouble(i * 1.25);
        t->post();
    }
    g_table = t;
}

// A journal-like list: page header, column titles, five fields a row (5 mm), a
// footer with the page of the count and the date of printing; 50 rows a page.
std::unique_ptr<report::Report> makeReport()
{
    using namespace report;
    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Dziennik");
    r->dataset = g_table;
    Band* header = r->band(BandType::PageHeader);
    header->height = 10;
    header->addLabel(QStringLiteral("lblTytul"), QRectF(0, 0, 190, 6), QStringLiteral("Dziennik"))
        ->font.bold = true;
    Band* columns = r->band(BandType::ColumnHeader);
    columns->height = 5;
    const char* titles[] = {"Nr", "Konto", "Opis", "Data", "Kwota"};
    const char* fields[] = {"NR", "KONTO", "OPIS", "DATA", "KWOTA"};
    // Each column starts 1 mm after the end of the one before (0 + 14 + 1 = 15, 15 + 24 + 1 = 40),
    // and the last ends at 150 + 40 = 190, the width of the title and the line.
    const double x[] = {0, 15, 40, 130, 150}, w[] = {14, 24, 89, 19, 40};
    Band* detail = r->band(BandType::Detail);
    detail->height = 5;
    for (int i = 0; i < 5; ++i) {
        const QRectF rect(x[i], 0, w[i], 5);
        columns->addLabel(QStringLiteral("lbl") + QLatin1String(fields[i]), rect,
                          QString::fromLatin1(titles[i]));
        DBText* f =
            detail->addField(QStringLiteral("qr") + QLatin1String(fields[i]), rect, QLatin1String(fields[i]));
        // Only the amount gets a mask. It is the one BM_WalkOnly formats with, so both do the same
        // conversion.
        if (i == 4) {
            f->mask = QStringLiteral("### ### ##0.00");
            f->alignment = HAlign::Right;
        }
    }
    // The line fills the lowest half millimetre of the 5 mm band, under the titles.
    columns->addShape(QStringLiteral("shpKolumny"), QRectF(0, 4.5, 190, 0.5), Shape::Kind::HorizontalLine);
    Band* footer = r->band(BandType::PageFooter);
    footer->height = 10;
    footer->addSysData(QStringLiteral("qrDruk"), QRectF(0, 3, 60, 5), SysData::Kind::DateTime,
                       QStringLiteral("DRUK : "));
    footer
        ->addSysData(QStringLiteral("qrStrona"), QRectF(130, 3, 60, 5), SysData::Kind::PageOfCount,
                     QStringLiteral("STRONA : "))
        ->alignment = HAlign::Right;
    return r;
}

// The baseline does the table's share of the report's work: it moves through the rows, finds the
// fields by name and turns the values into text, without any layout.
void BM_WalkOnly(benchmark::State& state)
{
    QStringList fields = {QStringLiteral("NR"), QStringLiteral("KONTO"), QStringLiteral("OPIS"),
                          QStringLiteral("DATA"), QStringLiteral("KWOTA")};
    for (auto _ : state) {
        qsizetype chars = 0;
        for (g_table->first(); !g_table->eof(); g_table->next()) {
            for (int i = 0; i < 4; ++i)
                chars += g_table->fieldByName(fields[i]).displayText().size();
            chars +=
                sys::formatFloat(QStringLiteral("### ### ##0.00"), g_table->fieldByName(fields[4]).asDouble())
                    .size();
        }
        // The sum is handed over as used, or the compiler could drop the work that produces it.
        benchmark::DoNotOptimize(chars);
    }
}

void BM_Generate(benchmark::State& state)
{
    for (auto _ : state) {
        // The assignment frees the previous iteration's report before the new one is prepared, so
        // two finished reports are not held at once. That release falls within the measured time.
        g_report = makeReport();
        g_report->prepare();
    }
    state.counters["pages"] = g_report->pageCount();
    state.counters["peak_MB"] = peakRssMb();
}

void BM_WritePdf(benchmark::State& state)
{
    // If a filter leaves BM_Generate out, the report is made here, before the timed loop, and the
    // figure remains that of the writing alone.
    if (!g_report) {
        g_report = makeReport();
        g_report->prepare();
    }
    const QString path = g_folder + QStringLiteral("/dziennik.pdf");
    for (auto _ : state)
        report::writePdf(g_report->pageStore(), path);
    state.counters["MB_file"] = QFileInfo(path).size() / 1048576.0;
    state.counters["peak_MB"] = peakRssMb();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is created, so this comes before it. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::pinLocalTimeZone();
    QGuiApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The option and its number are taken out here and the remaining arguments go to the
        // benchmark library. A trailing --pages without a number is passed on as it is.
        if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc) {
            g_pages = std::atoi(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());

    // The folder with the page file and the PDF is deleted when main returns, which is after
    // g_report has been released below.
    QTemporaryDir dir;
    g_folder = dir.path();
    report::setPageFileFolder(g_folder);
    std::printf("Preparing %d rows...\n", g_pages * kRowsPerPage);
    makeData();
    std::printf("peak memory with the table: %.0f MB\n", peakRssMb());

    // Generate is registered before WritePdf so that its report is ready for the writing. The
    // iteration counts are fixed, or the library would choose them by the time taken.
    benchmark::RegisterBenchmark("WalkOnly", BM_WalkOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("Generate", BM_Generate)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("WritePdf", BM_WritePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\ntargets: Generate <= 2000 ms and peak <= 300 MB; WritePdf <= 5000 ms\n");
    // The report goes first because it refers to the table deleted next.
    g_report.reset();
    delete g_table;
    benchmark::Shutdown();
    return 0;
}
