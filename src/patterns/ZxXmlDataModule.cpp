// The descriptor-driven data module: datasets, new rows, counters, metadata.
#include "patterns/ZxXmlDataModule.h"

#include "platform/db/Field.h"

// Turns a list of descriptors into linked virtual datasets over one XML adapter and numbers their
// rows from counters held in a one-row dataset. build() makes a dataset and a source per
// descriptor and hooks the insert and post events, so appending a row runs applyNewRow, which may
// draw an id through nextId. While ids are deferred, later draws live only in deferred_; switching
// off, saving or closing moves them into the counters row. A master's descriptor must come before
// its details', since build() looks up a source already made.
TZxXmlDataModule::TZxXmlDataModule(const QList<ZxDatasetDesc>& descs, int counters)
    : descs_(descs), counters_(counters), adapter_(new TRxXMLVirtualDataSetAdapter)
{
    build(nullptr);
}

// counters_ keeps -1 here, so a descriptor that draws ids would make dataset(-1) throw; such
// modules need ZxIdMode::None.
TZxXmlDataModule::TZxXmlDataModule(const QList<ZxDatasetDesc>& descs,
                                   ZxPtr<TRxXMLVirtualDataSetAdapter> adapter, db::DataSource* rootMaster)
    : descs_(descs), adapter_(std::move(adapter))
{
    build(rootMaster);
}

void TZxXmlDataModule::build(db::DataSource* rootMaster)
{
    for (int i = 0; i < descs_.size(); ++i) {
        const ZxDatasetDesc& d = descs_[i];
        auto ds = std::make_unique<TZxVirtualDataset>();
        ds->setName(d.name);
        ds->ElementName = d.row;
        ds->RootElementName = d.container;
        ds->SetStoreInAttributes(true);
        for (const ZxFieldDesc& f : d.fields)
            bindField(*ds, f);
        auto src = std::make_unique<db::DataSource>(ds.get());
        if (d.master >= 0)
            ds->setMasterSource(sources_.at(size_t(d.master)).get());
        else if (rootMaster)
            ds->setMasterSource(rootMaster);
        if (adapter_)
            ds->SetAdapter(
                ZxPtr<IRxVirtualDataSetAdapter>(static_cast<IRxVirtualDataSetAdapter*>(adapter_.get())));
        ds->afterInsert = [this, i](db::Dataset&) { applyNewRow(i); };
        if (d.idMode == ZxIdMode::BeforePostWhenNull) {
            ds->beforePost = [this, i](db::Dataset& set) {
                db::Field& id = set.fieldByName(QStringLiteral("ID"));
                // An ID already in the row is kept and does not move the counter.
                if (id.isNull()) id.setAsInt(nextId(descs_[i].counter, 1));
            };
        }
        datasets_.push_back(std::move(ds));
        sources_.push_back(std::move(src));
    }
}

TZxXmlDataModule::~TZxXmlDataModule()
{
    // closeDataSets writes pending ids and can throw, which must not leave a destructor.
    try {
        closeDataSets();
    } catch (...) {
    }
    // Details go before their masters and the sources they follow.
    for (auto it = datasets_.rbegin(); it != datasets_.rend(); ++it) {
        (*it)->setMasterSource(nullptr);
        (*it)->SetAdapter({});
    }
    sources_.clear();
    datasets_.clear();
}

void TZxXmlDataModule::bindField(TZxVirtualDataset& ds, const ZxFieldDesc& f)
{
    // A String with width 0 becomes 20 wide; an Integer with width 0 stays 0.
    const int width = f.type == db::FieldType::String && f.width <= 0 ? 20 : f.width;
    db::Field& field = ds.addField(f.name, f.type, width);
    // Only written into the metadata; nothing refuses a row without it.
    field.tag = f.required ? 1 : 0;
    if (!f.description.isEmpty()) ds.SetFieldDescription(f.name, f.description);
}

void TZxXmlDataModule::addField(int index, const ZxFieldDesc& field)
{
    bindField(dataset(index), field);
}

void TZxXmlDataModule::removeField(int index, const QString& name)
{
    dataset(index).removeField(name);
}

void TZxXmlDataModule::applyNewRow(int index)
{
    TZxVirtualDataset& ds = dataset(index);
    // Descriptor values go in first, then the ID, then the module's hook, so afterInsert sees the
    // row filled and may overrule it.
    for (const ZxFieldDesc& f : descs_[index].fields) {
        if (f.newRow.isValid()) ds.fieldByName(f.name).setValue(f.newRow);
    }
    if (descs_[index].idMode == ZxIdMode::AfterInsert)
        ds.fieldByName(QStringLiteral("ID")).setAsInt(nextId(descs_[index].counter, 1));
    afterInsert(index);
}

void TZxXmlDataModule::openDataSets()
{
    for (auto& ds : datasets_) {
        if (!ds->isActive()) ds->open();
    }
}

void TZxXmlDataModule::closeDataSets()
{
    // Pending draws must reach the counters row while it is open; flushing after the close would
    // open that dataset again.
    if (counters_ >= 0 && dataset(counters_).isActive()) flushDeferredIds();
    for (auto it = datasets_.rbegin(); it != datasets_.rend(); ++it) {
        if ((*it)->isActive()) (*it)->close();
    }
}

bool TZxXmlDataModule::allOpen() const
{
    for (const auto& ds : datasets_) {
        if (!ds->isActive()) return false;
    }
    return true;
}

void TZxXmlDataModule::setControlsEnabled(bool enabled)
{
    for (auto it = datasets_.rbegin(); it != datasets_.rend(); ++it) {
        if (enabled)
            (*it)->enableControls();
        else
            (*it)->disableControls();
    }
}

int TZxXmlDataModule::nextId(const QString& counter, int step)
{
    if (deferIds_) {
        const auto known = deferred_.find(counter);
        if (known != deferred_.end()) {
            // With 7 in the row and steps of 1, the first draw writes 8 and stores {8, 0}; the
            // next two return 9 and 10 while the row still holds 8. The flush then adds the
            // pending 2 and the row holds 10.
            known->pending += step;
            return known->written + known->pending;
        }
        // The first draw is written: the row is made where it always was.
        const int value = writeNextId(counter, step);
        deferred_.insert(counter, {value, 0});
        return value;
    }
    return writeNextId(counter, step);
}

void TZxXmlDataModule::setDeferredIds(bool on)
{
    // The flush comes before deferred_ is cleared, or the pending draws would be lost and their
    // ids given out again.
    if (!on) flushDeferredIds();
    deferIds_ = on;
    if (!on) deferred_.clear();
}

void TZxXmlDataModule::flushDeferredIds()
{
    for (auto it = deferred_.begin(); it != deferred_.end(); ++it) {
        if (it->pending == 0) continue;
        it->written = writeNextId(it.key(), it->pending);
        it->pending = 0;
    }
}

int TZxXmlDataModule::writeNextId(const QString& counter, int step)
{
    TZxVirtualDataset& ids = dataset(counters_);
    if (!ids.isActive()) ids.open();
    if (ids.isEmpty()) {
        ids.append();
        ids.post();
    }
    ids.first();
    db::Field& field = ids.fieldByName(counter);
    ids.edit();
    // A null counter counts as 0, so its first draw with step 1 returns 1.
    const qint64 value = (field.isNull() ? 0 : field.asInt()) + step;
    field.setAsInt(value);
    ids.post();
    return int(value);
}

void TZxXmlDataModule::writeMetadata(const QList<int>& order)
{
    adapter_->RemoveMetadata({});
    for (int index : order)
        adapter_->BuildMetadata(&dataset(index), {});
}

void TZxXmlDataModule::loadFile(const QString& fileName)
{
    deferred_.clear(); // the counters of the document replaced
    adapter_->LoadFromFile(fileName);
}

void TZxXmlDataModule::saveFile(const QString& fileName)
{
    // Without this the file would keep counters lower than ids already in its rows, and a later
    // load would repeat them.
    flushDeferredIds();
    adapter_->SaveToFile(fileName, true, QString(), false);
}
