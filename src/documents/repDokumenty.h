// The printout "Dekretacja wybranych dokumentów": each marked document as a
// shaded line, its postings under it and a shaded total of its amounts. The
// report is built here without a view; the document browser hands it to the
// print preview.
#pragma once

#include <functional>
#include <memory>

namespace db {
class Dataset;
class Query;
} // namespace db
namespace report {
class Report;
}

// Runs with every generation of the report (the preview generates it again
// before printing): start with the number of documents, a step per document,
// finish at the end.
struct TRepDokumentyProgress
{
    std::function<void(int Max)> start;
    std::function<void()> step;
    std::function<void()> finish;
};

// Documents: the document rows (R00006QZ) to walk; Postings: the postings query
// with the parameter IDDOK, reopened for each document; Marked: whether a
// document (by ID) is printed, the others are passed over with their postings.
// KeepTogether (the user setting DEKRETY_RAZEM "T"): a document that does not fit
// in the rest of a page starts a new one, unless it is taller than a page.
// The report reads the data sets when it is prepared; they must outlive it.
std::unique_ptr<report::Report> CreateRepDokumenty(db::Dataset& Documents, db::Query& Postings,
                                                   std::function<bool(int Id)> Marked, bool KeepTogether,
                                                   TRepDokumentyProgress Progress = {});
