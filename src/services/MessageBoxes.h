// The program's message boxes: information, warnings, questions and errors with
// fixed captions, icons, buttons and default buttons, so a message looks the same
// wherever it comes from. Headless: the box is shown through services::ui(), which
// the window framework fills, so engines report to the user without a window
// header and tests answer every box.
#pragma once

#include "services/ModalResult.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

// Flag bits of ShowMessageBox: buttons, icon, default button, modality.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x0;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;

// Entries of the program's string table shared by the boxes and the information windows.
QString SOstrzezenie();   // "Ostrzeżenie"
QString SBlad();          // "Błąd"
QString SKomunikat();     // "Komunikat"
QString SInformation();   // "Information"
QString SPotwierdzenie(); // "Potwierdzenie"
QString SConfirmation();  // "Confirmation"
QString SBladNr();        // "BŁĄD NR %s." + LF CR LF CR, with %1 for the number
QString SInformacja();    // "Informacja"

// The exception of RaiseUserError: a message for the user, not a fault.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Ends an operation whose failure the user has already been shown: whoever
// catches it shows nothing further.
class SilentAbort : public std::runtime_error
{
public:
    SilentAbort() : std::runtime_error("silent abort") {}
};

// Shows the box; the pressed button. Throws std::logic_error when no window
// framework has filled services::ui() (a message must never be lost silently).
ModalResult ShowMessageBox(const QString& text, const QString& caption, unsigned flags);
ModalResult ShowInformation(const QString& text, bool polish = true);
ModalResult ShowWarning(const QString& text);
ModalResult AskWarningYesNo(const QString& text);
// buttons 2: Yes/No, No the default; 3: Yes/No/Cancel, Cancel the default;
// anything else: Yes/No, Yes the default.
ModalResult AskConfirmation(const QString& text, uint8_t buttons, bool polish = true);
ModalResult AskYesNo(const QString& text, bool polish = true);
// With an error number the text is preceded by the line "BŁĄD NR <number>." and an empty line.
ModalResult ShowError(const QString& text, const QString& errorNo = QString());
// The simple box: the text under the program's name, one OK button.
void ShowMessage(const QString& text);
[[noreturn]] void RaiseUserError(const QString& text);
