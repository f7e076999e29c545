// Speed of the patterns engine's XML files against libxml2 in the same run:
// an exchange file of contractors (default 100 000) written through the export
// and import engine and read back, and a pattern set (default 2 000 patterns,
// each with three positions and a VAT row) saved and loaded. The baselines
// build, write, parse and walk the documents the engine wrote, with libxml2 alone.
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>

namespace {

// The temporary folder of this run, set in main before any benchmark starts. The engine's files
// and the baselines' copies all go there.
QString g_folder;
int g_contractors = 100000;
int g_patterns = 2000;
// Wall times of the last run of each benchmark (ms), for the ratios printed at the end.
double g_exchangeMs = 0, g_exchangeBaseMs = 0, g_patternsMs = 0, g_patternsBaseMs = 0;
// Peak memory of the same four benchmarks in MB, each measured from its own startPeak().
double g_exchangePeak = 0, g_exchangeBasePeak = 0, g_patternsPeak = 0, g_patternsBasePeak = 0;

// The steady clock never jumps when the system time is adjusted, so a difference of two readings
// is a true duration.
double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Gives the fallback when the variable is unset, has no leading number, or is zero or negative:
// "500" gives 500, "abc" and "-3" give the fallback.
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// Hands the heap freed by the runs before back to the system first, so that
// each benchmark's peak starts from what is really in use.
void startPeak()
{
    // Must come before the reset: the new peak starts at the memory the process holds at that
    // moment, so heap pages returned afterwards would still count in it.
    malloc_trim(0);
    resetPeakRss();
}

double peakMb()
{
    return double(peakRssKb()) / 1024.0;
}

// The engine's benchmark writes this path and its baseline reads it as the model, so both must get
// the same name and run in that order.
QString exchangeFile()
{
    return g_folder + QStringLiteral("/kontrahenci.xml");
}

QString patternFile()
{
    return g_folder + QStringLiteral("/wzorce.xml");
}

// Times one full cycle: filling the contractors, saving them, loading the file and walking the
// rows. The peak covers the writing and the reading together.
void BM_ExchangeWriteRead(benchmark::State& state)
{
    startPeak();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // The writing engine lives in its own block and is gone before the reading one is
            // made, so the second half works from the file and the two do not add up in the peak.
            TZxExportImport engine;
            engine.Open();
            engine.SetExportHeader(QStringLiteral("BENCH"));
            ZxPtr<IZxExportImportData> data;
            // The same number, 82, is used again after loading. The two must agree, or the rows
            // written here would not be the ones read back.
            engine.GetData(82, data);
            db::Dataset& main = *data->GetDataSet(0);
            for (int i = 1; i <= g_contractors; ++i) {
                main.append();
                main.fieldByName(QStringLiteral("ID")).setAsInt(i);
                main.fieldByName(QStringLiteral("NAZWA_SKROCONA"))
                    .setAsString(QStringLiteral("Kontrahent %1").arg(i));
                // The Polish letters are deliberate test data outside ASCII, so converting the
                // text's encoding is part of the measured work.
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
        // Needs 64 bits: the IDs of 100 000 contractors alone add up to 5 000 050 000. Using each
        // row's values in a sum keeps the reads from being optimized away.
        qint64 sum = 0;
        for (main.first(); !main.eof(); main.next())
            sum += main.fieldByName(QStringLiteral("ID")).asInt() +
                   main.fieldByName(QStringLiteral("NAZWA_SKROCONA")).asString().size();
        benchmark::DoNotOptimize(sum);
        engine.Close();
        g_exchangeMs = msSince(start);
    }
    state.counters["peak_MB"] = g_exchangePeak = peakMb();
}

// The baselines: the very document the engine wrote, built again node by node
// with libxml2 alone, written in Windows-1250, read back and every attribute's
// value read. The file is read into memory and parsed from there, as the
// engine does: once the program's XML layer is set up it refuses every file
// libxml2 would open by itself (xmlReadFile), which left a baseline that
// measured nothing.

xmlDocPtr parseFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are, so the parser applies the encoding the document
    // declares. A file that cannot be opened leaves the text empty, the parse then gives null, and
    // the callers test for that.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return xmlReadMemory(bytes.data(), int(bytes.size()), path.c_str(), nullptr, XML_PARSE_NONET);
}

// Copies the children of one node under another, going down recursively. Text and elements are
// carried over; other kinds of node, such as comments, are left out. The target must already
// belong to a document, because new text nodes are created for to->doc.
void copyChildren(xmlNodePtr from, xmlNodePtr to)
{
    for (xmlNodePtr n = from->children; n; n = n->next) {
        if (n->type == XML_TEXT_NODE) {
            xmlAddChild(to, xmlNewDocText(to->doc, n->content));
            continue;
        }
        if (n->type != XML_ELEMENT_NODE) continue;
        xmlNodePtr e = xmlNewChild(to, nullptr, n->name, nullptr);
        // libxml2 keeps an attribute's value in child nodes, and an attribute with an empty value
        // may have none, so a missing child is written as an empty string.
        for (xmlAttrPtr a = n->properties; a; a = a->next)
            xmlNewProp(e, a->name, a->children ? a->children->content : BAD_CAST "");
        copyChildren(n, e);
    }
}

// Builds a new document with the model's root, attributes and content, leaving the model
// unchanged. The model must have a root element, which runBaseline checks first. The caller owns
// the result and frees it with xmlFreeDoc.
xmlDocPtr buildLike(xmlDocPtr model)
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr modelRoot = xmlDocGetRootElement(model);
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, modelRoot->name, nullptr);
    xmlDocSetRootElement(doc, root);
    for (xmlAttrPtr a = modelRoot->properties; a; a = a->next)
        xmlNewProp(root, a->name, a->children ? a->children->content : BAD_CAST "");
    copyChildren(modelRoot, root);
    return doc;
}

// Walks a node, its following siblings and everything below them; a null node gives 0. Each
// attribute adds its length in UTF-8 bytes plus one, so empty values count too: "Łódź" takes 7
// bytes and adds 8.
long readAttributes(xmlNodePtr node)
{
    long sum = 0;
    for (; node; node = node->next) {
        for (xmlAttrPtr a = node->properties; a; a = a->next) {
            // Returns a newly allocated copy, which has to be released with xmlFree for each
            // attribute.
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            sum += xmlStrlen(v) + 1;
            xmlFree(v);
        }
        sum += readAttributes(node->children);
    }
    return sum;
}

void runBaseline(benchmark::State& state, const QString& modelFile, const QString& outName, double& ms,
                 double& peak)
{
    // The model is parsed once, outside the timed part. It stays in memory through the loop, so it
    // is included in the baseline's peak.
    xmlDocPtr model = parseFile(modelFile.toStdString());
    // Reached when the engine's benchmark did not run or failed to write its file. ms and peak
    // then keep their zeros, and main prints a ratio of 0.
    if (!model || !xmlDocGetRootElement(model)) {
        state.SkipWithError("the engine's file could not be read");
        if (model) xmlFreeDoc(model);
        return;
    }
    // outName has to differ from the model's name, so that the engine's own file is not
    // overwritten.
    const std::string path = QString(g_folder + u'/' + outName).toStdString();
    startPeak();
    long attributes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        xmlDocPtr doc = buildLike(model);
        // A negative result means failure. The last argument, 0, turns off indentation, so no
        // white space is added to the copied content.
        if (xmlSaveFormatFileEnc(path.c_str(), doc, "Windows-1250", 0) < 0)
            state.SkipWithError("write failed");
        // Freed before the file is parsed again, so the peak holds the model and one more document
        // at a time, not three.
        xmlFreeDoc(doc);
        xmlDocPtr back = parseFile(path);
        if (!back) {
            state.SkipWithError("read failed");
            break;
        }
        attributes = readAttributes(xmlDocGetRootElement(back));
        benchmark::DoNotOptimize(attributes);
        xmlFreeDoc(back);
        ms = msSince(start);
    }
    state.counters["peak_MB"] = peak = peakMb();
    // Released after the peak is read; the error path above frees the model itself before
    // returning.
    xmlFreeDoc(model);
}

void BM_ExchangeBaseline(benchmark::State& state)
{
    runBaseline(state, exchangeFile(), QStringLiteral("kontrahenci-baseline.xml"), g_exchangeBaseMs,
                g_exchangeBasePeak);
}

// Times one full cycle of a pattern set: filling it, saving it, and loading it into a second,
// fresh set. Datasets 2, 3 and 4 take the patterns, their positions and their VAT rows.
void BM_PatternSetSaveLoad(benchmark::State& state)
{
    startPeak();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            ZxPtr<TZxAccountPattern> set(new TZxAccountPattern);
            db::Dataset& patterns = *set->GetDataSet(2);
            db::Dataset& positions = *set->GetDataSet(3);
            db::Dataset& vat = *set->GetDataSet(4);
            for (int i = 0; i < g_patterns; ++i) {
                patterns.append();
                patterns.fieldByName(QStringLiteral("DESCRIPTION"))
                    .setAsString(QStringLiteral("Wzorzec %1").arg(i));
                // Cycles through the values 1 to 48: pattern 0 gets 1, pattern 47 gets 48 and
                // pattern 48 starts again at 1.
                patterns.fieldByName(QStringLiteral("DOC_TYPE")).setAsInt(1 + i % 48);
                patterns.post();
                // The positions and the VAT row follow directly after their pattern is posted. No
                // field linking them to it is set here, so keep this order when changing the loop.
                for (int p = 0; p < 3; ++p) {
                    positions.append();
                    positions.fieldByName(QStringLiteral("ACCOUNT_WN")).setAsString(QStringLiteral("201-#o"));
                    positions.fieldByName(QStringLiteral("ACCOUNT_MA")).setAsString(QStringLiteral("730"));
                    positions.fieldByName(QStringLiteral("AMOUNT_TYPE")).setAsInt(p);
                    positions.post();
                }
                // The VAT row is posted without setting any field, so it holds whatever a newly
                // appended row starts with.
                vat.append();
                vat.post();
            }
            set->SaveToFile(patternFile(), false);
        }
        ZxPtr<TZxAccountPattern> set(new TZxAccountPattern);
        // Zero is the result taken as success here; any other value marks the benchmark as failed.
        if (set->LoadFromFile(patternFile(), false, false) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set->GetDataSet(2)->recordCount());
        g_patternsMs = msSince(start);
    }
    state.counters["peak_MB"] = g_patternsPeak = peakMb();
}

void BM_PatternSetBaseline(benchmark::State& state)
{
    runBaseline(state, patternFile(), QStringLiteral("wzorce-baseline.xml"), g_patternsBaseMs,
                g_patternsBasePeak);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sys::pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    // The sizes must be settled before the benchmarks run, as the loops read these globals.
    // Without the variables the defaults stay.
    g_contractors = envInt("PATTERNS_BENCH_CONTRACTORS", g_contractors);
    g_patterns = envInt("PATTERNS_BENCH_PATTERNS", g_patterns);
    QTemporaryDir dir;
    g_folder = dir.path();
    // Each engine run first: its baseline rebuilds the file it wrote.
    benchmark::RegisterBenchmark("ExchangeWriteRead", BM_ExchangeWriteRead)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    // With a filter flag that leaves out the engine's run, there is no file to model, and this
    // baseline reports an error instead of a time.
    benchmark::RegisterBenchmark("ExchangeBaseline", BM_ExchangeBaseline)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("PatternSetSaveLoad", BM_PatternSetSaveLoad)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("PatternSetBaseline", BM_PatternSetBaseline)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    // A baseline that did not run has a time of 0, and the ratio is then printed as 0.00 instead
    // of dividing by zero. Otherwise 900 ms against 400 ms gives 2.25.
    const auto ratio = [](double engine, double base) { return base > 0 ? engine / base : 0.0; };
    std::printf(
        "\nexchange file, %d contractors: %.0f ms against %.0f ms, %.2fx; peak %.0f MB (baseline %.0f MB)\n",
        g_contractors, g_exchangeMs, g_exchangeBaseMs, ratio(g_exchangeMs, g_exchangeBaseMs), g_exchangePeak,
        g_exchangeBasePeak);
    std::printf("pattern set, %d patterns: %.0f ms against %.0f ms, %.2fx; peak %.0f MB (baseline %.0f MB)\n",
                g_patterns, g_patternsMs, g_patternsBaseMs, ratio(g_patternsMs, g_patternsBaseMs),
                g_patternsPeak, g_patternsBasePeak);
    // The targets are printed for the reader to compare; the exit code does not depend on them.
    std::printf("targets: each at most 3x its baseline; peak memory at most 300 MB\n");
    benchmark::Shutdown();
    return 0;
}
