// Window utilities. An editor that an item view opens inside its viewport keeps
// Enter and the arrows for the view, whatever its class.
#include "ui/WindowUtils.h"

#include "platform/widgets/WaitCursor.h"
#include "ui/ControlKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QVariant>
#include <cstdint>

namespace {

uint16_t g_waitDepth = 0;

bool isInPlaceEditor(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    auto* view = qobject_cast<const QAbstractItemView*>(parent ? parent->parentWidget() : nullptr);
    return view && view->viewport() == parent;
}

// Whether the key (Enter or the arrows, by its rule) moves the focus away from the control.
bool acceptsNavigation(const QWidget* control, KeyNavigation ControlKeyRules::*rule)
{
    if (!control || isInPlaceEditor(control)) return !control;
    switch (ControlKeyRulesOf(control).*rule) {
    case KeyNavigation::Moves:
        return true;
    case KeyNavigation::Keeps:
        return false;
    case KeyNavigation::KeepsWhileListOpen:
        return !IsDropDownOpen(control);
    }
    return true;
}

} // namespace

bool AcceptsEnterNavigation(const QWidget* control)
{
    return acceptsNavigation(control, &ControlKeyRules::enter);
}

bool AcceptsArrowNavigation(const QWidget* control)
{
    return acceptsNavigation(control, &ControlKeyRules::arrows);
}

void BeginWaitCursor()
{
    widgets::setScreenCursor(Qt::WaitCursor);
    ++g_waitDepth;
}

void EndWaitCursor(bool reset)
{
    if (reset)
        g_waitDepth = 0;
    else if (g_waitDepth > 0)
        --g_waitDepth;
    if (g_waitDepth == 0) widgets::setScreenCursor(Qt::ArrowCursor);
}

void FillImageComboItems(QComboBox* combo, const QVariantList& values, const QVariantList& descriptions,
                         bool addEmpty)
{
    combo->clear();
    for (qsizetype i = 0; i < values.size(); ++i)
        combo->addItem(i < descriptions.size() ? descriptions.at(i).toString() : QString(), values.at(i));
    if (addEmpty) combo->addItem(QString(), QString());
}
