// Input helpers over Qt Test.
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QTest>

namespace zotest {

bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // A null widget makes Qt Test pick the popup, the focus widget or the active window.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(key), modifiers);
}

void typeText(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), c.toLatin1());
        } else {
            // Qt Test knows ASCII keys only; a letter's key code is its upper-case code.
            const auto key = Qt::Key(c.toUpper().unicode());
            const auto modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), key, QString(c), modifiers);
        }
    }
}

void typeInto(QWidget* control, const QString& text)
{
    control->setFocus(Qt::OtherFocusReason);
    typeText(text);
}

void click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton);
}

} // namespace zotest
