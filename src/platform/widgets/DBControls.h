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

#include "platform/db/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

namespace widgets {

// Shows a failed action of a dataset (a refused edit, a value that does not
// convert) to the user through the dialog service.
void reportDataError(const std::exception& error);

// The link of one bound control to its field; the controls below hold one.
class FieldDataLink : public db::DataLink
{
public:
    FieldDataLink() = default;
    ~FieldDataLink() override;
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }
    // The field on the open dataset; nullptr while closed or missing.
    db::Field* field() const;
    // The source's dataset while it is open.
    db::Dataset* dataset() const;

    // The control's own read-only switch.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    // The dataset and the field can take a value from this control.
    bool canModify() const;
    bool editing() const;
    // Puts the dataset into edit state (insert on an empty one); false, with the
    // error shown, when that is refused.
    bool edit();

    // The control holds a value the field has not received yet.
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    // Writes a modified value into the field; errors (a value that does not
    // convert) go to the caller.
    void updateRecord();
    // Loads the field into the control (and forgets a change not written).
    void reset();

    std::function<void()> onRead;   // field → control
    std::function<void()> onWrite;  // control → field
    std::function<void()> onActive; // the dataset, its state or the field changed: update the look

private:
    void dataSetChanged(db::DataSource&) override;
    void recordChanged(db::DataSource&, db::Field* field) override;
    void scrolled(db::DataSource&) override;
    void stateChanged(db::DataSource&) override;
    void updateData(db::DataSource&) override;
    void dataSourceDestroyed(db::DataSource&) override;

    db::DataSource* source_ = nullptr;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool entering_ = false; // inside edit(): the control keeps what the user is typing
    bool writing_ = false;
};

// The data source and field accessors every bound control offers, over its link.
template <typename QtBase> class BoundControl : public QtBase
{
public:
    using QtBase::QtBase;

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    const QString& dataField() const { return link_.fieldName(); }
    db::Field* field() const { return link_.field(); }
    void setReadOnly(bool readOnly) { link_.setReadOnly(readOnly); }
    FieldDataLink& dataLink() { return link_; }

protected:
    FieldDataLink link_;
};

class DBEdit : public BoundControl<QLineEdit>
{
public:
    explicit DBEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void read();
    bool loading_ = false;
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
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void read();
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};

// The field holds the text chosen (or typed, in an editable combo).
class DBCombo : public BoundControl<QComboBox>
{
public:
    explicit DBCombo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void read();
    void changed();
    bool loading_ = false;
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
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class ListLink;
    void loadList();
    void read();
    void changed();
    std::unique_ptr<ListLink> list_;
    QString keyField_;
    QString listField_;
    bool loading_ = false;
};

// A blank date edit stands for a null field.
class DBDateEdit : public BoundControl<QDateEdit>
{
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    // The date shown blank (the edit's minimum).
    static QDate nullDate();
    bool isNull() const { return date() == nullDate(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void read();
    void changed();
    bool loading_ = false;
};

class DBMemo : public BoundControl<QPlainTextEdit>
{
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void read();
    bool loading_ = false;
};

} // namespace widgets
