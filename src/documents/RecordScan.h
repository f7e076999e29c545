// A set the documents engine walks on behalf of its owner (an editor's working
// copy, a window's list, an import's query): its controls hear nothing, a
// pending edit is posted and, when asked, the filter is lifted; at the end the
// filter, the current record (when it still exists) and the edit mode come
// back, on every way out.
#pragma once

#include "platform/db/DatasetGuards.h"

#include <exception>

class TRecordScan
{
public:
    TRecordScan(db::Dataset& ds, bool liftFilter) : quiet_(ds), ds_(ds), filtered_(ds.isFiltered())
    {
        editing_ = ds_.state() == db::Dataset::State::Edit || ds_.state() == db::Dataset::State::Insert;
        ds_.checkBrowseMode();
        mark_ = ds_.bookmark();
        if (liftFilter) ds_.setFiltered(false);
    }
    ~TRecordScan()
    {
        try {
            ds_.checkBrowseMode();
            ds_.setFiltered(filtered_);
            const bool back = ds_.bookmarkValid(mark_);
            if (back) ds_.gotoBookmark(mark_);
            if (back && editing_) ds_.edit();
        } catch (const std::exception&) {
            // The set stays where it is; its owner sees the changed rows anyway.
        }
    }
    TRecordScan(const TRecordScan&) = delete;
    TRecordScan& operator=(const TRecordScan&) = delete;

private:
    db::ControlsDisabled quiet_;
    db::Dataset& ds_;
    bool filtered_;
    bool editing_ = false;
    db::Dataset::Bookmark mark_;
};

// An id field's value; 0 when it is empty.
inline int IdFieldValue(db::Dataset& ds, const QString& field)
{
    const db::Field& f = ds.fieldByName(field);
    return f.isNull() ? 0 : f.asInt();
}
