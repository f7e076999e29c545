// TCustomDBParserEdit: the field link and the two directions of the binding.
#include "ui/CustomDBParserEdit.h"
#include "platform/sys/Assert.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"

#include <QFocusEvent>
#include <QScopedValueRollback>

#include <cmath>
#include <cstdint>

TCustomDBParserEdit::TCustomDBParserEdit(QWidget* parent)
    : TCustomParserEdit(parent), link_(std::make_unique<widgets::FieldDataLink>())
{
    link_->onRead = [this] { loadField(); };
    link_->onWrite = [this] { writeField(); };
}

TCustomDBParserEdit::~TCustomDBParserEdit() = default;

QString TCustomDBParserEdit::dataField() const
{
    return link_->fieldName();
}

void TCustomDBParserEdit::setDataField(const QString& name)
{
    link_->setFieldName(name);
}

db::DataSource* TCustomDBParserEdit::dataSource() const
{
    return link_->dataSource();
}

void TCustomDBParserEdit::setDataSource(db::DataSource* source)
{
    link_->setDataSource(source);
}

db::Field* TCustomDBParserEdit::field() const
{
    return link_->field();
}

void TCustomDBParserEdit::Evaluate()
{
    try {
        TCustomParserEdit::Evaluate();
    } catch (...) {
        if (!loading_) link_->setModified(true);
        throw;
    }
    if (!loading_) link_->setModified(true);
}

void TCustomDBParserEdit::checkValue(long double value) const
{
    const db::Field* f = field();
    const bool count = f && (f->type() == db::FieldType::SmallInt || f->type() == db::FieldType::Integer ||
                             f->type() == db::FieldType::LargeInt);
    // A field of whole numbers holds a count, not an amount: its own range is its limit.
    if (!count) {
        TCustomParserEdit::checkValue(value);
        return;
    }
    if (!std::isfinite(double(value))) RaiseMathOverflow();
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

// The record or the field changed: Value follows the field (the link has
// forgotten any change not written).
void TCustomDBParserEdit::loadField()
{
    const QScopedValueRollback<bool> loading(loading_, true);
    const db::Field* f = field();
    setValue(f ? f->asDouble() : 0);
}

// Value into the field: the record goes into edit mode when the field may change.
void TCustomDBParserEdit::writeField()
{
    db::Field* f = field();
    ZO_ASSERT(f); // the link writes only with a field
    const long double value = this->value();
    if (link_->canModify()) {
        checkValue(value); // a Value set by the program has not been checked
        db::Dataset& ds = f->dataset();
        if (ds.state() == db::Dataset::State::Browse) ds.edit();
        if (link_->editing()) f->setAsDouble(double(value));
    }
    loadField();
}

void TCustomDBParserEdit::focusOutEvent(QFocusEvent* event)
{
    TCustomParserEdit::focusOutEvent(event);
    try {
        link_->updateRecord();
    } catch (const std::exception& e) {
        // A record locked elsewhere, a value the field refuses: said here, as no
        // caller above the event could.
        link_->setModified(false);
        ShowError(QString::fromUtf8(e.what()));
    }
}
