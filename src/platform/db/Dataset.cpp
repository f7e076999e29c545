// The cursor, states and events shared by every kind of dataset. The order of
// events follows what the program's handlers were written against: insert fires
// beforeInsert, beforeScroll, onNewRecord, afterInsert, afterScroll; moving with
// a pending edit posts it when modified and cancels it otherwise; a new record
// counts as unmodified until a field is set after onNewRecord.
#include "platform/db/Dataset.h"
#include "platform/sys/Assert.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/sys/PolishCollation.h"

#include <algorithm>

namespace db {

// Points field reads at another record (filtering, views, lookups) and puts the
// current record's calculated values back afterwards.
class Dataset::ReadScope
{
public:
    // The private constructor saves and clears the whole read state first, so the row has to be
    // set after it, in the body.
    ReadScope(Dataset& ds, const RowValues* row) : ReadScope(ds) { ds.readOverride_ = row; }
    ReadScope(Dataset& ds, int pos) : ReadScope(ds) { ds.readPos_ = pos; }
    ~ReadScope()
    {
        ds_.readOverride_ = prevRow_;
        ds_.readPos_ = prevPos_;
        ds_.readHeld_ = prevHeld_;
        ds_.readMissing_ = prevMissing_;
        // Reads inside the scope may have filled calcBuf_ for the other record. Without this the
        // current record would show that record's calculated values.
        ds_.calcBuf_ = prevCalc_;
        ds_.calcValid_ = prevValid_;
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    // The initialisers copy the old values before the body clears them. Scopes may nest, since
    // each puts back what it found, in reverse order of creation.
    explicit ReadScope(Dataset& ds)
        : ds_(ds), prevRow_(ds.readOverride_), prevPos_(ds.readPos_), prevHeld_(ds.readHeld_),
          prevMissing_(ds.readMissing_), prevCalc_(ds.calcBuf_), prevValid_(ds.calcValid_)
    {
        ds.readOverride_ = nullptr;
        ds.readPos_ = -1;
        ds.readHeld_ = nullptr;
        ds.readMissing_ = nullptr;
        // Makes the first read of a calculated field inside the scope compute it for the record
        // the scope points at.
        ds.calcValid_ = false;
    }

    Dataset& ds_;
    const RowValues* prevRow_;
    int prevPos_;
    const QVector<bool>* prevHeld_;
    QVector<int>* prevMissing_;
    QVector<QVariant> prevCalc_;
    bool prevValid_;
};

// The state a handler sees while it runs (CalcFields, Filter).
class Dataset::TempState
{
public:
    // Keeps the previous temporary state, so that a CalcFields handler run by a filter's field
    // read gives way to Filter again when it ends.
    TempState(Dataset& ds, State s) : ds_(ds), prev_(ds.tempState_), prevIn_(ds.inTempState_)
    {
        ds.tempState_ = s;
        ds.inTempState_ = true;
    }
    ~TempState()
    {
        ds_.tempState_ = prev_;
        ds_.inTempState_ = prevIn_;
    }
    TempState(const TempState&) = delete;
    TempState& operator=(const TempState&) = delete;

private:
    Dataset& ds_;
    State prev_;
    bool prevIn_;
};

Dataset::Dataset() = default;

Dataset::~Dataset()
{
    // setDataSet(nullptr) takes the source out of sources_, so the loop walks a copy.
    const QList<DataSource*> sources = sources_;
    for (DataSource* s : sources)
        s->setDataSet(nullptr);
}

const QString& Dataset::displayName() const
{
    if (name_.isEmpty()) {
        // The function returns a reference, so the text needs storage that outlives the call. It
        // is shared by the unnamed datasets of a thread: use or copy it before asking another one.
        static thread_local QString label;
        label = objectLabel();
        return label;
    }
    return name_;
}

void Dataset::fail(const QString& message) const
{
    throw Error(message);
}

void Dataset::checkActive() const
{
    if (state_ == State::Inactive)
        fail(QStringLiteral("Zbiór danych %1 nie jest otwarty").arg(displayName()));
}

void Dataset::checkInactive(const char* what) const
{
    if (state_ != State::Inactive)
        fail(QStringLiteral("Nie można %1 otwartego zbioru danych %2")
                 .arg(QString::fromUtf8(what), displayName()));
}

// ---- open and close -------------------------------------------------------------

void Dataset::open()
{
    if (isActive()) return;
    fire(beforeOpen);
    try {
        // The order matters: bindFilter() needs the field index, and the state must be Browse
        // before the list is built, because readStored() gives Null for every field of an inactive
        // dataset and a filter would judge empty rows.
        doOpen();
        indexFields();
        state_ = State::Browse;
        bindFilter();
        modified_ = false;
        invalidateRecord();
        visible_.clear();
        if (isForwardOnly()) {
            pos_ = -1;
            // Starts as an empty scan. Only a successful forwardNext() puts the cursor on record 0
            // and clears eof_, while bof_ stays set.
            bof_ = eof_ = true;
            if (forwardNext()) {
                pos_ = 0;
                eof_ = false;
            }
        } else {
            buildList(visible_);
            resetCursor(visible_.isEmpty() ? -1 : 0);
        }
    } catch (...) {
        // Undoes a failure at any of the steps above, so doClose() has to cope with a doOpen()
        // that stopped halfway. Of the events only beforeOpen has fired by then.
        state_ = State::Inactive;
        visible_.clear();
        pos_ = -1;
        doClose();
        dropDefaultFields();
        throw;
    }
    checkInvariants();
    notify(Note::StateChanged);
    notify(Note::DataSetChanged);
    fire(afterOpen);
    if (!isEmpty()) fire(afterScroll);
}

void Dataset::close()
{
    if (!isActive()) return;
    fire(beforeClose);
    // A pending edit is not posted here: the state leaves Edit or Insert at once and the buffers
    // are emptied below, without the post or cancel events.
    state_ = State::Inactive;
    doClose();
    visible_.clear();
    pos_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    editBuf_.clear();
    editBefore_.clear();
    invalidateRecord();
    // Destroys the fields made by makeDefaultField(), so pointers to them end with the close.
    // Declared fields stay for the next open.
    dropDefaultFields();
    checkInvariants();
    notify(Note::StateChanged);
    notify(Note::DataSetChanged);
    fire(afterClose);
}

void Dataset::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

// ---- fields ---------------------------------------------------------------------

Field& Dataset::addDeclared(const QString& name, FieldType type, int size, Field::Kind kind)
{
    // Fields may be added only while closed, because rows and buffers are laid out by the data
    // field slots.
    checkInactive("dodać pola do");
    if (findField(name))
        fail(QStringLiteral("Pole %1 już istnieje w zbiorze danych %2").arg(name, displayName()));
    fields_.push_back(std::unique_ptr<Field>(new Field(this, name, type, size, kind)));
    Field* f = fields_.back().get();
    f->declared_ = true;
    // Indexed on its own, as indexFields would place the last field: a form of
    // hundreds of fields is not reindexed once per field.
    f->index_ = int(fields_.size()) - 1;
    // Slots count data fields and all other kinds apart. A data field, a calculated one and
    // another data field have indexes 0, 1, 2 but slots 0, 0, 1: the first and last point into a
    // row, the middle one into calcBuf_.
    QList<Field*>& slots = f->kind_ == Field::Kind::Data ? dataFields_ : calcFields_;
    f->slot_ = int(slots.size());
    slots.append(f);
    fieldIndex_.insert(f->name_.toUpper(), f);
    calcBuf_.clear();
    calcValid_ = false;
    return *f;
}

Field& Dataset::addField(const QString& name, FieldType type, int size)
{
    return addDeclared(name, type, size, Field::Kind::Data);
}

Field& Dataset::addCalcField(const QString& name, FieldType type, int size)
{
    return addDeclared(name, type, size, Field::Kind::Calculated);
}

Field& Dataset::addLookupField(const QString& name, FieldType type, int size, const Field::LookupDef& def)
{
    Field& f = addDeclared(name, type, size, Field::Kind::Lookup);
    f.setLookup(def);
    return f;
}

// An unknown name is ignored. A found field is destroyed, so pointers to it become invalid, and
// the fields after it get new indexes.
void Dataset::removeField(const QString& name)
{
    checkInactive("usunąć pola z");
    Field* f = findField(name);
    if (!f) return;
    fields_.erase(fields_.begin() + f->index());
    indexFields();
}

Field& Dataset::makeDefaultField(const QString& name, FieldType type, int size)
{
    // Default fields come before the declared calculated and lookup ones.
    auto it = fields_.begin();
    // Stops at the first declared field, so default fields keep the order in which they are made:
    // d1, d2, C becomes d1, d2, d3, C.
    while (it != fields_.end() && !(*it)->declared_)
        ++it;
    it = fields_.insert(it, std::unique_ptr<Field>(new Field(this, name, type, size, Field::Kind::Data)));
    Field& f = **it;
    indexFields();
    return f;
}

void Dataset::moveDataFieldsFirst()
{
    // The partition is stable, so the order within each group is kept. With calculated A and data
    // fields B and C the result is B, C, A: the indexes change, the slots do not.
    std::stable_partition(fields_.begin(), fields_.end(),
                          [](const auto& f) { return f->kind_ == Field::Kind::Data; });
    indexFields();
}

void Dataset::dropDefaultFields()
{
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [](const auto& f) { return !f->declared_; }),
                  fields_.end());
    indexFields();
}

// Rebuilds indexes, slots and the name map from the order of fields_. It must follow every other
// insertion, removal or reordering there, since removeField() and row reads rely on those numbers.
void Dataset::indexFields()
{
    dataFields_.clear();
    calcFields_.clear();
    fieldIndex_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field* f = fields_[i].get();
        f->index_ = int(i);
        if (f->kind_ == Field::Kind::Data) {
            f->slot_ = int(dataFields_.size());
            dataFields_.append(f);
        } else {
            f->slot_ = int(calcFields_.size());
            calcFields_.append(f);
        }
        fieldIndex_.insert(f->name_.toUpper(), f);
    }
    calcBuf_.clear();
    calcValid_ = false;
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> list;
    list.reserve(int(fields_.size()));
    for (const auto& f : fields_)
        list.append(f.get());
    return list;
}

Field& Dataset::field(int index) const
{
    if (index < 0 || index >= int(fields_.size()))
        fail(QStringLiteral("Numer pola %1 poza zakresem w zbiorze danych %2").arg(index).arg(displayName()));
    return *fields_[size_t(index)];
}

// Ignores case and surrounding spaces and gives nullptr for an unknown name; fieldByName() is the
// variant that throws.
Field* Dataset::findField(const QString& name) const
{
    return fieldIndex_.value(name.trimmed().toUpper(), nullptr);
}

Field& Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f) fail(QStringLiteral("Brak pola %1 w zbiorze danych %2").arg(name, displayName()));
    return *f;
}

QList<Field*> Dataset::fieldList(const QString& names) const
{
    QList<Field*> list;
    // Empty parts are skipped, so "A; ;B" gives two fields. An unknown name fails, and so does a
    // list with no names at all.
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts)) {
        if (!n.trimmed().isEmpty()) list.append(&fieldByName(n));
    }
    if (list.isEmpty()) fail(QStringLiteral("Pusta lista pól w zbiorze danych %1").arg(displayName()));
    return list;
}

// ---- reading and writing the record -------------------------------------------------

void Dataset::invalidateRecord()
{
    // Only marks the cached row and the calculated values as stale; the next read fetches or
    // computes them again.
    currentValid_ = false;
    calcValid_ = false;
}

RowValues Dataset::rowAt(int pos)
{
    // A position outside the list gives a row of the right width with no values, so callers can
    // index it by slot.
    if (pos < 0 || pos >= visible_.size()) return RowValues(dataFields_.size());
    // The record being inserted has no stored row, and the one being edited differs from its
    // stored row, so both come from the edit buffer.
    if (visible_[pos] == kInsertedRow || (state_ == State::Edit && pos == pos_)) return editBuf_;
    return fetchRow(pos);
}

namespace {
// Lets the read methods return a reference even when there is no value to refer to.
const QVariant kNull;

const QVariant& cellOf(const RowValues& row, int slot)
{
    return slot >= 0 && slot < row.size() ? row.at(slot) : kNull;
}
} // namespace

// Keeps one fetched row, so reading several fields of a record fetches it once. The returned
// reference points into that row and lasts only until another row is fetched.
const QVariant& Dataset::fetchCell(int pos, int slot)
{
    if (!currentValid_ || currentPos_ != pos) {
        current_ = fetchRow(pos);
        currentPos_ = pos;
        currentValid_ = true;
    }
    return cellOf(current_, slot);
}

// Picks the source of a value in a fixed order: the calculated buffer, the row set by a ReadScope,
// the edit buffer for the record being edited, and last the stored row at the scope's or cursor's
// position.
const QVariant& Dataset::readStored(const Field& field)
{
    ZO_ASSERT(field.dataset_ == this);
    if (state_ == State::Inactive) return kNull;
    if (field.kind_ != Field::Kind::Data) {
        // While the values are being computed, a read takes what calcBuf_ holds so far. Without
        // the inCalc_ test a handler reading a calculated field could start the computation again.
        if (!calcValid_ && !inCalc_) computeCalcFields();
        return cellOf(calcBuf_, field.slot_);
    }
    if (readOverride_) {
        // The row is only partly loaded. A slot marked as not held is noted once in the missing
        // list and read as Null; slots past the end of the marks count as held.
        if (readHeld_ && !readHeld_->value(field.slot_, true)) {
            if (!readMissing_->contains(field.slot_)) readMissing_->append(field.slot_);
            return kNull;
        }
        return cellOf(*readOverride_, field.slot_);
    }
    const int pos = readPos_ >= 0 ? readPos_ : pos_;
    // Only the edited record reads from the buffer. Other rows, reached through a ReadScope, still
    // show their stored values.
    if ((state_ == State::Edit || state_ == State::Insert) && pos == pos_)
        return cellOf(editBuf_, field.slot_);
    // A forward-only scan keeps visible_ empty, so its position cannot be checked against the
    // list.
    if (pos < 0 || (!isForwardOnly() && pos >= visible_.size())) return kNull;
    return fetchCell(pos, field.slot_);
}

void Dataset::writeStored(Field& field, QVariant stored)
{
    ZO_ASSERT(field.dataset_ == this);
    if (isStringType(field.type_)) {
        const int id = stored.metaType().id();
        // A value without a type and an empty string both count as blank. This runs before the
        // split by field kind, so calculated text fields follow the same rule.
        const bool blank =
            id == QMetaType::UnknownType ||
            (id == QMetaType::QString && static_cast<const QString*>(stored.constData())->isEmpty());
        if (blank) // '' in keys, null elsewhere
            stored = field.key_ ? QVariant(QString(QLatin1String(""))) : QVariant();
    }
    if (field.kind_ != Field::Kind::Data) {
        // Calculated and lookup values belong to computeCalcFields(). Set at another time, they
        // would be lost at the next recalculation.
        if (!inCalc_)
            fail(QStringLiteral("Pole %1 zbioru danych %2 można ustawić tylko przy wyliczaniu pól")
                     .arg(field.name_, displayName()));
        if (field.slot_ < calcBuf_.size()) calcBuf_[field.slot_] = stored;
        return;
    }
    // A CalcFields or Filter handler may not write data fields even when the record is in Edit,
    // and neither may code running while reads point at another row: the write would land in the
    // current record's buffer.
    if ((state_ != State::Edit && state_ != State::Insert) || inTempState_ || readOverride_)
        fail(QStringLiteral("Zbiór danych %1 nie jest w trybie edycji ani wstawiania").arg(displayName()));
    if (field.readOnly_)
        fail(
            QStringLiteral("Pole %1 zbioru danych %2 jest tylko do odczytu").arg(field.name_, displayName()));
    editBuf_[field.slot_] = std::move(stored);
    modified_ = true;
    // Cleared before the notice, so that a control reading back at once gets calculated fields
    // based on the new value.
    calcValid_ = false;
    notify(Note::RecordChanged, &field);
}

void Dataset::computeCalcFields()
{
    calcBuf_ = QVector<QVariant>(calcFields_.size());
    // Set before the work starts, so that reads made during it use the buffer as filled so far.
    calcValid_ = true;
    if (calcFields_.isEmpty()) return;
    inCalc_ = true;
    // Clears inCalc_ when a handler or lookup throws too. Left set, it would stop later
    // recalculation and let calculated fields be written from outside.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inCalc_};
    // Lookups are filled first and in field order, so the handler below can read them all. A
    // lookup keyed on another lookup finds its value only if that field comes earlier.
    for (Field* f : calcFields_) {
        if (f->kind_ != Field::Kind::Lookup) continue;
        const Field::LookupDef& def = f->lookup_;
        // A lookup whose dataset is not set or not open stays Null instead of failing the read.
        if (!def.dataset || !def.dataset->isActive() || def.keyFields.isEmpty()) continue;
        QVariantList keys;
        for (Field* k : fieldList(def.keyFields))
            keys.append(k->value());
        // One key goes as a plain value, several as a list, the shape splitValues() expects. The
        // call searches the other dataset without moving its cursor.
        const QVariant v = def.dataset->lookup(
            def.lookupKeyFields, keys.size() == 1 ? keys.first() : QVariant(keys), def.resultField);
        try {
            calcBuf_[f->slot_] = Field::toStored(f->type_, f->size_, v);
        } catch (const Error&) {
            // A result that does not fit the field's type becomes Null, so one bad value does not
            // stop the record from being read.
            calcBuf_[f->slot_] = QVariant();
        }
    }
    if (onCalcFields) {
        TempState temp(*this, State::CalcFields);
        onCalcFields(*this);
    }
}

// Only a data field of a record in Edit has a separate old value. In Insert, and under a
// ReadScope, the answer is what an ordinary read gives.
QVariant Dataset::originalValue(const Field& field)
{
    if (field.kind_ == Field::Kind::Data && state_ == State::Edit && !readOverride_ &&
        field.slot_ < editBefore_.size())
        return editBefore_[field.slot_];
    return readStored(field);
}

void Dataset::initRecord(RowValues& values)
{
    values = RowValues(dataFields_.size());
    for (Field* f : dataFields_) {
        // Text keys start blank rather than Null, the same form writeStored() gives a blank key.
        if (f->key_ && isStringType(f->type_)) values[f->slot_] = QString(QLatin1String(""));
    }
}

// ---- navigation ---------------------------------------------------------------------

void Dataset::moveTo(int pos, bool bof, bool eof)
{
    // Position and flags are set together before the notice, so links that read the dataset in
    // answer see a finished move. The caller fires the scroll events around it.
    pos_ = pos;
    bof_ = bof;
    eof_ = eof;
    invalidateRecord();
    checkInvariants();
    notify(Note::Scrolled);
}

void Dataset::resetCursor(int pos)
{
    pos_ = pos;
    // Row 0 counts as the beginning here. Callers that land there in another way, such as post()
    // and cancel(), set the flags again afterwards.
    bof_ = pos <= 0;
    eof_ = visible_.isEmpty();
    invalidateRecord();
}

void Dataset::scrollTo(int pos)
{
    fire(beforeScroll);
    // Both flags are cleared even on the first or last row: the cursor got there by a jump, not by
    // running into an end.
    moveTo(pos, false, false);
    fire(afterScroll);
}

void Dataset::first()
{
    checkActive();
    if (isForwardOnly()) {
        // A scan cannot go back, so this is allowed only while it still stands on its first record
        // or has none.
        if (pos_ > 0) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
        fire(beforeScroll);
        bof_ = true;
        fire(afterScroll);
        return;
    }
    // May post the pending edit and so change the list, which is why the target is worked out
    // afterwards.
    checkBrowseMode();
    fire(beforeScroll);
    moveTo(visible_.isEmpty() ? -1 : 0, true, visible_.isEmpty());
    fire(afterScroll);
}

void Dataset::last()
{
    checkActive();
    if (isForwardOnly()) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
    checkBrowseMode();
    fire(beforeScroll);
    // An empty list gives position -1 with both flags set, as checkInvariants() demands.
    moveTo(int(visible_.size()) - 1, visible_.isEmpty(), true);
    fire(afterScroll);
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

int Dataset::moveBy(int distance)
{
    checkActive();
    if (isForwardOnly()) {
        if (distance < 0) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
        fire(beforeScroll);
        int moved = 0;
        // Reads records one by one. When they run out, pos_ stays on the last one read, eof_ is
        // set and the result is the number of steps made.
        while (moved < distance && !eof_) {
            if (forwardNext()) {
                ++pos_;
                ++moved;
                bof_ = false;
            } else {
                eof_ = true;
            }
        }
        invalidateRecord();
        if (moved) notify(Note::Scrolled);
        fire(afterScroll);
        return moved;
    }
    checkBrowseMode();
    fire(beforeScroll);
    // Taken only now, because posting the pending edit or the beforeScroll handler may have
    // changed the list.
    const int n = int(visible_.size());
    int moved = 0;
    if (distance > 0 && !eof_ && n > 0) {
        int target = pos_ + distance;
        bool atEnd = false;
        // With 5 rows and the cursor at 3, moving by 4 aims at 7, stops at 4, sets eof_ and
        // returns 1. From the last row next() moves by 0 but still sets eof_, which ends a loop
        // that runs until then.
        if (target >= n) {
            target = n - 1;
            atEnd = true;
        }
        moved = target - pos_;
        moveTo(target, false, atEnd);
    } else if (distance < 0 && !bof_ && n > 0) {
        int target = pos_ + distance;
        bool atStart = false;
        // The same towards the start: from row 1, moving by -3 aims at -2, stops at 0, sets bof_
        // and returns -1.
        if (target < 0) {
            target = 0;
            atStart = true;
        }
        moved = target - pos_;
        moveTo(target, atStart, false);
    }
    fire(afterScroll);
    return moved;
}

// Counts from 1; 0 means closed or without a current record.
int Dataset::recNo() const
{
    if (!isActive() || pos_ < 0) return 0;
    return pos_ + 1;
}

void Dataset::setRecNo(int recNo)
{
    checkActive();
    if (isForwardOnly()) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
    checkBrowseMode();
    if (visible_.isEmpty()) return;
    // Numbers out of range go to the nearest end: with 10 rows 25 leads to row index 9, and 0 or
    // less to index 0.
    const int target = std::clamp(recNo - 1, 0, int(visible_.size()) - 1);
    if (target == pos_) return;
    scrollTo(target);
}

int Dataset::recordCount() const
{
    checkActive();
    if (isForwardOnly())
        fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu: liczba rekordów nieznana")
                 .arg(displayName()));
    // The record being inserted is not counted: with 3 stored rows and a new one the list holds 4
    // and the answer is 3. visibleRowCount() does count it, as it has a row on screen.
    return int(visible_.size()) - (state_ == State::Insert ? 1 : 0);
}

bool Dataset::isEmpty() const
{
    if (!isActive()) return true;
    return isForwardOnly() ? pos_ < 0 : visible_.isEmpty();
}

int Dataset::visibleRowCount() const
{
    return isActive() && !isForwardOnly() ? int(visible_.size()) : 0;
}

int Dataset::currentRow() const
{
    return isActive() ? pos_ : -1;
}

QVariant Dataset::valueAt(int row, int fieldIndex)
{
    checkActive();
    Field& f = field(fieldIndex);
    // The current row takes the ordinary read, which includes unsaved edits and values already
    // computed.
    if (row == pos_) return f.value();
    if (isForwardOnly() || row < 0 || row >= visible_.size())
        fail(QStringLiteral("Wiersz %1 poza zakresem zbioru danych %2").arg(row).arg(displayName()));
    // Points the field at the other row without moving the cursor or firing scroll events. Its
    // calculated fields are computed for this read, and the current record's are put back
    // afterwards.
    ReadScope scope(*this, row);
    return f.value();
}

QString Dataset::displayTextAt(int row, int fieldIndex)
{
    checkActive();
    Field& f = field(fieldIndex);
    if (row == pos_) return f.displayText();
    if (isForwardOnly() || row < 0 || row >= visible_.size())
        fail(QStringLiteral("Wiersz %1 poza zakresem zbioru danych %2").arg(row).arg(displayName()));
    ReadScope scope(*this, row);
    return f.displayText();
}

// ---- editing --------------------------------------------------------------------------

void Dataset::setState(State state)
{
    ZO_ASSERT_X(state != State::CalcFields && state != State::Filter, "Dataset::setState",
                "CalcFields and Filter are only ever temporary states");
    const bool changed = state_ != state;
    state_ = state;
    // Runs with the new state in place, so callers must have the list, cursor and buffers ready
    // for that state before calling setState().
    checkInvariants();
    if (changed) notify(Note::StateChanged);
}

void Dataset::checkInvariants() const
{
    const bool editing = state_ == State::Edit || state_ == State::Insert;
    ZO_ASSERT(disableCount_ >= 0);
    ZO_ASSERT(state_ != State::CalcFields && state_ != State::Filter);
    ZO_ASSERT(!inTempState_ || tempState_ == State::CalcFields || tempState_ == State::Filter);
    ZO_ASSERT(!modified_ || editing);
    ZO_ASSERT(editing || editBefore_.isEmpty());
    if (state_ == State::Inactive) {
        ZO_ASSERT(visible_.isEmpty());
        ZO_ASSERT(pos_ == -1);
        ZO_ASSERT(bof_ && eof_);
        ZO_ASSERT(editBuf_.isEmpty());
        return;
    }
    if (isForwardOnly()) {
        ZO_ASSERT(visible_.isEmpty()); // a scan keeps no list
        ZO_ASSERT(!editing);
        return;
    }
    ZO_ASSERT(pos_ >= -1 && pos_ < visible_.size());
    ZO_ASSERT((pos_ == -1) == visible_.isEmpty());
    ZO_ASSERT(!visible_.isEmpty() || (bof_ && eof_));
    if (editing) {
        ZO_ASSERT(pos_ >= 0);
        ZO_ASSERT(editBuf_.size() == dataFields_.size());
    } else {
        ZO_ASSERT(editBuf_.isEmpty());
    }
    if (state_ == State::Insert) ZO_ASSERT(visible_[pos_] == kInsertedRow);
    if (state_ == State::Edit) {
        ZO_ASSERT(visible_[pos_] == editId_);
        ZO_ASSERT(editBefore_.size() == editBuf_.size());
    }
    // The inserted record is in the list only while it is being inserted (a walk
    // of the whole list only where it stays cheap).
    if (sys::deepChecks() && visible_.size() <= 10000)
        ZO_ASSERT(visible_.count(kInsertedRow) == (state_ == State::Insert ? 1 : 0));
}

void Dataset::checkEditable()
{
    if (isForwardOnly() || !canModify())
        fail(QStringLiteral("Zbiór danych %1 jest tylko do odczytu").arg(displayName()));
}

void Dataset::checkRequired()
{
    for (Field* f : dataFields_) {
        if (f->required_ && editBuf_[f->slot_].isNull())
            fail(QStringLiteral("Pole %1 musi mieć wartość").arg(f->name_));
    }
}

void Dataset::checkBrowseMode()
{
    if (state_ != State::Edit && state_ != State::Insert) return;
    // Asks the controls for typed text before looking at modified_. The other way round, a record
    // changed only in an open control would count as unmodified and be cancelled.
    notify(Note::UpdateData);
    if (modified_)
        post();
    else
        cancel();
}

// Null equals only Null, and text never equals a number: "5" and 5 differ, while 1 and 1.0 are the
// same.
bool Dataset::sameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    const bool ta = a.metaType().id() == QMetaType::QString;
    const bool tb = b.metaType().id() == QMetaType::QString;
    return ta == tb && compareStored(a, b) == 0;
}

void Dataset::append()
{
    startInsert(-1);
}

void Dataset::insert()
{
    startInsert(0);
}

// A new record at the end (at < 0) or before the current one.
void Dataset::startInsert(int at)
{
    checkActive();
    checkEditable();
    checkBrowseMode();
    fire(beforeInsert);
    fire(beforeScroll);
    // Only the sign of the argument matters. With 3 rows and the cursor at 1, append gives 3 and
    // insert gives 1; an empty list gives 0 for both. It is worked out after the handlers, which
    // may have moved the cursor.
    at = at < 0 ? int(visible_.size()) : std::max(pos_, 0);
    // The row cancel() goes back to. Once the new row is taken out, this position means the same
    // record again.
    insertReturn_ = pos_;
    initRecord(editBuf_);
    editBefore_.clear();
    visible_.insert(at, kInsertedRow);
    pos_ = at;
    bof_ = eof_ = false;
    modified_ = false;
    invalidateRecord();
    setState(State::Insert);
    try {
        fire(onNewRecord);
    } catch (...) {
        // A failing handler takes the new row out again through cancel(), so the dataset is back
        // in Browse when the error reaches the caller.
        cancel();
        throw;
    }
    // Fields set by onNewRecord count as defaults. Left untouched after this, the record is
    // dropped instead of posted when the cursor moves.
    modified_ = false;
    notify(Note::DataSetChanged);
    fire(afterInsert);
    fire(afterScroll);
}

void Dataset::edit()
{
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert) return;
    // Editing an empty dataset starts a new record, as there is no row to change.
    if (isEmpty()) {
        insert();
        return;
    }
    checkEditable();
    fire(beforeEdit);
    const RowId id = visible_[pos_];
    // Comes before the row is read, so that the edit starts from the row as it stands after this
    // step and not from an older cached copy.
    prepareEdit(id);
    try {
        invalidateRecord();
        editBefore_ = fetchRow(pos_);
    } catch (...) {
        // Ends what prepareEdit() began when the row cannot be read; the state is still Browse
        // here.
        finishEdit(id, false);
        throw;
    }
    editBuf_ = editBefore_;
    editId_ = id;
    modified_ = false;
    setState(State::Edit);
    fire(afterEdit);
}

void Dataset::post()
{
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert) return;
    notify(Note::UpdateData);
    fire(beforePost);
    checkRequired();
    // Copied after beforePost and the required check, so values set by the handler are included.
    // If the write below throws, state and buffers are unchanged and the record can be corrected
    // and posted again.
    RowValues values = editBuf_;
    const int at = pos_;
    RowId id = editId_;
    if (state_ == State::Insert) {
        id = doInsert(values, at);
    } else {
        doUpdate(id, editBefore_, values);
        finishEdit(id, true);
    }
    // The row is taken out and placed anew, because its new values may move it or make the filter
    // reject it, and an inserted one now has a real id instead of kInsertedRow.
    visible_.removeAt(at);
    int p = placeRecord(id, values, at);
    if (p >= 0) {
        visible_.insert(p, id);
    } else {
        // The record is no longer shown, so the cursor takes the row that moved into its place, or
        // the last one: posted at 4 of 5 rows, 4 remain and the cursor goes to 3. With none left
        // this gives -1.
        p = std::min(at, int(visible_.size()) - 1);
    }
    editBuf_.clear();
    editBefore_.clear();
    modified_ = false;
    resetCursor(p);
    // Replaces the flags of resetCursor(), which would report the beginning when the posted record
    // is in row 0.
    bof_ = eof_ = visible_.isEmpty();
    setState(State::Browse);
    notify(Note::DataSetChanged);
    fire(afterPost);
}

void Dataset::cancel()
{
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert) return;
    fire(beforeCancel);
    if (state_ == State::Insert) {
        visible_.removeAt(pos_);
        // The position is limited to the last row left; for an insert into an empty dataset it is
        // -1.
        resetCursor(std::min(insertReturn_, int(visible_.size()) - 1));
        bof_ = eof_ = visible_.isEmpty();
    } else {
        finishEdit(editId_, false);
    }
    editBuf_.clear();
    editBefore_.clear();
    modified_ = false;
    invalidateRecord();
    setState(State::Browse);
    notify(Note::DataSetChanged);
    fire(afterCancel);
}

void Dataset::remove()
{
    checkActive();
    // A record not yet posted has nothing stored to delete, so dropping it is a cancel, with the
    // cancel events instead of the delete ones.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        fail(QStringLiteral("Nie można usunąć rekordu z pustego zbioru danych %1").arg(displayName()));
    checkEditable();
    notify(Note::UpdateData);
    fire(beforeDelete);
    fire(beforeScroll);
    const RowId id = visible_[pos_];
    // The delete gets the values the record had before the edit, which match the stored row, and
    // not the unsaved ones from the buffer.
    const RowValues values = state_ == State::Edit ? editBefore_ : fetchRow(pos_);
    doDelete(id, values);
    // Also called when no edit was under way, so an override has to accept a record it never
    // prepared.
    finishEdit(id, true);
    visible_.removeAt(pos_);
    // After the removal pos_ already stands for the following record. With 3 rows and the cursor
    // at 2, two rows remain, so the deleted one was last: the cursor goes to 1 and eof_ is set,
    // which lets a loop that deletes until the end finish.
    const bool wasLast = pos_ >= visible_.size();
    editBuf_.clear();
    editBefore_.clear();
    modified_ = false;
    if (visible_.isEmpty())
        resetCursor(-1);
    else if (wasLast) {
        resetCursor(int(visible_.size()) - 1);
        bof_ = false;
        eof_ = true;
    } else {
        resetCursor(pos_);
        bof_ = eof_ = false;
    }
    setState(State::Browse);
    notify(Note::DataSetChanged);
    fire(afterDelete);
    fire(afterScroll);
}

// Here a posted record keeps its place in the list, and -1 says that the filter now hides it.
int Dataset::placeRecord(RowId, const RowValues& values, int oldPos)
{
    if (filterActive() && !acceptRow(values)) return -1;
    return std::min(oldPos, int(visible_.size()));
}

// ---- searching -------------------------------------------------------------------------

int Dataset::compareStored(const QVariant& a, const QVariant& b, bool polish)
{
    // Values of different kinds sort as Null, numbers, text, then bytes, the order SQLite uses,
    // and only values of the same kind are compared further.
    auto rank = [](const QVariant& v) {
        if (v.isNull() || !v.isValid()) return 0;
        switch (v.metaType().id()) {
        case QMetaType::QString:
            return 2;
        case QMetaType::QByteArray:
            return 3;
        default:
            return 1;
        }
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1: {
        // Integers are compared as integers, since a double is exact only up to 2^53:
        // 9007199254740993 and 9007199254740992 would come out equal.
        const bool ia = a.metaType().id() == QMetaType::LongLong || a.metaType().id() == QMetaType::Int;
        const bool ib = b.metaType().id() == QMetaType::LongLong || b.metaType().id() == QMetaType::Int;
        if (ia && ib) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2: {
        const QString x = a.toString();
        const QString y = b.toString();
        if (polish) return sys::comparePolish(x, y);
        // Code-point order, the byte order of UTF-8 that SQLite sorts by.
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            char16_t ca = x.at(i).unicode();
            char16_t cb = y.at(i).unicode();
            if (ca == cb) continue;
            if (ca >= 0xD800 && cb >= 0xD800) {
                // Surrogates (D800 to DFFF) stand for characters above U+FFFF but are smaller than
                // units from E000 up, so the two ranges are swapped. U+FF5E becomes F75E and the
                // first half of U+1F600, D83D, becomes F83D, which puts U+FF5E first, as by code
                // point.
                ca = ca >= 0xE000 ? ca - 0x800 : ca + 0x2000;
                cb = cb >= 0xE000 ? cb - 0x800 : cb + 0x2000;
            }
            return ca < cb ? -1 : 1;
        }
        // One text begins with the other, so the shorter sorts first.
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    default: {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

bool Dataset::matchesKey(const QVariant& stored, const QVariant& key, FieldType type, LocateOptions options)
{
    // A Null key stands for a Null value only, never for a blank key part ('')
    // nor, with a partial key, for any text.
    if (key.isNull()) return stored.isNull();
    // Case and partial matching apply to text only: the partial key "Kow" finds "Kowalski". A
    // stored Null is treated as empty text here, so a blank key finds it too.
    if (isStringType(type)) {
        QString a = stored.isNull() ? QString() : stored.toString();
        QString b = key.isNull() ? QString() : key.toString();
        if (options.caseInsensitive) {
            a = a.toUpper();
            b = b.toUpper();
        }
        return options.partialKey ? a.startsWith(b) : a == b;
    }
    if (stored.isNull()) return false;
    return compareStored(stored, key) == 0;
}

// Turns a search value into stored form. False means that it cannot be a value of this type, such
// as letters for a number; locateRow() then answers "not found" instead of failing.
bool Dataset::keyToStored(const Field& field, const QVariant& value, QVariant& stored)
{
    if (!value.isValid() || value.isNull()) {
        stored = QVariant();
        return true;
    }
    if (isStringType(field.type())) {
        stored = Field::toStored(field.type(), 0, value);
        return true;
    }
    try {
        stored = Field::toStored(field.type(), 0, value);
        return true;
    } catch (const Error&) {
        return false;
    }
}

QVariantList Dataset::splitValues(const QVariant& values, int count) const
{
    QVariantList list;
    // A list holds one value per key field and any other value counts as a single one. The counts
    // must match, or the search would pair values with the wrong fields.
    if (values.metaType().id() == QMetaType::QVariantList || values.metaType().id() == QMetaType::QStringList)
        list = values.toList();
    else
        list.append(values);
    if (list.size() != count)
        fail(QStringLiteral("Liczba wartości (%1) nie zgadza się z liczbą pól (%2) w zbiorze danych %3")
                 .arg(list.size())
                 .arg(count)
                 .arg(displayName()));
    return list;
}

int Dataset::locateRow(const QString& keyFields, const QVariant& values, LocateOptions options)
{
    if (isForwardOnly()) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
    const QList<Field*> fields = fieldList(keyFields);
    const QVariantList list = splitValues(values, int(fields.size()));
    RowValues keys(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        if (!keyToStored(*fields[i], list[i], keys[i])) return -1;
    }
    return findRecord(fields, keys, options);
}

// Walks the list in its shown order and gives the first match. Reading through a ReadScope lets
// calculated and lookup fields serve as keys and leaves the cursor alone.
int Dataset::findRecord(const QList<Field*>& fields, const RowValues& keys, LocateOptions options)
{
    for (int pos = 0; pos < visible_.size(); ++pos) {
        // The record being inserted is not stored yet, so it cannot be found.
        if (visible_[pos] == kInsertedRow) continue;
        ReadScope scope(*this, pos);
        bool ok = true;
        for (int i = 0; ok && i < fields.size(); ++i)
            ok = matchesKey(readStored(*fields[i]), keys[i], fields[i]->type_, options);
        if (ok) return pos;
    }
    return -1;
}

bool Dataset::locate(const QString& keyFields, const QVariant& values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const int p = locateRow(keyFields, values, options);
    // The cursor stays where it was and no scroll events fire, but a pending edit has already been
    // posted or cancelled.
    if (p < 0) return false;
    scrollTo(p);
    return true;
}

// Reads from the matching row without moving the cursor, though a pending edit is ended first.
// Nothing found gives an empty value, one result field its plain value, several a list in the
// order asked.
QVariant Dataset::lookup(const QString& keyFields, const QVariant& values, const QString& resultFields)
{
    checkActive();
    checkBrowseMode();
    const int p = locateRow(keyFields, values, {});
    if (p < 0) return QVariant();
    const QList<Field*> result = fieldList(resultFields);
    if (result.size() == 1) return valueAt(p, result.first()->index());
    QVariantList list;
    for (Field* f : result)
        list.append(valueAt(p, f->index()));
    return list;
}

// ---- bookmarks ------------------------------------------------------------------------------

Dataset::Bookmark Dataset::bookmark() const
{
    // Without a stored current record the bookmark has no owner, so bookmarkValid() and
    // gotoBookmark() refuse it.
    if (!isActive() || isForwardOnly() || pos_ < 0 || pos_ >= visible_.size() ||
        visible_[pos_] == kInsertedRow)
        return {};
    return {visible_[pos_], this};
}

bool Dataset::bookmarkValid(const Bookmark& bookmark) const
{
    if (bookmark.owner != this || !isActive() || isForwardOnly()) return false;
    // The id goes through mapRowId() before the search, as in gotoBookmark(), so both agree on
    // which row is meant.
    return visible_.contains(mapRowId(bookmark.row));
}

void Dataset::gotoBookmark(const Bookmark& bookmark)
{
    checkActive();
    if (bookmark.owner != this || isForwardOnly())
        fail(QStringLiteral("Nieprawidłowa zakładka zbioru danych %1").arg(displayName()));
    checkBrowseMode();
    const int p = int(visible_.indexOf(mapRowId(bookmark.row)));
    if (p < 0) fail(QStringLiteral("Rekord zakładki nie istnieje w zbiorze danych %1").arg(displayName()));
    scrollTo(p);
}

// ---- controls and notifications -------------------------------------------------------------

void Dataset::disableControls()
{
    // Calls nest: after two of these, only the second enableControls() lets notices through again.
    ++disableCount_;
}

void Dataset::enableControls()
{
    ZO_ASSERT_X(disableCount_ > 0, "Dataset::enableControls", "more enableControls than disableControls");
    // Notices held back meanwhile are not replayed. This one tells the sources that all rows may
    // have changed, which covers them.
    if (disableCount_ > 0 && --disableCount_ == 0) notify(Note::DataSetChanged);
}

void Dataset::notifyDataSetChanged()
{
    notify(Note::DataSetChanged);
}

void Dataset::notify(Note note, Field* field)
{
    // While controls are disabled UpdateData is held back too, so a post made then does not
    // collect text still being typed.
    if (disableCount_ > 0 || sources_.isEmpty()) return;
    const QList<DataSource*> sources = sources_;
    for (DataSource* s : sources) {
        // A source told earlier in the loop may have detached or destroyed this one, so the copy
        // alone is not enough.
        if (!sources_.contains(s)) continue;
        switch (note) {
        case Note::DataSetChanged:
            s->dataSetChanged();
            break;
        case Note::RecordChanged:
            s->recordChanged(field);
            break;
        case Note::Scrolled:
            s->scrolled();
            break;
        case Note::StateChanged:
            s->stateChanged();
            break;
        case Note::UpdateData:
            s->updateData();
            break;
        }
    }
}

// ---- lists, filters, refresh -----------------------------------------------------------------

void Dataset::rebuild(bool keepPosition)
{
    const RowId cur = (pos_ >= 0 && pos_ < visible_.size()) ? visible_[pos_] : 0;
    // Kept apart from the id, because the 0 used for "no row" does not by itself say whether there
    // was a current one.
    const bool hadCurrent = pos_ >= 0 && pos_ < visible_.size();
    const int oldPos = pos_;
    QVector<RowId> list;
    // Built aside, so an error while reading or filtering leaves the old list and cursor as they
    // were.
    buildList(list);
    visible_ = std::move(list);
    int p = visible_.isEmpty() ? -1 : 0;
    if (keepPosition && hadCurrent && !visible_.isEmpty()) {
        p = int(visible_.indexOf(cur));
        // The old record is gone, so the cursor stays near its place: from row 7 in a list now 5
        // long it goes to row 4.
        if (p < 0) p = std::clamp(oldPos, 0, int(visible_.size()) - 1);
    }
    resetCursor(p);
    // Keeping the place is not a move to the beginning, even in row 0, so bof_ is set only for an
    // empty list.
    if (keepPosition) bof_ = visible_.isEmpty();
    checkInvariants();
    notify(Note::DataSetChanged);
}

void Dataset::refresh()
{
    checkActive();
    if (isForwardOnly()) fail(QStringLiteral("Zbiór danych %1 czyta tylko do przodu").arg(displayName()));
    checkBrowseMode();
    // Must come before the rebuild, which would otherwise work from the rows already held.
    discardCache();
    rebuild(true);
}

void Dataset::bindFilter()
{
    filterFields_.clear();
    if (filterExpr_.isEmpty()) return;
    filterExpr_.bind([this](const QString& name, FieldType& type) {
        const Field* f = findField(name);
        if (!f) return false;
        type = f->type_;
        return true;
    });
    // Kept in the order of fieldNames(), because acceptRowReading() asks for a field by its index
    // in this list and so avoids a name search for each row.
    for (const QString& n : filterExpr_.fieldNames())
        filterFields_.append(&fieldByName(n));
}

void Dataset::setFilter(const QString& expression)
{
    // Parsed before anything changes, so an expression with a syntax error leaves the old filter
    // in force. After the swap, parsed holds the old expression for the way back.
    FilterExpression parsed = FilterExpression::parse(expression, filterOptions_);
    std::swap(filterExpr_, parsed);
    const QString oldText = filterText_;
    filterText_ = expression;
    // There may be no fields to bind to while closed; open() binds the expression.
    if (!isActive()) return;
    try {
        // Fails for a name the dataset lacks. The old expression and its field list are then put
        // back and bound again before the error goes on.
        bindFilter();
    } catch (...) {
        std::swap(filterExpr_, parsed);
        filterText_ = oldText;
        bindFilter();
        throw;
    }
    if (filtered_) {
        checkBrowseMode();
        rebuild(false);
    }
}

void Dataset::setFilterOptions(FilterOptions options)
{
    filterOptions_ = options;
    setFilter(filterText_);
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered_ == filtered) return;
    // Done before the flag changes, so a pending record is still posted and placed under the old
    // setting.
    if (isActive()) checkBrowseMode();
    filtered_ = filtered;
    if (isActive() && !isForwardOnly()) rebuild(false);
}

// For a filter handler whose conditions have changed: judges the rows again but stays on the
// current record when it still passes.
void Dataset::refilter()
{
    if (!isActive() || isForwardOnly()) return;
    checkBrowseMode();
    rebuild(true);
}

// Tells whether acceptRow() has to be asked at all. expressionDone means the expression was
// already applied elsewhere, which leaves only the handler.
bool Dataset::needsRowFilter(bool expressionDone) const
{
    return filtered_ && (bool(onFilterRecord) || (!expressionDone && !filterExpr_.isEmpty()));
}

bool Dataset::acceptRow(const RowValues& values, bool expressionDone)
{
    return acceptRowReading(values, nullptr, nullptr, expressionDone);
}

// For rows of which only some columns are loaded. When missing has gained slots, the filter saw
// Null in their place, so the answer counts only once those values are supplied.
bool Dataset::acceptHeldRow(const RowValues& values, const QVector<bool>& held, QVector<int>& missing,
                            bool expressionDone)
{
    return acceptRowReading(values, &held, &missing, expressionDone);
}

bool Dataset::acceptRowReading(const RowValues& values, const QVector<bool>* held, QVector<int>* missing,
                               bool expressionDone)
{
    if (!filtered_) return true;
    if (filterExpr_.isEmpty() && !onFilterRecord) return true;
    ReadScope scope(*this, &values);
    // Set after the scope is made, because its constructor clears both; its destructor puts the
    // previous values back.
    readHeld_ = held;
    readMissing_ = missing;
    TempState temp(*this, State::Filter);
    if (!expressionDone && !filterExpr_.isEmpty()) {
        const bool ok = filterExpr_.matchesIndexed([this](int i) { return filterFields_.at(i)->value(); });
        // The handler sees only rows that pass the expression, and both must accept a row.
        if (!ok) return false;
    }
    if (onFilterRecord) {
        // A handler that does not touch the flag accepts the row.
        bool accept = true;
        onFilterRecord(*this, accept);
        return accept;
    }
    return true;
}

// ---- cached updates -------------------------------------------------------------------------

QVariant Dataset::storedFor(const Field& field, const QVariant& value)
{
    return Field::toStored(field.type_, field.size_, value);
}

// Gives 0 when there is no current record or it is still being inserted.
RowId Dataset::currentId() const
{
    if (pos_ < 0 || pos_ >= visible_.size() || visible_[pos_] == kInsertedRow) return 0;
    return visible_[pos_];
}

bool Dataset::applyChange(Database& db, UpdateKind kind, const std::function<void()>& write)
{
    // Repeats the write while the handler answers Retry, so the handler has to choose another
    // action in the end. True means written, False skipped.
    for (;;) {
        try {
            write();
            return true;
        } catch (const UpdateAborted&) {
            // The decision to abort was already made further in, so it passes on without asking
            // the handler again.
            throw;
        } catch (const Error& error) {
            // The engine has undone the whole transaction. Going on with Retry or Skip would write
            // the remaining changes outside it, so the error ends the run.
            if (!db.connection().inTransaction()) throw;
            UpdateAction action = UpdateAction::Fail;
            if (onUpdateError) onUpdateError(*this, error, kind, action);
            switch (action) {
            case UpdateAction::Retry:
                continue;
            case UpdateAction::Skip:
                return false;
            case UpdateAction::Abort:
                throw UpdateAborted(error.message());
            case UpdateAction::Fail:
                // Leaves the switch only; the throw below passes on the original error. This is
                // also the way without a handler.
                break;
            }
            throw;
        }
    }
}

void Dataset::setCachedUpdates(bool on)
{
    // Only switching on is refused, so code that turns buffering off works with any dataset.
    if (on) fail(QStringLiteral("Zbiór danych %1 nie buforuje zmian").arg(displayName()));
}

void Dataset::writeUpdates(Database&)
{
    if (updatesPending()) fail(QStringLiteral("Zbiór danych %1 nie buforuje zmian").arg(displayName()));
}

void Dataset::applyUpdates()
{
    checkActive();
    // Posts a pending edit first, so that its change is among those tested and written below.
    checkBrowseMode();
    if (!updatesPending()) return;
    Database* db = updateDatabase();
    if (!db) fail(QStringLiteral("Zbiór danych %1 nie ma bazy danych do zapisu zmian").arg(displayName()));
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    db::applyUpdates(*db, {this});
}

void applyUpdates(Database& db, const QList<Dataset*>& datasets)
{
    // All datasets are checked and their edits ended before the transaction starts, so a closed
    // dataset or a failing post stops the run before anything is written from the buffers.
    for (Dataset* ds : datasets) {
        ds->checkActive();
        ds->checkBrowseMode();
    }
    const bool outer = db.inTransaction();
    {
        Transaction tx(db);
        for (Dataset* ds : datasets) {
            // Written in the order of the list, within one transaction: an error in a later
            // dataset makes the guard roll back the earlier ones too.
            if (ds->updatesPending()) ds->writeUpdates(db);
        }
        tx.commit();
    }
    // Inside a caller's transaction the commit above only released a savepoint and can still be
    // rolled back, so the datasets are told that their changes are final only when this call owned
    // the transaction.
    if (!outer) {
        for (Dataset* ds : datasets)
            ds->commitUpdates();
    }
}

} // namespace db
