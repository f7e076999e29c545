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
            const std::string family = name.substr(0, name.find('/'));
            times[family].push_back(r.GetAdjustedRealTime());
            cpuTimes[family].push_back(r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // -1 when the family did not run.
    double median(const std::string& name) const { return medianOf(times, name); }
    double cpuMedian(const std::string& name) const { return medianOf(cpuTimes, name); }
    // The median over the rounds of a / b within each round (CPU time when cpu):
    // each pair met the same load, so a busy spell moves both sides of a round.
    // -1 when either family did not run.
    double roundRatio(const std::string& a, const std::string& b, bool cpu) const
    {
        const auto& source = cpu ? cpuTimes : times;
        const auto ia = source.find(a);
        const auto ib = source.find(b);
        if (ia == source.end() || ib == source.end()) return -1;
        std::vector<double> ratios;
        for (size_t i = 0; i < ia->second.size() && i < ib->second.size(); ++i)
            if (ib->second[i] > 0) ratios.push_back(ia->second[i] / ib->second[i]);
        if (ratios.empty()) return -1;
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> cpuTimes;

private:
    static double medianOf(const std::map<std::string, std::vector<double>>& source, const std::string& name)
    {
        const auto it = source.find(name);
        if (it == source.end() || it->second.empty()) return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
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
