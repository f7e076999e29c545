// The calculator edit bound to a numeric field of a dataset: a change of record
// or of the field loads the field into Value; an evaluation marks the edit
// modified; leaving the edit, and posting the record, write Value into the field
// (putting the record into edit mode when needed), so a field left without a
// change still receives Value. A result the field cannot hold is refused as an
// arithmetic fault, and the field keeps its value.
#pragma once

#include "ui/CustomParserEdit.h"

#include <memory>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace widgets {
class FieldDataLink;
}

class TCustomDBParserEdit : public TCustomParserEdit
{
public:
    explicit TCustomDBParserEdit(QWidget* parent = nullptr);
    ~TCustomDBParserEdit() override;

    QString dataField() const;
    void setDataField(const QString& name);
    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);
    // The bound field of the open dataset, nullptr when there is none.
    db::Field* field() const;

    // The inherited evaluation, then the edit counts as modified (also when the text
    // did not calculate).
    void Evaluate() override;

protected:
    // For a field of whole numbers, a value that rounds outside its range in place
    // of the amount limit.
    void checkValue(long double value) const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void loadField();
    void writeField();

    std::unique_ptr<widgets::FieldDataLink> link_;
    bool loading_ = false; // the field coming in is no change of the user's
};

// What the windows place; it adds nothing to the bound edit.
using TDBParserEdit = TCustomDBParserEdit;
