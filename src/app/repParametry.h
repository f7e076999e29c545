// The printout of the firm-year parameters ("Parametry programu ZOMU ORBIT -
// moduł QZ"): the firm, its address and the fiscal year, then the settings of the
// parameters window's firm pages as label and value, read by PARNAME from the
// year parameter dataset given (the refresh interval from the firm's). The
// report is built here without a view; the parameters window hands it to the
// print preview.
#pragma once

#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

std::unique_ptr<report::Report> CreateRepParametry(db::Dataset& Params);
