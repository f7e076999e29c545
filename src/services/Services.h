// Upward calls: the entry points that a lower subsystem calls and a higher one
// fills, as std::function slots grouped in one struct per subsystem that fills
// them. The filling subsystem sets its slots in its register…Services() routine
// (called from main.cpp and from test fixtures). An empty slot means "not built
// yet": the caller skips the call or disables its action.
#pragma once

#include <QString>
#include <functional>

namespace services {

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// Filled by the window framework (subsystem 2).
struct Ui
{
    // A message box; the pressed button as a modal result (1 OK, 2 Cancel, 6 Yes, 7 No…).
    std::function<int(const QString& caption, const QString& text, MessageIcon icon, MessageButtons buttons)>
        messageBox;
    // The platform's simple message box: the text under the program's title, one OK button.
    std::function<void(const QString& text)> showMessage;
};

inline Ui& ui()
{
    static Ui filled;
    return filled;
}

} // namespace services
