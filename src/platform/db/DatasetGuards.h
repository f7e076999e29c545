// Scope guards for walking a dataset without disturbing what shows it:
//
//     db::ControlsDisabled quiet(ds); // controls hear nothing until the scope ends
//     db::KeepPosition keep(ds);      // and the cursor goes back to its record
//     for (ds.first(); !ds.eof(); ds.next()) ...
//
// Declared in this order, the record is found again before the controls wake,
// so they hear one "dataset changed" and show the record they showed. Both act
// on every way out of the scope, exceptions included.
#pragma once

#include "platform/db/Dataset.h"

#include <exception>

namespace db {

// disableControls() now, enableControls() at the end of the scope (they nest).
class ControlsDisabled
{
public:
    explicit ControlsDisabled(Dataset& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsDisabled()
    {
        try {
            ds_.enableControls();
        } catch (const std::exception&) {
            // A control that cannot follow now follows the next change; no reason to end the program.
        }
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset& ds_;
};

// The current record now; the cursor goes back to it at the end of the scope,
// or at restore(), when it still exists (otherwise the dataset stays where it is).
class KeepPosition
{
public:
    explicit KeepPosition(Dataset& ds) : ds_(ds), mark_(ds.bookmark()) {}
    ~KeepPosition() { restore(); }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

    void restore() noexcept
    {
        try {
            if (ds_.bookmarkValid(mark_)) ds_.gotoBookmark(mark_);
        } catch (const std::exception&) {
            // A record that cannot be reached is not worth an error here.
        }
    }

private:
    Dataset& ds_;
    Dataset::Bookmark mark_;
};

} // namespace db
