// Items of the captioned layout over a QFormLayout, which lines the captions up.
#include "platform/widgets/LayoutControl.h"

#include <QFormLayout>
#include <QLabel>

namespace widgets {

// Builds form rows of a caption label and a control, and ties each pair into one item that shows,
// hides and enables both. addItem puts both widgets into the form before the item takes their
// pointers; the item is a child of the layout control and does not own the widgets.
LayoutItem::LayoutItem(QObject* parent, QLabel* label, QWidget* control)
    : QObject(parent), label_(label), control_(control)
{
}

QString LayoutItem::caption() const
{
    return label_->text();
}

void LayoutItem::setCaption(const QString& caption)
{
    label_->setText(caption);
}

void LayoutItem::setVisible(bool visible)
{
    label_->setVisible(visible);
    control_->setVisible(visible);
}

bool LayoutItem::isVisible() const
{
    // isHidden, unlike isVisible, does not depend on the ancestors, so an item in a hidden window
    // still reports its own state.
    return !control_->isHidden();
}

void LayoutItem::setEnabled(bool enabled)
{
    label_->setEnabled(enabled);
    control_->setEnabled(enabled);
}

LayoutControl::LayoutControl(QWidget* parent) : QWidget(parent), form_(new QFormLayout(this))
{
    form_->setContentsMargins(6, 6, 6, 6);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

LayoutItem* LayoutControl::addItem(const QString& name, const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption, this);
    label->setBuddy(control);
    form_->addRow(label, control);
    auto* item = new LayoutItem(this, label, control);
    item->setObjectName(name);
    items_ << item;
    return item;
}

void LayoutControl::addWidget(QWidget* widget)
{
    form_->addRow(widget);
}

} // namespace widgets
