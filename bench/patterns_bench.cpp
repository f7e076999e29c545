// Speed of the patterns engine's XML files against libxml2 in the same run:
// an exchange file of contractors (default 100 000) written through the export
// and import engine and read back, and a pattern set (default 2 000 patterns,
// each with three positions and a VAT row) saved and loaded. The baselines
// build, write, parse and walk the same documents with libxml2 alone.
// Targets: each at most 3x its baseline; peak memory at most 300 MB.
//
//   PATTERNS_BENCH_CONTRACTORS=100000 PATTERNS_BENCH_PATTERNS=2000 build/bench/patterns_bench
#include "PeakMemory.h"
#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxExportImport.h"
#include "platform/db/Field.h"
#include "platform/sys/Dates.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <string>

namespace {

QString g_folder;
int g_contractors = 100000;
int g_patterns = 2000;

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

double peakMb()
{
    return double(peakRssKb()) / 1024.0;
}

QString exchangeFile()
{
    return g_folder + QStringLiteral("/kontrahenci.xml");
}

QString patternFile()
{
    return g_folder + QStringLiteral("/wzorce.xml");
}

void BM_ExchangeWriteRead(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        {
            TZxExportImport engine;
            engine.Open();
            engine.SetExportHeader(QStringLiteral("BENCH"));
            ZxPtr<IZxExportImportData> data;
            engine.GetData(82, data);
            db::Dataset& main = *data->GetDataSet(0);
            for (int i = 1; i <= g_contractors; ++i) {
                main.append();
                main.fieldByName(QStringLiteral("ID")).setAsInt(i);
                main.fieldByName(QStringLiteral("NAZWA_SKROCONA"))
                    .setAsString(QStringLiteral("Kontrahent %1").arg(i));
                main.fieldByName(QStringLiteral("NAZWA_PELNA"))
                    .setAsString(QStringLiteral("Firma żółta %1").arg(i));
                main.fieldByName(QStringLiteral("NIP")).setAsString(QStringLiteral("525-000-%1").arg(i));
                main.fieldByName(QStringLiteral("MIEJSCOWOSC")).setAsString(QStringLiteral("Łódź"));
                main.post();
            }
            data->WriteAllMetadata();
            if (!engine.SaveToFile(exchangeFile(), false, false)) state.SkipWithError("write failed");
            engine.Close();
        }
        TZxExportImport engine;
        engine.Open();
        QString used;
        if (!engine.LoadFile(exchangeFile(), used)) state.SkipWithError("read failed");
        ZxPtr<IZxExportImportData> data;
        engine.GetData(82, data);
        data->OpenDataSets();
        db::Dataset& main = *data->GetDataSet(0);
        qint64 sum = 0;
        for (main.first(); !main.eof(); main.next())
            sum += main.fieldByName(QStringLiteral("ID")).asInt() +
                   main.fieldByName(QStringLiteral("NAZWA_SKROCONA")).asString().size();
        benchmark::DoNotOptimize(sum);
        engine.Close();
    }
    state.counters["peak_MB"] = peakMb();
}

// The same document with libxml2 alone: built, written in Windows-1250,
// parsed and every row's attributes read.
void BM_ExchangeBaseline(benchmark::State& state)
{
    resetPeakRss();
    const std::string path = QString(g_folder + QStringLiteral("/baseline.xml")).toStdString();
    for (auto _ : state) {
        xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
        xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "ZOMU_ZX");
        xmlDocSetRootElement(doc, root);
        xmlNodePtr header = xmlNewChild(root, nullptr, BAD_CAST "EXPORT", nullptr);
        xmlNewProp(header, BAD_CAST "ID", BAD_CAST "1");
        xmlNodePtr container = xmlNewChild(header, nullptr, BAD_CAST "KONTAKTY", nullptr);
        for (int i = 1; i <= g_contractors; ++i) {
            xmlNodePtr row = xmlNewChild(container, nullptr, BAD_CAST "WIERSZ", nullptr);
            const std::string n = std::to_string(i);
            xmlNewProp(row, BAD_CAST "ID", BAD_CAST n.c_str());
            xmlNewProp(row, BAD_CAST "NAZWA_SKROCONA", BAD_CAST("Kontrahent " + n).c_str());
            xmlNewProp(row, BAD_CAST "NAZWA_PELNA",
                       BAD_CAST("Firma \xC5\xBC\xC3\xB3\xC5\x82ta " + n).c_str());
            xmlNewProp(row, BAD_CAST "NIP", BAD_CAST("525-000-" + n).c_str());
            xmlNewProp(row, BAD_CAST "MIEJSCOWOSC", BAD_CAST "\xC5\x81\xC3\xB3\x64\xC5\xBA");
            for (int f = 0; f < 22; ++f) // the other attributes of a row, empty
                xmlNewProp(row, BAD_CAST("F" + std::to_string(f)).c_str(), BAD_CAST "");
        }
        xmlSaveFormatFileEnc(path.c_str(), doc, "Windows-1250", 0);
        xmlFreeDoc(doc);
        xmlDocPtr back = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        long sum = 0;
        for (xmlNodePtr row = xmlDocGetRootElement(back)->children->children->children; row;
             row = row->next) {
            for (xmlAttrPtr a = row->properties; a; a = a->next) {
                xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
                sum += xmlStrlen(v);
                xmlFree(v);
            }
        }
        benchmark::DoNotOptimize(sum);
        xmlFreeDoc(back);
    }
    state.counters["peak_MB"] = peakMb();
}

void BM_PatternSetSaveLoad(benchmark::State& state)
{
    resetPeakRss();
    for (auto _ : state) {
        {
            ZxPtr<TZxAccountPattern> set(new TZxAccountPattern);
            db::Dataset& patterns = *set->GetDataSet(2);
            db::Dataset& positions = *set->GetDataSet(3);
            db::Dataset& vat = *set->GetDataSet(4);
            for (int i = 0; i < g_patterns; ++i) {
                patterns.append();
                patterns.fieldByName(QStringLiteral("DESCRIPTION"))
                    .setAsString(QStringLiteral("Wzorzec %1").arg(i));
                patterns.fieldByName(QStringLiteral("DOC_TYPE")).setAsInt(1 + i % 48);
                patterns.post();
                for (int p = 0; p < 3; ++p) {
                    positions.append();
                    positions.fieldByName(QStringLiteral("ACCOUNT_WN")).setAsString(QStringLiteral("201-#o"));
                    positions.fieldByName(QStringLiteral("ACCOUNT_MA")).setAsString(QStringLiteral("730"));
                    positions.fieldByName(QStringLiteral("AMOUNT_TYPE")).setAsInt(p);
                    positions.post();
                }
                vat.append();
                vat.post();
            }
            set->SaveToFile(patternFile(), false);
        }
        ZxPtr<TZxAccountPattern> set(new TZxAccountPattern);
        if (set->LoadFromFile(patternFile(), false, false) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set->GetDataSet(2)->recordCount());
    }
    state.counters["peak_MB"] = peakMb();
}

long countAttributes(xmlNodePtr node)
{
    long n = 0;
    for (; node; node = node->next) {
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            ++n;
        n += countAttributes(node->children);
    }
    return n;
}

// The pattern file as written, parsed and walked by libxml2 and written again.
void BM_PatternSetBaseline(benchmark::State& state)
{
    const std::string path = patternFile().toStdString();
    const std::string out = QString(g_folder + QStringLiteral("/wzorce-baseline.xml")).toStdString();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        const long sum = countAttributes(xmlDocGetRootElement(doc));
        benchmark::DoNotOptimize(sum);
        xmlSaveFormatFileEnc(out.c_str(), doc, "Windows-1250", 0);
        xmlFreeDoc(doc);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sys::pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    g_contractors = envInt("PATTERNS_BENCH_CONTRACTORS", g_contractors);
    g_patterns = envInt("PATTERNS_BENCH_PATTERNS", g_patterns);
    QTemporaryDir dir;
    g_folder = dir.path();
    benchmark::RegisterBenchmark("ExchangeBaseline", BM_ExchangeBaseline)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("ExchangeWriteRead", BM_ExchangeWriteRead)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("PatternSetSaveLoad", BM_PatternSetSaveLoad)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("PatternSetBaseline", BM_PatternSetBaseline)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\ntargets: each at most 3x its baseline; peak memory at most 300 MB\n");
    benchmark::Shutdown();
    return 0;
}
