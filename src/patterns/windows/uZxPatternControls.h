// The controls of the pattern windows. Each reads and writes one field of the
// row being edited directly (the row is in edit or insert state while its window
// is shown), so that the rules of a window can change a field and show it again
// at once with load(). A choice list keeps its choices apart from the field: a
// value that is not among them leaves the list showing nothing.
#pragma once

#include "patterns/windows/uZxPatternRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <functional>

namespace db {
class Dataset;
class Field;
} // namespace db

// What the three controls share: the dataset and field they are bound to.
class TZxFieldBinding
{
public:
    virtual ~TZxFieldBinding() = default;
    // The field's value into the control.
    virtual void load() = 0;
    void bind(db::Dataset* dataset, const QString& fieldName);
    db::Field* field() const;
    db::Dataset* dataset() const { return dataset_; }

    // Run after the user changed the value (never after load()).
    std::function<void()> onUserChange;

private:
    db::Dataset* dataset_ = nullptr;
    QString fieldName_;
};

class TZxFieldChoice : public QComboBox, public TZxFieldBinding
{
public:
    TZxFieldChoice(QWidget* parent, const QString& name);

    // The list anew; the field's value is shown again.
    void setChoices(const TZxChoices& choices);
    const TZxChoices& choices() const { return choices_; }
    void load() override;
    bool showsNothing() const { return currentIndex() < 0; }
    // The value of the entry shown; invalid when none.
    QVariant shownValue() const;
    // Shows the entry of the value and writes it into the field (as a user's pick,
    // without onUserChange); false when the value is not offered.
    bool choose(const QVariant& value);

private:
    TZxChoices choices_;
};

class TZxFieldEdit : public QLineEdit, public TZxFieldBinding
{
public:
    TZxFieldEdit(QWidget* parent, const QString& name);
    void load() override;
    // Text into the field and the edit.
    void store(const QString& text);
};

class TZxFieldCheck : public QCheckBox, public TZxFieldBinding
{
public:
    TZxFieldCheck(QWidget* parent, const QString& name, const QString& caption);
    void load() override;
};

// A button beside an edit offering symbols to put in at the caret.
class TZxSymbolButton : public QToolButton
{
public:
    TZxSymbolButton(QWidget* parent, const QString& name, TZxFieldEdit* edit);
    void setSymbols(const TZxChoices& symbols);
    const TZxChoices& symbols() const { return symbols_; }
    // Puts the symbol in at the edit's caret (what choosing it from the list does).
    void insert(const QString& symbol);

private:
    TZxFieldEdit* edit_;
    TZxChoices symbols_;
};

// The field's grid text taken from the choices (the value itself when not among them).
void ShowFieldChoices(db::Field& field, const TZxChoices& choices);
