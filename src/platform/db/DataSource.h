// The link between a dataset and what shows or follows it: data-aware controls,
// grid models and detail tables attach to a DataSource (as DataLinks or through
// its callbacks) and hear when the dataset's rows, current record or state
// change. Qt Core only, so that engines and tests use it without widgets.
#pragma once

#include "platform/db/Dataset.h"

#include <QList>
#include <functional>

namespace db {

class DataSource;

// What a control or a detail dataset implements to follow a data source.
class DataLink
{
public:
    virtual ~DataLink() = default;
    // Rows may all have changed: open, close, refresh, filter, order, post, delete,
    // the last enableControls(), another dataset set on the source.
    virtual void dataSetChanged(DataSource&) {}
    // A field of the current record was set (field), or the whole record changed (nullptr).
    virtual void recordChanged(DataSource&, Field*) {}
    // The cursor moved to another record; the rows are the same.
    virtual void scrolled(DataSource&) {}
    virtual void stateChanged(DataSource&) {}
    // Before a post: controls write what the user typed into their fields.
    virtual void updateData(DataSource&) {}
    // The source is going away; the link must forget it.
    virtual void dataSourceDestroyed(DataSource&) {}
};

class DataSource
{
public:
    explicit DataSource(Dataset* dataset = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    void setDataSet(Dataset* dataset);
    Dataset* dataSet() const { return dataset_; }
    // A disabled source passes nothing on; enabling it again sends "dataset changed".
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // The dataset's state, Inactive without an open dataset.
    Dataset::State state() const;

    void addLink(DataLink* link);
    void removeLink(DataLink* link);

    // Scrolling, a changed record (the field set, or nullptr) and changed rows.
    std::function<void(DataSource&, Field* field)> onDataChange;
    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&)> onUpdateData;

private:
    friend class Dataset;
    void dataSetChanged();
    void recordChanged(Field* field);
    void scrolled();
    void stateChanged();
    void updateData();
    template <typename F> void each(F f);

    Dataset* dataset_ = nullptr;
    bool enabled_ = true;
    QList<DataLink*> links_;
};

} // namespace db
