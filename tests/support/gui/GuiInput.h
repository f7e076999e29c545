// Input helpers of window tests: find a control by its object name, show a window
// and make it active, and type or click as the user would, so that keys reach the
// focused control (or an open drop-down) just as the keyboard delivers them.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zotest {

// The named child; a missing one fails the test and gives nullptr.
template <class T = QWidget> T* child(const QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found) ADD_FAILURE() << "No control named " << name.toStdString();
    return found;
}

// Shows the window and waits until it is the active one (so focus works).
bool showActive(QWidget* window);

// To the focused control of the active window, or to the open drop-down.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Any characters, Polish letters included.
void typeText(const QString& text);
// Gives the control the focus, then types.
void typeInto(QWidget* control, const QString& text);
void click(QWidget* control);

} // namespace zotest
