// TDBSync. Every bulk operation opens a scan of both datasets (filters off, from
// the first record, controls held) and closes it on every path, putting filters,
// records and edit modes back. Failures inside a walk are not reported: the walk
// stops, a half-posted record is dropped, and the caller sees the result.
#include "app/DBSync.h"

#include "platform/db/Dataset.h"

namespace {

bool isEditing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

// The value test of CopyWhere: numbers by value, dates by moment, the rest as text.
bool fieldEquals(const db::Field& field, const QVariant& value)
{
    if (value.isNull()) return field.isNull();
    if (field.isNull()) return false;
    if (db::isNumericType(field.type())) return field.asDouble() == value.toDouble();
    if (db::isDateType(field.type())) return field.asDateTime() == value.toDateTime();
    return field.asString() == value.toString();
}

// Copies the data fields of `from` into the fields of the same name that `to` has.
void copyFields(const db::Dataset& from, db::Dataset& to)
{
    for (const db::Field* f : from.fields()) {
        if (f->kind() != db::Field::Kind::Data) continue;
        db::Field* target = to.findField(f->name());
        if (target && target->kind() == db::Field::Kind::Data) target->setValue(f->value());
    }
}

} // namespace

// Both scans for the length of a bulk operation.
class TDBSync::Scans
{
public:
    explicit Scans(TDBSync& sync) : sync_(sync)
    {
        try {
            beginScan(sync_.source_);
            beginScan(sync_.dest_);
        } catch (...) {
            end();
            throw;
        }
    }
    ~Scans() { end(); }
    Scans(const Scans&) = delete;
    Scans& operator=(const Scans&) = delete;

private:
    void end() noexcept
    {
        sync_.source_.indexValid = false;
        sync_.dest_.indexValid = false;
        endScan(sync_.dest_);
        endScan(sync_.source_);
    }
    TDBSync& sync_;
};

TDBSync::TDBSync() = default;

TDBSync::~TDBSync() = default;

void TDBSync::SetSource(db::Dataset* dataset)
{
    if (dataset && dataset == Dest()) return;
    source_.link.setDataSet(dataset);
}

void TDBSync::SetDest(db::Dataset* dataset)
{
    if (dataset && dataset == Source()) return;
    dest_.link.setDataSet(dataset);
}

bool TDBSync::ready() const
{
    return Source() && Dest() && !fieldId_.isEmpty();
}

void TDBSync::beginScan(Side& side)
{
    db::Dataset& ds = *side.link.dataSet();
    if (!ds.isActive()) ds.open();
    ds.disableControls();
    side.scanning = true;
    if (!side.marked) {
        side.mark = ds.bookmark();
        side.marked = true;
    }
    side.filtered = ds.isFiltered();
    side.wasEditing = isEditing(ds);
    ds.setFiltered(false);
    ds.first();
}

void TDBSync::endScan(Side& side) noexcept
{
    db::Dataset* ds = side.link.dataSet();
    if (!side.scanning || !ds) return;
    try {
        ds->setFiltered(side.filtered);
        ds->first();
        if (ds->bookmarkValid(side.mark)) ds->gotoBookmark(side.mark);
        if (side.wasEditing) ds->edit();
    } catch (const std::exception&) {
        // The dataset stays where it is; the controls must come back all the same.
    }
    side.marked = false;
    side.mark = {};
    side.scanning = false;
    ds->enableControls();
}

void TDBSync::dropPendingEdit(Side& side) noexcept
{
    db::Dataset* ds = side.link.dataSet();
    try {
        // A post that failed leaves the record in edit mode; moving on would post it again.
        if (ds && isEditing(*ds)) ds->cancel();
    } catch (const std::exception&) {
    }
}

void TDBSync::buildIndex(Side& side)
{
    db::Dataset& ds = *side.link.dataSet();
    side.index = CreateZoSortedTree();
    side.indexValid = false;
    for (ds.first(); !ds.eof(); ds.next())
        side.index->Add({idText(ds)}, ds.recNo(), false);
    ds.first();
    side.indexValid = true;
}

QString TDBSync::idText(const db::Dataset& ds) const
{
    return ds.fieldByName(fieldId_).asString();
}

// Puts the side's dataset on the record with the id: through the index when it is
// valid (a record number that no longer holds the id falls back to a search), else
// by searching. False when there is no such record.
bool TDBSync::seek(Side& side, const QString& id, const QVariant& value)
{
    db::Dataset& ds = *side.link.dataSet();
    if (side.indexValid) {
        const qintptr recNo = side.index->Find({id});
        if (recNo == 0) return false;
        ds.setRecNo(int(recNo));
        if (ds.recNo() == recNo && idText(ds) == id) return true;
    }
    return ds.locate(fieldId_, value);
}

bool TDBSync::copyCurrent()
{
    db::Dataset& src = *Source();
    db::Dataset& dst = *Dest();
    if (src.isEmpty()) return false;
    if (!dst.isActive()) dst.open();
    const QString id = idText(src);
    const bool found = seek(dest_, id, src.fieldByName(fieldId_).value());
    if (found)
        dst.edit();
    else
        dst.append();
    copyFields(src, dst);
    dst.post();
    if (!found && dest_.indexValid) dest_.index->Add({id}, dst.recNo(), false);
    if (!copied_.contains(id)) copied_ << id;
    return true;
}

bool TDBSync::writeCurrent()
{
    db::Dataset& src = *Source();
    db::Dataset& dst = *Dest();
    if (dst.isEmpty()) return false;
    const QString id = idText(dst);
    const bool found = seek(source_, id, dst.fieldByName(fieldId_).value());
    if (found)
        src.edit();
    else
        src.append();
    copyFields(dst, src);
    src.post();
    if (!found && source_.indexValid) source_.index->Add({id}, src.recNo(), false);
    copied_.removeAll(id);
    dst.remove();
    return true;
}

bool TDBSync::CopyRecord(const QVariant& ID)
{
    if (!ready()) return false;
    bool copied = false;
    Scans scans(*this);
    try {
        if (Source()->locate(fieldId_, ID)) copied = copyCurrent();
    } catch (const std::exception&) {
        dropPendingEdit(dest_);
    }
    return copied;
}

bool TDBSync::CopyWhere(const QString& FieldName, const QVariant& Value)
{
    if (!ready()) return false;
    Scans scans(*this);
    const db::Field* field = Source()->findField(FieldName);
    if (field) {
        try {
            buildIndex(dest_);
            db::Dataset& src = *Source();
            for (src.first(); !src.eof(); src.next()) {
                if (fieldEquals(*field, Value)) copyCurrent();
            }
        } catch (const std::exception&) {
            dropPendingEdit(dest_);
        }
    }
    return field != nullptr;
}

bool TDBSync::CopyAll()
{
    if (!ready()) return false;
    Scans scans(*this);
    try {
        buildIndex(dest_);
        db::Dataset& src = *Source();
        for (src.first(); !src.eof(); src.next())
            copyCurrent();
    } catch (const std::exception&) {
        dropPendingEdit(dest_);
    }
    return true;
}

bool TDBSync::WriteBack(const ProgressEvent& OnProgress, QObject* Form)
{
    if (!ready()) return false;
    bool done = false;
    Scans scans(*this);
    try {
        buildIndex(source_);
        db::Dataset& src = *Source();
        db::Dataset& dst = *Dest();
        const int total = dst.recordCount();
        bool writing = true;
        for (int i = 1; i <= total; ++i) {
            if (OnProgress) OnProgress(Form, 0, i, total);
            if (writing && !writeCurrent()) writing = false;
        }
        // Deleting is only safe once the copy is wholly back in Source: after a
        // failure the records still listed may simply not have been written yet.
        if (writing && dst.isEmpty()) {
            const QStringList gone = copied_;
            for (const QString& id : gone) {
                if (src.locate(fieldId_, id)) src.remove();
                copied_.removeAll(id);
            }
            done = true;
        }
    } catch (const std::exception&) {
        dropPendingEdit(source_);
        dropPendingEdit(dest_);
    }
    return done;
}
