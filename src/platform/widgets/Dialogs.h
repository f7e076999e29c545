// The one path through which the program shows a message box, runs a modal dialog
// or asks for a file name. In production these are Qt's boxes and dialogs; a test
// installs a Handler that answers them, so every window runs headless and nothing
// ever waits for a user who is not there. No other code calls QMessageBox,
// QFileDialog or QDialog::exec.
#pragma once

#include "services/ModalResult.h"

#include <QString>

class QDialog;
class QWidget;

namespace widgets {

using services::MessageButtons;
using services::MessageIcon;
using services::MessageRequest;

struct FileRequest
{
    QString caption;
    QString fileName; // proposed name (or path)
    QString filter;   // Qt notation: "Text file (*.txt)", several joined by ";;"
    // Added to a name typed without one; with several filters the suffix follows
    // the filter chosen, so the name tells which one it was. The dialog opens with
    // the filter of this extension chosen (chosenFilter).
    QString defaultSuffix;
};

// The filter the file dialog opens with: the first whose patterns name the
// request's defaultSuffix (any case), or the first of all.
QString chosenFilter(const FileRequest& request);

class Dialogs
{
public:
    // Answers boxes and dialogs in place of the user (tests).
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual ModalResult message(const MessageRequest& request) = 0;
        virtual ModalResult modal(QDialog& dialog) = 0;
        virtual QString saveFileName(const FileRequest& request) = 0;
        // A file to open; a handler that does not tell the two apart answers it
        // as a save request.
        virtual QString openFileName(const FileRequest& request) { return saveFileName(request); }
    };

    // The button pressed, as a ModalResult value.
    static ModalResult messageBox(const MessageRequest& request);
    static ModalResult messageBox(const QString& caption, const QString& text, MessageIcon icon,
                                  MessageButtons buttons, ModalResult defaultButton = mrNone);
    // Runs the dialog modally; its result (a form's modal result).
    static ModalResult execModal(QDialog& dialog);
    // The chosen file, or "" when the user cancelled.
    static QString saveFileName(QWidget* parent, const FileRequest& request);
    // An existing file to open, or "" when the user cancelled.
    static QString openFileName(QWidget* parent, const FileRequest& request);

    // nullptr restores the production behaviour.
    static void setHandler(Handler* handler);
    static Handler* handler();
};

// The system's texts break lines with CR and LF in either order (often LF CR);
// Qt's labels want LF alone.
QString plainLineBreaks(QString text);

} // namespace widgets
