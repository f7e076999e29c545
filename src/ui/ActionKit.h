// The small pieces every list window and dialog builds its bars from: the
// window's actions, the bottom buttons that stand for them, the auto-raise tool
// buttons of the tool bar and the plain value labels. One version of each, so the
// windows look and answer the keys alike.
#pragma once

#include <QKeySequence>
#include <QString>
#include <QStyle>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace actionkit {

// An action of the window. With a shortcut the window holds it, and the key works
// only while the focus is inside this window: other list windows use the same keys.
QAction* newAction(QWidget* owner, const char* name, const QString& caption, const QString& hint = QString(),
                   const QKeySequence& shortcut = QKeySequence());

// A bottom button that stands for the action: its caption, hint, state and
// visibility follow the action, and a click fires it. Never a default button, so
// Enter stays with the grid.
QPushButton* actionButton(QWidget* owner, const char* name, QAction* action);

// A tool button of the window's bar: named, hinted, raised only under the mouse,
// never taking the focus; with an icon, the style's standard one at 20 pixels.
void dressToolButton(QToolButton* button, const char* name, const QString& hint);
void dressToolButton(QToolButton* button, const char* name, const QString& hint, QStyle::StandardPixmap icon);

// The same for a button already made (the grid's column and search buttons among them).
template <class T> T* toolButton(T* button, const char* name, const QString& hint)
{
    dressToolButton(button, name, hint);
    return button;
}
template <class T>
T* toolButton(T* button, const char* name, const QString& hint, QStyle::StandardPixmap icon)
{
    dressToolButton(button, name, hint, icon);
    return button;
}

// A new tool button of the bar with the style's icon.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon);

// Runs a window's action once: while one runs (a modal question, a long job), the
// others that a key or a click starts return at once.
class BusyScope
{
public:
    explicit BusyScope(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
    ~BusyScope()
    {
        if (entered_) busy_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    bool entered() const { return entered_; }

private:
    bool& busy_;
    bool entered_;
};

// A label that only shows a value of the current row: no selecting, no links.
QLabel* valueLabel(QWidget* parent, const char* name);

// An amount of a summary: right-aligned in a sunken frame wide enough for the largest total.
QLabel* amountLabel(QWidget* parent, const char* name);

} // namespace actionkit
