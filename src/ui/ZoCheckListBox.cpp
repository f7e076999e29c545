// TZoCheckListBox over QListWidget: items are checkable list items; the colour is
// the list's base in every palette group, so a disabled list keeps it too.
#include "ui/ZoCheckListBox.h"

#include <QEvent>
#include <QMouseEvent>

namespace {
const QColor kBtnFace(0xF0, 0xF0, 0xF0);
} // namespace

// The handler listens to the model's rowsInserted, so items get their box whichever way they come
// in: addItem, addItems or insertItem.
TZoCheckListBox::TZoCheckListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColor(kBtnFace);
    setBorderStyle(bsNone);
    QObject::connect(model(), &QAbstractItemModel::rowsInserted, this,
                     [this](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row) {
                             // A check state of its own is what makes a list item show its box.
                             QListWidgetItem* added = item(row);
                             // An item that arrives with a check state of its own keeps it; the
                             // others start unchecked.
                             if (!added || added->data(Qt::CheckStateRole).isValid()) continue;
                             added->setFlags(added->flags() | Qt::ItemIsUserCheckable);
                             added->setCheckState(Qt::Unchecked);
                         }
                     });
}

void TZoCheckListBox::setColor(const QColor& color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TZoCheckListBox::setBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TZoCheckListBox::CheckAll(bool Force)
{
    if (Force) setAll(Qt::Checked);
}

void TZoCheckListBox::UncheckAll(bool Force)
{
    if (Force) setAll(Qt::Unchecked);
}

void TZoCheckListBox::setAll(Qt::CheckState state)
{
    setUpdatesEnabled(false); // one repaint for the whole list
    // Only the painting is held back: each item whose state really changes still sends
    // itemChanged.
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(state);
    setUpdatesEnabled(true);
}

// Stops at the first match; an empty list gives false for every state.
bool TZoCheckListBox::AnyInState(Qt::CheckState Checked) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Checked) return true;
    return false;
}

void TZoCheckListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    // setCurrentRow also selects the row, so a list entered by keyboard shows where it stands. A
    // mouse press that brought the focus is handled afterwards and selects the item under it.
    if (count() > 0) setCurrentRow(0);
}

void TZoCheckListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // Only the highlight goes; the check marks and the current item stay.
    clearSelection();
}

void TZoCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    QListWidgetItem* hit = itemAt(event->position().toPoint());
    // Below the last item itemAt gives null. Any state other than Checked, a partial one included,
    // turns into Checked.
    if (hit && (hit->flags() & Qt::ItemIsUserCheckable) && (hit->flags() & Qt::ItemIsEnabled))
        hit->setCheckState(hit->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TZoCheckListBox::changeEvent(QEvent* event)
{
    // A change that comes from a parent arrives here too, and isEnabled() already gives the new
    // state.
    if (event->type() == QEvent::EnabledChange && onStateChange) onStateChange(this);
    QListWidget::changeEvent(event);
}
