// The median time of each benchmark family over its rounds, for benchmarks that
// interleave a few rounds of the program's code and its raw baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            times[name.substr(0, name.find('/'))].push_back(r.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // -1 when the family did not run.
    double median(const std::string& name) const
    {
        const auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
};

using BenchmarkFn = void (*)(benchmark::State&);

// Registers Rounds rounds of the runs, each run once per round in the given order
// ("Name/round"), so that the program's code and its baseline meet the same load.
inline void RegisterInterleaved(int Rounds, std::initializer_list<std::pair<const char*, BenchmarkFn>> Runs)
{
    for (int round = 1; round <= Rounds; ++round)
        for (const auto& [name, fn] : Runs)
            benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(round)).c_str(), fn)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
}
