// The process's peak resident memory, as Linux keeps it, for the benchmarks'
// memory figures.
#pragma once

#include <fstream>
#include <string>

// The peak in kB; -1 when /proc does not tell.
inline long peakRssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Starts the peak again from the present size, so that a generator's own peak
// does not count.
inline void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
