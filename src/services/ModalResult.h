// The results of message boxes and modal windows, and what a message box asks
// for. One set of types for the services, the window layer and every caller:
// a box's pressed button and a form's modal result share these values.
#pragma once

#include <QString>

enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    // What a test handler gives for a box or dialog nobody answered.
    mrUnanswered = -1,
};

namespace services {

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

struct MessageRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    ModalResult defaultButton = mrNone; // mrNone: the first button
};

} // namespace services
