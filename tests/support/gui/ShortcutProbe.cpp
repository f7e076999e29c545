// The shortcut probe over Qt Test; see ShortcutProbe.h.
#include "support/gui/ShortcutProbe.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QShortcutEvent>
#include <QTest>
#include <QWidget>

namespace zotest {
namespace {

// Catches the shortcut event and the key press of one probe; nothing reaches a handler.
class Catcher : public QObject
{
public:
    // Installed on the application, the filter sees an event before the object it is sent to, so a
    // probe is harmless exactly as long as its Catcher lives.
    Catcher() { qApp->installEventFilter(this); }
    ~Catcher() override { qApp->removeEventFilter(this); }
    ShortcutHit hit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            // The first shortcut event is the one recorded; a later one is swallowed too but
            // leaves the receiver alone.
            if (!hit.receiver) {
                hit.receiver = watched;
                hit.ambiguous = static_cast<QShortcutEvent*>(event)->isAmbiguous();
            }
            return true;
        }
        // Other events pass, ShortcutOverride among them: a focused control may still claim the
        // key, and then no shortcut event comes, the key press ends here and the receiver stays
        // null.
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

// Takes the object name, else an action's text, else the class name. An unnamed action "Print"
// made by a QMainWindow gives "Print of QMainWindow".
QString describe(const QObject* o)
{
    if (!o) return QStringLiteral("nothing");
    QString name = o->objectName();
    if (const auto* a = qobject_cast<const QAction*>(o)) {
        if (name.isEmpty()) name = a->text();
        const QWidget* owner = qobject_cast<const QWidget*>(a->parent());
        if (owner) name += QStringLiteral(" of ") + QString::fromLatin1(owner->metaObject()->className());
    }
    return name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name;
}

// The action belongs to the window: made or held by it or by one of its controls.
bool actionOfWindow(const QAction* action, const QWidget* window)
{
    for (const QObject* p = action->parent(); p; p = p->parent())
        if (p == window) return true;
    // An action parented elsewhere still counts when it was added to the window or to a control
    // inside it.
    for (const QObject* w : action->associatedObjects())
        if (const auto* widget = qobject_cast<const QWidget*>(w))
            if (widget == window || window->isAncestorOf(widget)) return true;
    return false;
}

// The subwindow's own close (its system menu's, or Qt's standard close key).
bool closesSubWindow(const QObject* receiver, const QWidget* window)
{
    const auto* action = qobject_cast<const QAction*>(receiver);
    // A window outside an MDI area has no subwindow as parent, so it is never reported as closed.
    const auto* sub = window ? qobject_cast<const QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!action || !sub) return false;
    // The window's own actions climb to the subwindow as well, so meeting it is not enough: the
    // action's direct parent must also lie outside the window.
    for (const QObject* p = action->parent(); p; p = p->parent())
        if (p == sub) return !window->isAncestorOf(qobject_cast<const QWidget*>(action->parent()));
    return false;
}

} // namespace

ShortcutHit probeShortcut(QWidget* window, const QKeySequence& key)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    // Must stand before the click and outlive it, or the action would really run.
    Catcher catcher;
    // Only the first chord is sent: of "Ctrl+K, Ctrl+C" just Ctrl+K.
    const QKeyCombination combination = key[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    return catcher.hit;
}

QList<AdvertisedKey> advertisedKeys(QWidget* window)
{
    QList<AdvertisedKey> out;
    // Keeps one entry per key, the first found. Actions are gathered before hints, so a key named
    // by both is held to the stricter test, reaching that very action.
    auto known = [&out](const QKeySequence& key) {
        for (const AdvertisedKey& k : out)
            if (k.key == key) return true;
        return false;
    };
    QList<QAction*> actions = window->findChildren<QAction*>();
    for (QAction* a : window->actions())
        if (!actions.contains(a)) actions << a;
    for (QAction* a : actions) {
        // Qt does not dispatch the shortcut of a disabled or hidden action, so probing it would
        // give a false fault.
        if (!a->isEnabled() || !a->isVisible()) continue;
        for (const QKeySequence& key : a->shortcuts())
            if (!key.isEmpty() && !known(key)) out << AdvertisedKey{key, a->objectName(), a};
    }
    // Matches a key in round or square brackets: "(Ctrl+D)", "[Ctrl+Shift+F5]" or "(F2)", but not
    // "(D)", which has no modifier, nor "(Ctrl+Home)", whose key is longer than one character.
    static const QRegularExpression named(
        QStringLiteral("[\\(\\[]((?:(?:Ctrl|Shift|Alt)\\+)+(?:F\\d{1,2}|\\w)|F\\d{1,2})[\\)\\]]"));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
        auto it = named.globalMatch(w->toolTip());
        while (it.hasNext()) {
            const QKeySequence key =
                QKeySequence::fromString(it.next().captured(1), QKeySequence::PortableText);
            if (!key.isEmpty() && !known(key)) out << AdvertisedKey{key, w->objectName(), nullptr};
        }
    }
    return out;
}

QStringList shortcutFaults(QWidget* window)
{
    QWidget* top = window->window();
    if (!top->isActiveWindow()) {
        top->show();
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top)) return {QStringLiteral("the window cannot be made active")};
    }
    // Qt matches a window shortcut inside an MDI area only in the active subwindow, so an active
    // top window alone is not enough.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    QWidget* focus = QApplication::focusWidget();
    if (focus != window && !window->isAncestorOf(focus)) {
        // Where the user works: the first grid of the window.
        QWidget* grid = nullptr;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
            if (view->isVisible() && view->focusPolicy() != Qt::NoFocus) {
                grid = view;
                break;
            }
        (grid ? grid : window)->setFocus(Qt::OtherFocusReason);
    }
    QStringList faults;
    for (const AdvertisedKey& k : advertisedKeys(window)) {
        const ShortcutHit hit = probeShortcut(window, k.key);
        const QString what = k.key.toString(QKeySequence::PortableText) + QStringLiteral(" (") + k.where +
                             QStringLiteral("): ");
        // The order of the tests matters: the null receiver goes first, and an ambiguous hit is
        // reported before its receiver is compared, since that is just one of several takers.
        const auto* action = qobject_cast<const QAction*>(hit.receiver);
        if (!hit.receiver)
            faults << what + QStringLiteral("reaches nothing");
        else if (hit.ambiguous)
            faults << what + QStringLiteral("ambiguous, one taker is ") + describe(hit.receiver);
        else if (closesSubWindow(hit.receiver, window))
            faults << what + QStringLiteral("closes the window");
        else if (k.action && hit.receiver != k.action)
            faults << what + QStringLiteral("reaches ") + describe(hit.receiver);
        else if (!k.action && (!action || !actionOfWindow(action, window)))
            faults << what + QStringLiteral("reaches ") + describe(hit.receiver) +
                          QStringLiteral(", not an action of the window");
    }
    return faults;
}

} // namespace zotest
