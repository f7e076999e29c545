// Speed of the expression parser on long texts: a chain of terms with products
// and parentheses ("1+1*2-(1)+…"), and one call with many arguments
// ("Sum(1;1;…)"), each read and calculated at growing lengths. The baseline reads
// the same text's numbers with the C library in the same run; a ratio that stays
// flat as the text grows shows that the parser's time grows with the length, and
// so does a growth near 4 for four times the terms. Times are the process's CPU
// time: on a machine that other work shares, the wall clock measures the queue.
//
//   build/bench/parser_bench [google benchmark flags]
#include "platform/calc/ExtParser.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {10000, 40000, 160000};

QString chainText(int terms)
{
    QString text = QStringLiteral("1");
    for (int i = 1; i < terms; ++i)
        text += i % 3 ? QStringLiteral("+1") : QStringLiteral("*2-(1)");
    return text;
}

QString sumText(int terms)
{
    QString text = QStringLiteral("Sum(1");
    for (int i = 1; i < terms; ++i)
        text += QStringLiteral(";1");
    return text + QLatin1Char(')');
}

void calculate(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        TExtParser parser;
        parser.SetText(text);
        if (!parser.Calculate()) state.SkipWithError("the text did not calculate");
        benchmark::DoNotOptimize(parser.Value());
    }
    state.SetComplexityN(state.range(0));
}

void BM_Chain(benchmark::State& state)
{
    calculate(state, chainText(int(state.range(0))));
}

void BM_Sum(benchmark::State& state)
{
    calculate(state, sumText(int(state.range(0))));
}

// Every number of the chain read by strtold: the least any reading must do.
void BM_Baseline(benchmark::State& state)
{
    const std::string text = chainText(int(state.range(0))).toStdString();
    for (auto _ : state) {
        long double total = 0;
        for (const char* p = text.c_str(); *p;) {
            char* end = nullptr;
            total += std::strtold(p, &end);
            p = end == p ? p + 1 : end;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetComplexityN(state.range(0));
}

// Keeps each run's CPU time per iteration (the median of the repetitions) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (auto* b :
         {benchmark::RegisterBenchmark("Baseline", BM_Baseline),
          benchmark::RegisterBenchmark("Chain", BM_Chain), benchmark::RegisterBenchmark("Sum", BM_Sum)}) {
        for (int size : kSizes)
            b->Arg(size);
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto& t = reporter.times;
    const auto at = [&t](const char* name, int size) {
        return t[std::string(name) + "/" + std::to_string(size)];
    };
    std::printf("\nCPU time, medians of 5 repetitions\n");
    std::printf(
        "terms     chain / baseline   sum / baseline   chain growth   sum growth   baseline growth\n");
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        const int size = kSizes[i];
        const double base = at("Baseline", size);
        if (base <= 0) continue;
        std::printf("%-9d %16.1f %16.1f", size, at("Chain", size) / base, at("Sum", size) / base);
        if (i > 0) {
            const int smaller = kSizes[i - 1];
            std::printf(" %13.1fx %11.1fx %16.1fx", at("Chain", size) / at("Chain", smaller),
                        at("Sum", size) / at("Sum", smaller), base / at("Baseline", smaller));
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
