// Checks that the keys a window advertises reach what they promise. A window
// advertises a key twice over: an action's shortcut (shown in its menus) and a
// key named in a control's hint ("Drukowanie (Ctrl+D)", "Filtrowanie tabeli
// [Ctrl+F]"). Each key is sent to the window's focused control as the keyboard
// would send it; the shortcut event Qt dispatches is caught before any action
// runs, so a probe neither prints nor closes anything, and the key press that no
// shortcut takes is swallowed as well.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QObject;
class QWidget;

namespace zotest {

// Where one key went: the object that got the shortcut event (nullptr when no
// shortcut took the key) and whether Qt found more than one taker.
struct ShortcutHit
{
    QObject* receiver = nullptr;
    bool ambiguous = false;
};

// Sends the key to the focused control of the window (the window itself without
// one) and reports which shortcut took it.
ShortcutHit probeShortcut(QWidget* window, const QKeySequence& key);

struct AdvertisedKey
{
    QKeySequence key;
    QString where;             // the action's or the control's object name
    QAction* action = nullptr; // the action the key belongs to; nullptr for a hint
};

// The enabled shortcuts of the window's own actions, and the keys with a modifier
// or the function keys that the hints of its visible controls name.
QList<AdvertisedKey> advertisedKeys(QWidget* window);

// Every advertised key of the window, probed with the window active and the
// focus inside it (on its first grid when it was elsewhere): one line per fault (a key that
// reaches nothing, reaches more than one taker, reaches an action other than its
// own or outside the window, or closes the window). Hints count as reached when
// an action of the window takes their key.
QStringList shortcutFaults(QWidget* window);

} // namespace zotest
