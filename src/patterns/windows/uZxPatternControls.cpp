// The field controls of the pattern windows.
#include "patterns/windows/uZxPatternControls.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QMenu>
#include <memory>

// Ties a combo box, a line edit and a check box to one dataset field each. User input goes from
// the widget into the field and then to onUserChange, while load() brings the field's value back
// without that callback. The binding keeps a raw dataset pointer and a field name and looks the
// field up at each use, so it has to be unbound before the dataset goes away. The symbol button
// works through its edit.
void TZxFieldBinding::bind(db::Dataset* dataset, const QString& fieldName)
{
    dataset_ = dataset;
    fieldName_ = fieldName;
}

db::Field* TZxFieldBinding::field() const
{
    // Null while unbound, closed or without such a field; the controls test for it and then store
    // nothing.
    return dataset_ && dataset_->isActive() ? dataset_->findField(fieldName_) : nullptr;
}

// ---- TZxFieldChoice ----------------------------------------------------------------------------

TZxFieldChoice::TZxFieldChoice(QWidget* parent, const QString& name) : QComboBox(parent)
{
    setObjectName(name);
    setMaxVisibleItems(60); // every row at once
    // QComboBox emits activated for a user's pick but not for setCurrentIndex, so load() and
    // choose() do not come here.
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        if (db::Field* f = field(); f && index >= 0 && index < choices_.size()) {
            f->setValue(choices_.at(index).value);
            if (onUserChange) onUserChange();
        }
    });
}

void TZxFieldChoice::setChoices(const TZxChoices& choices)
{
    choices_ = choices;
    const QSignalBlocker block(this);
    clear();
    for (const TZxChoice& c : choices_)
        addItem(c.text, c.value);
    // The first item added to an empty combo box becomes current by itself, so the index must be
    // set again from the field.
    load();
}

void TZxFieldChoice::load()
{
    const QSignalBlocker block(this);
    db::Field* f = field();
    int index = -1;
    if (f && !f->isNull()) {
        const QString value = f->asString();
        // Values are compared as text, so a numeric 52 matches a choice holding "52". With
        // duplicates the last match is shown.
        for (int i = 0; i < choices_.size(); ++i)
            if (choices_.at(i).value.toString() == value) index = i;
    }
    setCurrentIndex(index);
}

QVariant TZxFieldChoice::shownValue() const
{
    const int index = currentIndex();
    return index >= 0 && index < choices_.size() ? choices_.at(index).value : QVariant();
}

bool TZxFieldChoice::choose(const QVariant& value)
{
    for (int i = 0; i < choices_.size(); ++i) {
        if (choices_.at(i).value.toString() != value.toString()) continue;
        // Writes the choice's own value, not the argument, so the field gets the type kept in the
        // list.
        if (db::Field* f = field()) f->setValue(choices_.at(i).value);
        const QSignalBlocker block(this);
        setCurrentIndex(i);
        return true;
    }
    return false;
}

// ---- TZxFieldEdit ------------------------------------------------------------------------------

TZxFieldEdit::TZxFieldEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
    // textEdited is not emitted by setText, so load() and store() cannot loop back here.
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (db::Field* f = field()) f->setAsString(text);
        if (onUserChange) onUserChange();
    });
}

void TZxFieldEdit::load()
{
    db::Field* f = field();
    const QString text = f ? f->asString() : QString();
    // setText moves the caret to the end, so equal text is left alone.
    if (text != this->text()) setText(text);
}

void TZxFieldEdit::store(const QString& text)
{
    if (db::Field* f = field()) f->setAsString(text);
    setText(text);
}

// ---- TZxFieldCheck -----------------------------------------------------------------------------

TZxFieldCheck::TZxFieldCheck(QWidget* parent, const QString& name, const QString& caption)
    : QCheckBox(caption, parent)
{
    setObjectName(name);
    QObject::connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (db::Field* f = field()) f->setAsBool(checked);
        if (onUserChange) onUserChange();
    });
}

void TZxFieldCheck::load()
{
    const QSignalBlocker block(this);
    db::Field* f = field();
    // A null field shows as unchecked.
    setChecked(f && !f->isNull() && f->asBool());
}

// ---- TZxSymbolButton ---------------------------------------------------------------------------

TZxSymbolButton::TZxSymbolButton(QWidget* parent, const QString& name, TZxFieldEdit* edit)
    : QToolButton(parent), edit_(edit)
{
    setObjectName(name);
    setText(QStringLiteral("…"));
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
}

void TZxSymbolButton::setSymbols(const TZxChoices& symbols)
{
    symbols_ = symbols;
    menu()->clear();
    for (const TZxChoice& s : symbols_) {
        const QString symbol = s.value.toString();
        // QMenu sets the part after the tab in a column of its own.
        QAction* action = menu()->addAction(symbol + QStringLiteral("\t") + s.text);
        QObject::connect(action, &QAction::triggered, this, [this, symbol] { insert(symbol); });
    }
}

void TZxSymbolButton::insert(const QString& symbol)
{
    int caret = edit_->cursorPosition();
    const QString text = InsertSymbol(edit_->text(), caret, symbol);
    edit_->store(text);
    // store() has moved the caret to the end, so it is put back at the position held after
    // InsertSymbol.
    edit_->setCursorPosition(caret);
    if (edit_->onUserChange) edit_->onUserChange();
}

void ShowFieldChoices(db::Field& field, const TZxChoices& choices)
{
    // Shared, because the handler outlives this call and its copies can then use one map.
    auto texts = std::make_shared<QHash<QString, QString>>();
    for (const TZxChoice& c : choices)
        texts->insert(c.value.toString(), c.text);
    field.onGetText = [texts](const db::Field& f, QString& text, bool) {
        if (f.isNull()) return;
        const QString value = f.asString();
        // A value without a choice is shown as it is.
        text = texts->value(value, value);
    };
}
