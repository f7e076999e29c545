// The shared building pieces of the windows' bars.
#include "ui/ActionKit.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace actionkit {

QAction* newAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                   const QKeySequence& shortcut)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(QLatin1String(name));
    // With no hint the tool tip stays unset, and Qt then offers one derived from the caption.
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A widget-bound shortcut works only for an action added to a widget; being the owner's
        // child is not enough.
        owner->addAction(a);
    }
    return a;
}

QPushButton* actionButton(QWidget* owner, const char* name, QAction* action)
{
    auto* b = new QPushButton(action->text(), owner);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(action->toolTip());
    b->setAutoDefault(false);
    b->setEnabled(action->isEnabled());
    // Only a hidden action hides its button at the start: an explicit show would
    // keep the button out of its window's own showing.
    if (!action->isVisible()) b->setVisible(false);
    // The click goes through the action, so button, menu and shortcut run the same handler, and a
    // disabled action does nothing.
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the connection's context: when it is destroyed the connection goes too, and
    // the function cannot reach a dead button. One changed signal covers caption, hint, state and
    // visibility, so all four are copied each time.
    QObject::connect(action, &QAction::changed, b, [b, action] {
        b->setText(action->text());
        b->setToolTip(action->toolTip());
        b->setEnabled(action->isEnabled());
        b->setVisible(action->isVisible());
    });
    return b;
}

void dressToolButton(QToolButton* button, const char* name, const QString& hint)
{
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
}

// The icon comes from the button's own style, so it matches the look the button is drawn with.
void dressToolButton(QToolButton* button, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    dressToolButton(button, name, hint);
    button->setIcon(button->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
}

QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    // The new button belongs to parent; toolButton dresses it and hands the same pointer back.
    return toolButton(new QToolButton(parent), name, hint, icon);
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel* amountLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(130);
    return l;
}

} // namespace actionkit
