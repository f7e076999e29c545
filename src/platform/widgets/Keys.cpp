// Key events to typed characters.
#include "platform/widgets/Keys.h"

#include <QKeyEvent>

namespace widgets {

// Turns a key press into one UTF-16 code, trying the fixed control codes first, then Ctrl+letter,
// then the event's own text.
char16_t keyChar(const QKeyEvent& event)
{
    const int key = event.key();
    // Shift and the keypad flag are masked out, so Ctrl+Shift+C still gives 67 - 65 + 1 = 3;
    // Ctrl+Alt+C gives 0.
    const auto modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return char16_t(key - Qt::Key_A + 1);
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) return 0;
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isPrint()) return 0;
    return text.at(0).unicode();
}

} // namespace widgets
