// The registry of the year data module's subsystem parts.
#include "app/YearModules.h"

#include <algorithm>
#include <vector>

namespace {

struct Entry
{
    int order;
    YearModuleFactory make;
};

// Filled during static initialisation: a function-local list is there before
// the first registration, whatever file registers first.
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

bool RegisterYearModule(int order, YearModuleFactory make)
{
    std::vector<Entry>& entries = registry();
    if (!make ||
        std::any_of(entries.begin(), entries.end(), [make](const Entry& e) { return e.make == make; }))
        return true;
    const auto at = std::upper_bound(entries.begin(), entries.end(), order,
                                     [](int o, const Entry& e) { return o < e.order; });
    entries.insert(at, {order, make});
    return true;
}

QList<YearModuleFactory> YearModuleFactories()
{
    QList<YearModuleFactory> out;
    for (const Entry& e : registry())
        out.append(e.make);
    return out;
}
