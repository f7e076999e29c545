// The tax-form print library as the declaration windows drive it. The library
// (libZoPrintPit5.so) is never linked: it is loaded by name from the program's own
// folder when an older PIT-5, PIT-5L, PIT-5/A, CIT-2 or CIT-2/O declaration is
// printed, its five exports are checked before the first call, a form set is
// created, given the open declaration row, filled, and its page reports are handed
// one by one to the caller, which puts them into its print preview. When the
// printing is over the pages are freed and the library released. A library that
// cannot be loaded, or lacks an export, prints nothing and says nothing.
//
// Each window that prints keeps its own object; the pages themselves are shared
// by the whole process and stay the library's: the preview must not own them.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

class TPrintPit5Library
{
public:
    // The library's file name ("libZoPrintPit5.so").
    static QString FileName();
    // The folder the library is taken from: the program's own, unless a test set another.
    static QString Folder();
    // "" restores the program's folder.
    static void SetFolder(const QString& folder);

    TPrintPit5Library();
    ~TPrintPit5Library(); // releases the library (see Release)
    TPrintPit5Library(const TPrintPit5Library&) = delete;
    TPrintPit5Library& operator=(const TPrintPit5Library&) = delete;

    // Loads the library when this object has not yet, and finds all five exports;
    // false when the file, the load or any export fails (nothing is shown).
    bool Load();
    bool Loaded() const;

    // Prints one form set: creates its pages, gives them the dataset (the open
    // query over the declaration row, which the caller keeps open until printing
    // ends), fills them, sets each page's margins, and hands the page reports in
    // page order to AddPage (page numbers from 1). Returns the number of pages
    // handed; 0 when the library is not loaded or the number is no set. An error
    // of the fill (a field the row lacks) goes on to the caller.
    int PrintFormSet(std::int32_t FormSet, db::Dataset* DataSet,
                     const std::function<void(report::Report& Page, int PageNumber)>& AddPage);

    // When printing is over: lets pending events run (windows closed meanwhile are
    // deleted), frees every page of the library and releases it. Nothing when
    // not loaded.
    void Release();

private:
    struct Exports;
    std::unique_ptr<Exports> exports_;
};
