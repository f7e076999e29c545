// Bound edits. Two ways lead into the edit state: a key that would change the
// value asks for it before the control takes the key (refused keys are dropped),
// and any other change (a paste, a pick in a list, the calendar) asks for it
// afterwards and puts the field's value back when refused. While the control's
// own request runs, the notifications it causes (an insert on an empty dataset
// resets every control) leave that control alone, so the user's first key stays.
#include "platform/widgets/DBControls.h"

#include "platform/db/Field.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Keys.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace widgets {

void reportDataError(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    const QString text = dbError ? dbError->message() : QString::fromUtf8(error.what());
    Dialogs::messageBox(QStringLiteral("Błąd"), text, MessageIcon::Error, MessageButtons::Ok);
}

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

// ---- FieldDataLink ----------------------------------------------------------------------

FieldDataLink::~FieldDataLink()
{
    if (source_) source_->removeLink(this);
}

void FieldDataLink::setDataSource(db::DataSource* source)
{
    if (source == source_) return;
    if (source_) source_->removeLink(this);
    source_ = source;
    if (source_) source_->addLink(this);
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
    entering_ = true;
    try {
        dataset()->edit();
    } catch (const std::exception& error) {
        entering_ = false;
        reportDataError(error);
        return false;
    }
    entering_ = false;
    return editing();
}

void FieldDataLink::updateRecord()
{
    if (!modified_ || !field() || !onWrite) return;
    writing_ = true;
    try {
        onWrite();
    } catch (...) {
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
    if (!entering_) reset();
    if (onActive) onActive();
}

void FieldDataLink::recordChanged(db::DataSource&, db::Field* changed)
{
    if (entering_ || writing_) return;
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
    source_ = nullptr;
    reset();
    if (onActive) onActive();
}

// ---- DBEdit --------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : BoundControl(parent)
{
    link_.onRead = [this] { read(); };
    link_.onWrite = [this] { link_.field()->setAsString(text()); };
    link_.onActive = [this] { QLineEdit::setReadOnly(!link_.canModify()); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (loading_) return;
        if (!link_.editing() && !link_.edit()) {
            read();
            return;
        }
        link_.setModified(true);
    });
    QLineEdit::setReadOnly(true);
}

void DBEdit::read()
{
    loading_ = true;
    const db::Field* f = field();
    // The edit text while the user is in the control, the display text otherwise.
    setText(!f ? QString() : hasFocus() && link_.canModify() ? f->editText() : f->displayText());
    setMaxLength(f && f->type() == db::FieldType::String && f->size() > 0 ? f->size() : 32767);
    loading_ = false;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEsc(*event) && link_.modified()) {
        link_.reset();
        selectAll();
        return;
    }
    if (changesText(*event) && !link_.edit()) return;
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!link_.modified()) read();
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    writeOnExit(this, link_, *event);
    if (leavesControl(*event) && !link_.modified()) read();
}

// ---- DBCheck -------------------------------------------------------------------------------

DBCheck::DBCheck(QWidget* parent) : BoundControl(parent)
{
    link_.onRead = [this] { read(); };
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

void DBCheck::nextCheckState()
{
    if (!link_.edit()) return;
    QCheckBox::nextCheckState();
    link_.setModified(true);
}

void DBCheck::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    writeOnExit(this, link_, *event);
}

// ---- DBCombo -------------------------------------------------------------------------------

DBCombo::DBCombo(QWidget* parent) : BoundControl(parent)
{
    link_.onRead = [this] { read(); };
    link_.onWrite = [this] { link_.field()->setAsString(currentText()); };
    connect(this, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { changed(); });
}

void DBCombo::read()
{
    loading_ = true;
    const db::Field* f = field();
    const QString text = f ? f->asString() : QString();
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (isEditable()) setEditText(text);
    loading_ = false;
}

void DBCombo::changed()
{
    if (loading_) return;
    if (!link_.editing() && !link_.edit()) {
        read();
        return;
    }
    link_.setModified(true);
}

void DBCombo::keyPressEvent(QKeyEvent* event)
{
    if (isEsc(*event) && link_.modified()) {
        link_.reset();
        return;
    }
    if (picksItem(*event, isEditable()) && !link_.edit()) return;
    QComboBox::keyPressEvent(event);
}

void DBCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    writeOnExit(this, link_, *event);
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
    link_.onRead = [this] { read(); };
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
    loading_ = true;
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
    loading_ = false;
    read();
}

void DBLookupCombo::read()
{
    loading_ = true;
    const db::Field* f = field();
    int found = -1;
    if (f && !f->isNull()) {
        const QVariant value = f->value();
        for (int i = 0; i < count() && found < 0; ++i)
            if (db::Dataset::compareStored(itemData(i), value) == 0) found = i;
    }
    setCurrentIndex(found);
    loading_ = false;
}

void DBLookupCombo::changed()
{
    if (loading_) return;
    if (!link_.editing() && !link_.edit()) {
        read();
        return;
    }
    link_.setModified(true);
}

void DBLookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (isEsc(*event) && link_.modified()) {
        link_.reset();
        return;
    }
    if (picksItem(*event, false) && !link_.edit()) return;
    QComboBox::keyPressEvent(event);
}

void DBLookupCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    writeOnExit(this, link_, *event);
}

// ---- DBDateEdit ----------------------------------------------------------------------------

QDate DBDateEdit::nullDate()
{
    return QDate(1899, 12, 30); // day 0 of the program's day numbers
}

DBDateEdit::DBDateEdit(QWidget* parent) : BoundControl(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setMinimumDate(nullDate());
    setSpecialValueText(QStringLiteral(" "));
    setDate(nullDate());
    link_.onRead = [this] { read(); };
    link_.onWrite = [this] {
        db::Field* f = link_.field();
        if (isNull())
            f->clear();
        else
            f->setAsDate(date());
    };
    link_.onActive = [this] { QDateEdit::setReadOnly(!link_.canModify()); };
    connect(this, &QDateEdit::dateChanged, this, [this] { changed(); });
    QDateEdit::setReadOnly(true);
}

void DBDateEdit::read()
{
    loading_ = true;
    const db::Field* f = field();
    setDate(!f || f->isNull() ? nullDate() : f->asDate());
    loading_ = false;
}

void DBDateEdit::changed()
{
    if (loading_) return;
    if (!link_.editing() && !link_.edit()) {
        read();
        return;
    }
    link_.setModified(true);
}

void DBDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEsc(*event) && link_.modified()) {
        link_.reset();
        return;
    }
    if (picksItem(*event, true) && !link_.edit()) return;
    QDateEdit::keyPressEvent(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent* event)
{
    QDateEdit::focusOutEvent(event);
    writeOnExit(this, link_, *event);
}

// ---- DBMemo --------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : BoundControl(parent)
{
    link_.onRead = [this] { read(); };
    link_.onWrite = [this] { link_.field()->setAsString(toPlainText()); };
    link_.onActive = [this] { QPlainTextEdit::setReadOnly(!link_.canModify()); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        if (!link_.editing() && !link_.edit()) {
            read();
            return;
        }
        link_.setModified(true);
    });
    QPlainTextEdit::setReadOnly(true);
}

void DBMemo::read()
{
    loading_ = true;
    const db::Field* f = field();
    setPlainText(f ? f->asString() : QString());
    loading_ = false;
}

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    if (isEsc(*event) && link_.modified()) {
        link_.reset();
        return;
    }
    if (changesText(*event, true) && !link_.edit()) return;
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    writeOnExit(this, link_, *event);
}

} // namespace widgets
