// The button popup menu. A bound button keeps its connections; the menu takes
// the button's clicks by watching its mouse and key events, so that the
// handlers the window connected do not run while it is bound and run again,
// untouched, once it is unbound.
#include "ui/untZxPopupMenu.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

TZxButtonPopupMenu::TZxButtonPopupMenu(QWidget* parent) : QMenu(parent) {}

TZxButtonPopupMenu::~TZxButtonPopupMenu()
{
    setButton(nullptr);
    setSpeedButton(nullptr);
}

QPushButton* TZxButtonPopupMenu::button() const
{
    return static_cast<QPushButton*>(button_.data());
}

void TZxButtonPopupMenu::setButton(QPushButton* button)
{
    bind(button_, button);
}

QToolButton* TZxButtonPopupMenu::speedButton() const
{
    return static_cast<QToolButton*>(speedButton_.data());
}

void TZxButtonPopupMenu::setSpeedButton(QToolButton* button)
{
    bind(speedButton_, button);
}

void TZxButtonPopupMenu::bind(QPointer<QAbstractButton>& slot, QAbstractButton* button)
{
    if (slot == button) return;
    if (slot) slot->removeEventFilter(this);
    slot = button;
    if (button) button->installEventFilter(this);
}

bool TZxButtonPopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* b = qobject_cast<QAbstractButton*>(watched);
    if (!b || (b != button_ && b != speedButton_) || !b->isEnabled())
        return QMenu::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !b->isDown()) break;
        b->setDown(false);
        if (b->rect().contains(e->position().toPoint())) buttonClicked(b);
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() != Qt::Key_Space || e->isAutoRepeat() || !b->isDown()) break;
        b->setDown(false);
        buttonClicked(b);
        return true;
    }
    case QEvent::KeyPress: {
        // A push button that is a dialog's default clicks itself on Enter.
        const auto* e = static_cast<QKeyEvent*>(event);
        const auto* push = qobject_cast<QPushButton*>(b);
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && push &&
            (push->autoDefault() || push->isDefault())) {
            buttonClicked(b);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMenu::eventFilter(watched, event);
}

void TZxButtonPopupMenu::buttonClicked(QAbstractButton* button)
{
    popupComponent_ = button;
    Popup();
}

QPoint TZxButtonPopupMenu::popupPosition(const QAbstractButton* forButton) const
{
    if (!forButton) return QPoint();
    const QPoint topLeft = forButton->mapToGlobal(QPoint(0, 0));
    const QSize size = sizeHint();
    int x = topLeft.x();
    if (alignment_ & Qt::AlignRight)
        x -= size.width();
    else if (alignment_ & Qt::AlignHCenter)
        x -= size.width() / 2;
    // Below: from the row under the button; above: ending on the row over it.
    int y = pozycjaMenu_ == pmPod ? topLeft.y() + forButton->height() : topLeft.y() - size.height();
    if (const QScreen* screen = forButton->screen()) {
        const QRect area = screen->availableGeometry();
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
        y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    }
    return QPoint(x, y);
}

void TZxButtonPopupMenu::Popup(const QPoint& point)
{
    const QList<QAction*> items = actions();
    if (std::none_of(items.begin(), items.end(), [](const QAction* a) { return a->isVisible(); })) return;
    if (onPopup) onPopup(this);
    // Opened from code before any click: at the bound button, or at the point without one.
    const QAbstractButton* at = popupComponent_ ? popupComponent_.data()
                                : button_       ? button_.data()
                                                : speedButton_.data();
    popup(at ? popupPosition(at) : point);
}
