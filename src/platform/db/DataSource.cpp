// Data sources pass a dataset's notifications on to their links and callbacks.
#include "platform/db/DataSource.h"

namespace db {

// A null dataset equals the initial dataset_, so setDataSet() returns at once; any other is
// registered here.
DataSource::DataSource(Dataset* dataset)
{
    setDataSet(dataset);
}

DataSource::~DataSource()
{
    // Links hear of the end while dataset_ is still set, so they can let go before the source
    // leaves the dataset's list.
    each([this](DataLink* l) { l->dataSourceDestroyed(*this); });
    if (dataset_) dataset_->sources_.removeAll(this);
}

void DataSource::setDataSet(Dataset* dataset)
{
    // Setting the same dataset again must stop here, or the source would send a needless round of
    // notices.
    if (dataset == dataset_) return;
    if (dataset_) dataset_->sources_.removeAll(this);
    dataset_ = dataset;
    if (dataset_) dataset_->sources_.append(this);
    // Sent for nullptr too, so that links drop the rows and state of the dataset that was taken
    // away.
    dataSetChanged();
    stateChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Notices missed while disabled are not kept. These two make the links read everything afresh.
    if (enabled_) {
        dataSetChanged();
        stateChanged();
    }
}

Dataset::State DataSource::state() const
{
    return dataset_ ? dataset_->state() : Dataset::State::Inactive;
}

void DataSource::addLink(DataLink* link)
{
    if (link && !links_.contains(link)) links_.append(link);
}

void DataSource::removeLink(DataLink* link)
{
    links_.removeAll(link);
}

template <typename F> void DataSource::each(F f)
{
    // A link may remove itself (or another) while being told.
    const QList<DataLink*> links = links_;
    for (DataLink* l : links) {
        // The copy may still hold a link removed, and perhaps destroyed, by an earlier one, so
        // membership is checked before the call.
        if (links_.contains(l)) f(l);
    }
}

void DataSource::dataSetChanged()
{
    if (!enabled_) return;
    each([this](DataLink* l) { l->dataSetChanged(*this); });
    if (onDataChange) onDataChange(*this, nullptr);
}

void DataSource::recordChanged(Field* field)
{
    if (!enabled_) return;
    each([this, field](DataLink* l) { l->recordChanged(*this, field); });
    if (onDataChange) onDataChange(*this, field);
}

void DataSource::scrolled()
{
    if (!enabled_) return;
    each([this](DataLink* l) { l->scrolled(*this); });
    if (onDataChange) onDataChange(*this, nullptr);
}

void DataSource::stateChanged()
{
    if (!enabled_) return;
    each([this](DataLink* l) { l->stateChanged(*this); });
    if (onStateChange) onStateChange(*this);
}

void DataSource::updateData()
{
    if (!enabled_) return;
    each([this](DataLink* l) { l->updateData(*this); });
    if (onUpdateData) onUpdateData(*this);
}

} // namespace db
