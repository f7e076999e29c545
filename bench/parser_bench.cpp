// Speed of the expression parser on long texts: a chain of terms with products
// and parentheses ("1+1*2-(1)+…"), and one call with many arguments
// ("Sum(1;1;…)"), each read and calculated at growing lengths. The baseline reads
// the same text's numbers with the C library in the same run; a ratio that stays
// flat as the text grows shows that the parser's time grows with the length.
//
//   build/bench/parser_bench [google benchmark flags]
#include "platform/calc/ExtParser.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.run_name.str()] = r.GetAdjustedRealTime();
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
        b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nterms     chain / baseline   sum / baseline   (flat: time grows with the length)\n");
    for (int size : kSizes) {
        const std::string n = "/" + std::to_string(size);
        const double base = reporter.times["Baseline" + n];
        if (base <= 0) continue;
        std::printf("%-9d %16.1f %16.1f\n", size, reporter.times["Chain" + n] / base,
                    reporter.times["Sum" + n] / base);
    }
    benchmark::Shutdown();
    return 0;
}
