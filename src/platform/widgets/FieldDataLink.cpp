// FieldDataLink. While the control's own request for the edit state runs, the
// notifications it causes (an insert on an empty dataset resets every control)
// leave that control alone, so the user's first key stays; while it writes, the
// echo of its own change is not loaded back.
#include "platform/widgets/FieldDataLink.h"

#include "platform/db/Field.h"
#include "platform/widgets/Dialogs.h"

namespace widgets {

// A db::Error carries its text as a QString; for other exceptions what() is read as UTF-8.
void reportDataError(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    const QString text = dbError ? dbError->message() : QString::fromUtf8(error.what());
    Dialogs::messageBox(QStringLiteral("Błąd"), text, MessageIcon::Error, MessageButtons::Ok);
}

FieldDataLink::~FieldDataLink()
{
    // The source holds a pointer to this link, so it must be told; source_ is already null if the
    // source went first.
    if (source_) source_->removeLink(this);
}

void FieldDataLink::setDataSource(db::DataSource* source)
{
    if (source == source_) return;
    if (source_) source_->removeLink(this);
    source_ = source;
    if (source_) source_->addLink(this);
    // Runs for a null source too, so onRead must cope with field() being null.
    reset();
    if (onActive) onActive();
}

void FieldDataLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    reset();
    if (onActive) onActive();
}

db::Dataset* FieldDataLink::dataset() const
{
    db::Dataset* ds = source_ ? source_->dataSet() : nullptr;
    return ds && ds->isActive() ? ds : nullptr;
}

db::Field* FieldDataLink::field() const
{
    db::Dataset* ds = dataset();
    // Looked up anew on each call, so no field pointer is kept across a close and reopen of the
    // dataset.
    return ds && !fieldName_.isEmpty() ? ds->findField(fieldName_) : nullptr;
}

void FieldDataLink::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (onActive) onActive();
}

bool FieldDataLink::canModify() const
{
    const db::Field* f = field();
    return !readOnly_ && f && f->kind() == db::Field::Kind::Data && !f->isReadOnly() &&
           f->dataset().canModify();
}

bool FieldDataLink::editing() const
{
    const db::Dataset* ds = dataset();
    return ds && (ds->state() == db::Dataset::State::Edit || ds->state() == db::Dataset::State::Insert);
}

bool FieldDataLink::edit()
{
    if (!canModify()) return false;
    if (editing()) return true;
    // Raised before the call because the notifications arrive while dataset()->edit() is still
    // running.
    entering_ = true;
    try {
        dataset()->edit();
    } catch (const std::exception& error) {
        // Lowered before the message is shown, so that notifications arriving while the box is
        // open reload the control again.
        entering_ = false;
        reportDataError(error);
        return false;
    }
    entering_ = false;
    // The state is asked again, since a call that returns without an error need not have reached
    // edit or insert.
    return editing();
}

void FieldDataLink::updateRecord()
{
    if (!modified_ || !field() || !onWrite) return;
    writing_ = true;
    try {
        onWrite();
    } catch (...) {
        // Only writing_ is undone: modified_ stays true, so the refused value still counts as
        // unwritten and the next updateRecord() tries it again.
        writing_ = false;
        throw;
    }
    writing_ = false;
    modified_ = false;
}

void FieldDataLink::reset()
{
    modified_ = false;
    if (onRead) onRead();
}

void FieldDataLink::dataSetChanged(db::DataSource&)
{
    // Only the reload is held back during edit(); the look is refreshed regardless, since the
    // state may just have changed.
    if (!entering_) reset();
    if (onActive) onActive();
}

void FieldDataLink::recordChanged(db::DataSource&, db::Field* changed)
{
    if (entering_ || writing_) return;
    // A null field names no particular one, so the control reloads; a change to another field
    // leaves it and its unwritten value alone.
    if (!changed || changed == field()) reset();
}

void FieldDataLink::scrolled(db::DataSource&)
{
    if (!entering_) reset();
}

void FieldDataLink::stateChanged(db::DataSource&)
{
    if (onActive) onActive();
}

void FieldDataLink::updateData(db::DataSource&)
{
    updateRecord();
}

void FieldDataLink::dataSourceDestroyed(db::DataSource&)
{
    // Cleared first, so that reset() finds no field and the destructor does not call a source that
    // is gone.
    source_ = nullptr;
    reset();
    if (onActive) onActive();
}

} // namespace widgets
