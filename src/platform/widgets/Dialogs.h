// The one path through which the program shows a message box, runs a modal dialog
// or asks for a file name. In production these are Qt's boxes and dialogs; a test
// installs a Handler that answers them, so every window runs headless and nothing
// ever waits for a user who is not there. No other code calls QMessageBox,
// QFileDialog or QDialog::exec.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace widgets {

// Results of message boxes and modal windows. The values are those the system's
// callers compare with (a box's pressed button and a form's modal result share them).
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

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

struct MessageRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = mrNone; // the result of the default button; mrNone: the first
};

struct FileRequest
{
    QString caption;
    QString fileName; // proposed name (or path)
    QString filter;   // Qt notation: "Text file (*.txt)"
    QString defaultSuffix;
};

class Dialogs
{
public:
    // Answers boxes and dialogs in place of the user (tests).
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual int message(const MessageRequest& request) = 0;
        virtual int modal(QDialog& dialog) = 0;
        virtual QString saveFileName(const FileRequest& request) = 0;
    };

    // The button pressed, as a ModalResult value.
    static int messageBox(const MessageRequest& request);
    static int messageBox(const QString& caption, const QString& text, MessageIcon icon,
                          MessageButtons buttons, int defaultButton = mrNone);
    // Runs the dialog modally; its result (a form's modal result).
    static int execModal(QDialog& dialog);
    // The chosen file, or "" when the user cancelled.
    static QString saveFileName(QWidget* parent, const FileRequest& request);

    // nullptr restores the production behaviour.
    static void setHandler(Handler* handler);
    static Handler* handler();
};

// The system's texts break lines with CR and LF in either order (often LF CR);
// Qt's labels want LF alone.
QString plainLineBreaks(QString text);

} // namespace widgets
