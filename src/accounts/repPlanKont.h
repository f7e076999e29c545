// The chart printout: "Plan kont", or "Lista wybranych kont" for a filtered view,
// one line per account of the dataset in its order, synthetic accounts bold under
// a line. Built without a view; the browser hands it to the print preview.
#pragma once

#include <functional>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// Accounts must outlive the report (it is read when the report is prepared).
// Step runs once per account printed.
std::unique_ptr<report::Report> CreateRepPlanKont(db::Dataset& Accounts, bool Filtered,
                                                  std::function<void()> Step = {});
