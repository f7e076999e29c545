// Edits bound to one field of a data source's dataset: a line edit, a check box, a
// combo box of texts, a lookup combo that stores the key of a row of another
// dataset, a date edit and a memo. Each shows the field of the current record
// (again after every move or change of the record), starts the dataset's edit
// state when the user types or picks something (a key that would change the value
// is refused when the dataset cannot edit), and writes its value into the field
// when the focus leaves it and before the dataset posts. A control whose dataset
// or field cannot be modified refuses every change; Esc takes back a change not
// yet written.
#pragma once

#include "platform/widgets/DateEdit.h"
#include "platform/widgets/FieldDataLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

class QFocusEvent;
class QKeyEvent;

namespace widgets {

// What every bound control shares, over its link: the data source and field
// accessors; loading the field without taking it for the user's change; a key
// that would change the value asks for the edit state first and is dropped when
// refused; any other change (a paste, a pick in a list, the calendar) asks
// afterwards and puts the field's value back when refused; Esc takes back a change
// not yet written; leaving the control writes it; and a control whose Qt class has
// a read-only state shows whether the field can take a value. A control adds what
// is its own: how it shows and writes the value and which keys change it.
// Defined for the Qt classes of the controls below, in DBControls.cpp.
template <typename QtBase> class BoundControl : public QtBase
{
public:
    explicit BoundControl(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }
    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    FieldDataLink& dataLink() { return link_; }

protected:
    // The field's value into the control (no field: the control's blank).
    virtual void read() = 0;
    // Whether the key would change the value; none by default.
    virtual bool changesValue(const QKeyEvent& event) const;
    // Esc on a change not yet written: the field's value again.
    virtual void takeBack();
    // read(), with the change notifications it causes not taken for the user's.
    void load();
    // For the control's change signals.
    void changed();

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    FieldDataLink link_;
    bool loading_ = false;
};

extern template class BoundControl<QLineEdit>;
extern template class BoundControl<QCheckBox>;
extern template class BoundControl<QComboBox>;
extern template class BoundControl<DateEdit>;
extern template class BoundControl<QPlainTextEdit>;

class DBEdit : public BoundControl<QLineEdit>
{
public:
    explicit DBEdit(QWidget* parent = nullptr);

protected:
    void read() override;
    bool changesValue(const QKeyEvent& event) const override;
    void takeBack() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static constexpr int kNoLimit = 32767; // QLineEdit's own default
    int ownLimit_ = kNoLimit;              // the window's limit, when it set one
    int appliedLimit_ = kNoLimit;          // the limit read() set last
};

// A logical field, or a text field holding valueChecked / valueUnchecked.
class DBCheck : public BoundControl<QCheckBox>
{
public:
    explicit DBCheck(QWidget* parent = nullptr);

    // For text fields ("True" and "False" unless set).
    void setValueChecked(const QString& value);
    const QString& valueChecked() const { return valueChecked_; }
    void setValueUnchecked(const QString& value);
    const QString& valueUnchecked() const { return valueUnchecked_; }

protected:
    void read() override;
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};

// The field holds the text chosen (or typed, in an editable combo).
class DBCombo : public BoundControl<QComboBox>
{
public:
    explicit DBCombo(QWidget* parent = nullptr);

protected:
    void read() override;
    bool changesValue(const QKeyEvent& event) const override;
};

// The field holds the key of a row of the list source's dataset; the combo shows
// that row's list field. The list follows its dataset.
class DBLookupCombo : public BoundControl<QComboBox>
{
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    ~DBLookupCombo() override;

    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const;
    void setKeyField(const QString& name);
    const QString& keyField() const { return keyField_; }
    void setListField(const QString& name);
    const QString& listField() const { return listField_; }

protected:
    void read() override;
    bool changesValue(const QKeyEvent& event) const override;

private:
    class ListLink;
    void loadList();
    std::unique_ptr<ListLink> list_;
    QString keyField_;
    QString listField_;
};

// A blank date edit stands for a null field.
class DBDateEdit : public BoundControl<DateEdit>
{
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

protected:
    void read() override;
    bool changesValue(const QKeyEvent& event) const override;
};

class DBMemo : public BoundControl<QPlainTextEdit>
{
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void read() override;
    bool changesValue(const QKeyEvent& event) const override;
};

} // namespace widgets
