// The link of one bound control to one field of a data source's dataset: it finds
// the field on the open dataset, tells the control when to show the field again
// (every move or change of the record) and when its look may change (the dataset,
// its state or the field changed), puts the dataset into edit state on the
// control's request and writes the control's value into the field, on the
// control's request and before the dataset posts. A header without widgets: the
// bound controls, the calculator edit bound to a field and the grids share it.
#pragma once

#include "platform/db/DataSource.h"

#include <QString>
#include <exception>
#include <functional>

namespace widgets {

// Shows a failed action of a dataset (a refused edit, a value that does not
// convert) to the user through the dialog service.
void reportDataError(const std::exception& error);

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

} // namespace widgets
