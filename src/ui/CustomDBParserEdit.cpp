// TCustomDBParserEdit: the field link and the two directions of the binding.
#include "ui/CustomDBParserEdit.h"

#include "platform/db/DataSource.h"
#include "ui/MessageBoxes.h"

#include <QFocusEvent>

#include <cmath>
#include <cstdint>

class TCustomDBParserEdit::Link : public db::DataLink
{
public:
    explicit Link(TCustomDBParserEdit& edit) : edit_(edit) {}

    void dataSetChanged(db::DataSource&) override { edit_.dataChange(); }
    void scrolled(db::DataSource&) override { edit_.dataChange(); }
    void recordChanged(db::DataSource&, db::Field* field) override
    {
        if (!field || field == edit_.field()) edit_.dataChange();
    }
    void updateData(db::DataSource&) override { edit_.updateRecord(); }
    void dataSourceDestroyed(db::DataSource&) override
    {
        edit_.dataSource_ = nullptr;
        edit_.dataChange();
    }

private:
    TCustomDBParserEdit& edit_;
};

TCustomDBParserEdit::TCustomDBParserEdit(QWidget* parent)
    : TCustomParserEdit(parent), link_(std::make_unique<Link>(*this))
{
}

TCustomDBParserEdit::~TCustomDBParserEdit()
{
    if (dataSource_) dataSource_->removeLink(link_.get());
}

void TCustomDBParserEdit::setDataField(const QString& name)
{
    dataField_ = name;
    dataChange();
}

void TCustomDBParserEdit::setDataSource(db::DataSource* source)
{
    if (source == dataSource_) return;
    if (dataSource_) dataSource_->removeLink(link_.get());
    dataSource_ = source;
    if (dataSource_) dataSource_->addLink(link_.get());
    dataChange();
}

db::Field* TCustomDBParserEdit::field() const
{
    db::Dataset* ds = dataSource_ ? dataSource_->dataSet() : nullptr;
    if (!ds || !ds->isActive() || dataField_.isEmpty()) return nullptr;
    return ds->findField(dataField_);
}

void TCustomDBParserEdit::Evaluate()
{
    try {
        TCustomParserEdit::Evaluate();
    } catch (...) {
        modified_ = true;
        throw;
    }
    modified_ = true;
}

void TCustomDBParserEdit::checkValue(long double value) const
{
    TCustomParserEdit::checkValue(value);
    const db::Field* f = field();
    if (!f) return;
    // The field takes the double and rounds it to the nearest whole number, halves
    // away from zero; the upper bounds are exclusive, as 2^63 has no 64-bit value.
    double low = 0;
    double high = 0;
    switch (f->type()) {
    case db::FieldType::SmallInt:
        low = INT16_MIN;
        high = INT16_MAX + 1.0;
        break;
    case db::FieldType::Integer:
        low = INT32_MIN;
        high = INT32_MAX + 1.0;
        break;
    case db::FieldType::LargeInt:
        low = -0x1p63;
        high = 0x1p63;
        break;
    default:
        return;
    }
    const double whole = std::round(double(value));
    if (whole < low || whole >= high) RaiseMathOverflow();
}

// The record or the field changed: Value follows the field, and nothing typed is pending.
void TCustomDBParserEdit::dataChange()
{
    if (writing_) return;
    const db::Field* f = field();
    setValue(f ? f->asDouble() : 0);
    modified_ = false;
}

// Value into the field: the record goes into edit mode when the field may change.
void TCustomDBParserEdit::updateData()
{
    db::Field* f = field();
    if (!f) return;
    db::Dataset& ds = f->dataset();
    const long double value = this->value();
    {
        writing_ = true;
        struct Reset
        {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{writing_};
        const bool canModify = f->kind() == db::Field::Kind::Data && !f->isReadOnly() && ds.canModify();
        if (canModify) checkValue(value); // a Value set by the program has not been checked
        if (canModify && ds.state() == db::Dataset::State::Browse) ds.edit();
        const bool editing =
            ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
        if (canModify && editing) f->setAsDouble(double(value));
    }
    setValue(f->asDouble());
}

void TCustomDBParserEdit::updateRecord()
{
    if (!modified_) return;
    updateData();
    modified_ = false;
}

void TCustomDBParserEdit::focusOutEvent(QFocusEvent* event)
{
    TCustomParserEdit::focusOutEvent(event);
    try {
        updateRecord();
    } catch (const std::exception& e) {
        // A record locked elsewhere, a value the field refuses: said here, as no
        // caller above the event could.
        modified_ = false;
        ShowError(QString::fromUtf8(e.what()));
    }
}
