// Bound edits. Two ways lead into the edit state: a key that would change the
// value asks for it before the control takes the key (refused keys are dropped),
// and any other change (a paste, a pick in a list, the calendar) asks for it
// afterwards and puts the field's value back when refused.
#include "platform/widgets/DBControls.h"

#include "platform/db/Field.h"
#include "platform/widgets/Keys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace widgets {

namespace {

// Keys that change a text: characters, Backspace, Ctrl+V, Ctrl+X, Delete, Shift+Insert.
bool changesText(const QKeyEvent& event, bool enterToo = false)
{
    const char16_t c = keyChar(event);
    if (c >= 32 || c == 8 || c == 22 || c == 24 || (enterToo && c == 13)) return true;
    return event.key() == Qt::Key_Delete ||
           (event.key() == Qt::Key_Insert && event.modifiers() & Qt::ShiftModifier);
}

// Keys that pick another item of a combo whose list is closed.
bool picksItem(const QKeyEvent& event, bool editable)
{
    if (event.modifiers() & Qt::AltModifier) return false;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return !editable;
    default:
        return changesText(event);
    }
}

bool isEsc(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Escape && !(event.modifiers() & ~Qt::KeypadModifier);
}

// Leaving for a drop-down of the control or another window is not leaving the control.
bool leavesControl(const QFocusEvent& event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

// Writes the control's value when the focus leaves it; a value the field refuses
// is shown and the control takes the focus back.
void writeOnExit(QWidget* control, FieldDataLink& link, const QFocusEvent& event)
{
    if (!leavesControl(event) || !link.modified()) return;
    try {
        link.updateRecord();
    } catch (const std::exception& error) {
        reportDataError(error);
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    link.reset();
}

} // namespace

// ---- BoundControl --------------------------------------------------------------------------

template <typename QtBase> BoundControl<QtBase>::BoundControl(QWidget* parent) : QtBase(parent)
{
    link_.onRead = [this] { load(); };
    if constexpr (requires(QtBase & base) { base.setReadOnly(true); }) {
        link_.onActive = [this] { QtBase::setReadOnly(!link_.canModify()); };
        QtBase::setReadOnly(true);
    }
}

template <typename QtBase> bool BoundControl<QtBase>::changesValue(const QKeyEvent&) const
{
    return false;
}

template <typename QtBase> void BoundControl<QtBase>::takeBack()
{
    link_.reset();
}

template <typename QtBase> void BoundControl<QtBase>::load()
{
    const QScopedValueRollback<bool> loading(loading_, true);
    read();
}

template <typename QtBase> void BoundControl<QtBase>::changed()
{
    if (loading_) return;
    if (!link_.editing() && !link_.edit()) {
        load();
        return;
    }
    link_.setModified(true);
}

template <typename QtBase> void BoundControl<QtBase>::keyPressEvent(QKeyEvent* event)
{
    if (isEsc(*event) && link_.modified()) {
        takeBack();
        return;
    }
    if (changesValue(*event) && !link_.edit()) return;
    QtBase::keyPressEvent(event);
}

template <typename QtBase> void BoundControl<QtBase>::focusOutEvent(QFocusEvent* event)
{
    QtBase::focusOutEvent(event);
    writeOnExit(this, link_, *event);
}

template class BoundControl<QLineEdit>;
template class BoundControl<QCheckBox>;
template class BoundControl<QComboBox>;
template class BoundControl<DateEdit>;
template class BoundControl<QPlainTextEdit>;

// ---- DBEdit --------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : BoundControl(parent)
{
    link_.onWrite = [this] { link_.field()->setAsString(text()); };
    connect(this, &QLineEdit::textEdited, this, [this] { changed(); });
}

void DBEdit::read()
{
    const db::Field* f = field();
    // The edit text while the user is in the control, the display text otherwise.
    setText(!f ? QString() : hasFocus() && link_.canModify() ? f->editText() : f->displayText());
    // A value shown outside editing starts at its beginning, not scrolled to its end.
    if (!hasFocus()) setCursorPosition(0);
    // A limit the window set itself (anything but what this routine set last)
    // stays; the field's size only narrows it.
    if (maxLength() != appliedLimit_) ownLimit_ = maxLength();
    int limit = ownLimit_;
    if (f && f->type() == db::FieldType::String && f->size() > 0) limit = std::min(limit, f->size());
    setMaxLength(limit);
    appliedLimit_ = maxLength();
}

bool DBEdit::changesValue(const QKeyEvent& event) const
{
    return changesText(event);
}

void DBEdit::takeBack()
{
    link_.reset();
    selectAll();
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!link_.modified()) load();
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    BoundControl::focusOutEvent(event);
    if (leavesControl(*event) && !link_.modified()) load();
}

// ---- DBCheck -------------------------------------------------------------------------------

DBCheck::DBCheck(QWidget* parent) : BoundControl(parent)
{
    link_.onWrite = [this] {
        db::Field* f = link_.field();
        if (db::isStringType(f->type()))
            f->setAsString(isChecked() ? valueChecked_ : valueUnchecked_);
        else
            f->setAsBool(isChecked());
    };
}

void DBCheck::setValueChecked(const QString& value)
{
    valueChecked_ = value;
    link_.reset();
}

void DBCheck::setValueUnchecked(const QString& value)
{
    valueUnchecked_ = value;
    link_.reset();
}

void DBCheck::read()
{
    const db::Field* f = field();
    bool checked = false;
    if (f && !f->isNull())
        checked = db::isStringType(f->type()) ? f->asString().compare(valueChecked_, Qt::CaseInsensitive) == 0
                                              : f->asBool();
    setChecked(checked);
}

// Each toggle asks for the edit state itself, however it comes.
void DBCheck::nextCheckState()
{
    if (!link_.edit()) return;
    QCheckBox::nextCheckState();
    link_.setModified(true);
}

// A check box has no typed change to take back: Esc stays the window's.
void DBCheck::keyPressEvent(QKeyEvent* event)
{
    QCheckBox::keyPressEvent(event);
}

// ---- DBCombo -------------------------------------------------------------------------------

DBCombo::DBCombo(QWidget* parent) : BoundControl(parent)
{
    link_.onWrite = [this] { link_.field()->setAsString(currentText()); };
    connect(this, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { changed(); });
}

void DBCombo::read()
{
    const db::Field* f = field();
    const QString text = f ? f->asString() : QString();
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (isEditable()) setEditText(text);
}

bool DBCombo::changesValue(const QKeyEvent& event) const
{
    return picksItem(event, isEditable());
}

// ---- DBLookupCombo -------------------------------------------------------------------------

class DBLookupCombo::ListLink : public db::DataLink
{
public:
    explicit ListLink(DBLookupCombo* combo) : combo_(combo) {}
    ~ListLink() override
    {
        if (source_) source_->removeLink(this);
    }
    void setSource(db::DataSource* source)
    {
        if (source_) source_->removeLink(this);
        source_ = source;
        if (source_) source_->addLink(this);
    }
    db::DataSource* source() const { return source_; }

    void dataSetChanged(db::DataSource&) override { combo_->loadList(); }
    void dataSourceDestroyed(db::DataSource&) override
    {
        source_ = nullptr;
        combo_->loadList();
    }

private:
    DBLookupCombo* combo_;
    db::DataSource* source_ = nullptr;
};

DBLookupCombo::DBLookupCombo(QWidget* parent) : BoundControl(parent), list_(std::make_unique<ListLink>(this))
{
    link_.onWrite = [this] {
        db::Field* f = link_.field();
        if (currentIndex() < 0)
            f->clear();
        else
            f->setValue(itemData(currentIndex()));
    };
    connect(this, &QComboBox::currentIndexChanged, this, [this] { changed(); });
}

DBLookupCombo::~DBLookupCombo() = default;

void DBLookupCombo::setListSource(db::DataSource* source)
{
    list_->setSource(source);
    loadList();
}

db::DataSource* DBLookupCombo::listSource() const
{
    return list_->source();
}

void DBLookupCombo::setKeyField(const QString& name)
{
    keyField_ = name;
    loadList();
}

void DBLookupCombo::setListField(const QString& name)
{
    listField_ = name;
    loadList();
}

void DBLookupCombo::loadList()
{
    {
        const QScopedValueRollback<bool> loading(loading_, true);
        clear();
        db::Dataset* ds = list_->source() ? list_->source()->dataSet() : nullptr;
        const db::Field* key = ds && ds->isActive() ? ds->findField(keyField_) : nullptr;
        // Of several list fields ("NAZWA;MIASTO") the first is the one shown.
        const db::Field* shown =
            ds && ds->isActive() ? ds->findField(listField_.section(QLatin1Char(';'), 0, 0)) : nullptr;
        if (key && shown) {
            for (int row = 0; row < ds->visibleRowCount(); ++row)
                addItem(ds->displayTextAt(row, shown->index()), ds->valueAt(row, key->index()));
        }
    }
    load();
}

void DBLookupCombo::read()
{
    const db::Field* f = field();
    int found = -1;
    if (f && !f->isNull()) {
        const QVariant value = f->value();
        for (int i = 0; i < count() && found < 0; ++i)
            if (db::Dataset::compareStored(itemData(i), value) == 0) found = i;
    }
    setCurrentIndex(found);
}

bool DBLookupCombo::changesValue(const QKeyEvent& event) const
{
    return picksItem(event, false);
}

// ---- DBDateEdit ----------------------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent) : BoundControl(parent)
{
    setNullable(true);
    link_.onWrite = [this] {
        db::Field* f = link_.field();
        if (isNull())
            f->clear();
        else
            f->setAsDate(date());
    };
    connect(this, &QDateTimeEdit::dateChanged, this, [this] { changed(); });
}

void DBDateEdit::read()
{
    const db::Field* f = field();
    setDate(!f || f->isNull() ? nullDate() : f->asDate());
}

bool DBDateEdit::changesValue(const QKeyEvent& event) const
{
    return picksItem(event, true);
}

// ---- DBMemo --------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : BoundControl(parent)
{
    link_.onWrite = [this] { link_.field()->setAsString(toPlainText()); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { changed(); });
}

void DBMemo::read()
{
    const db::Field* f = field();
    setPlainText(f ? f->asString() : QString());
}

bool DBMemo::changesValue(const QKeyEvent& event) const
{
    return changesText(event, true);
}

} // namespace widgets
