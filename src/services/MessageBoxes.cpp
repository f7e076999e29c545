// Message boxes over the window framework's service: the flag bits are decoded
// into the request's buttons, icon and default button.
#include "services/MessageBoxes.h"

#include "services/Findings.h"
#include "services/Services.h"

#include <QCoreApplication>
#include <stdexcept>

using services::MessageButtons;
using services::MessageIcon;
using services::MessageRequest;

QString SOstrzezenie()
{
    return QStringLiteral("Ostrzeżenie");
}
QString SBlad()
{
    return QStringLiteral("Błąd");
}
QString SKomunikat()
{
    return QStringLiteral("Komunikat");
}
QString SInformation()
{
    return QStringLiteral("Information");
}
QString SPotwierdzenie()
{
    return QStringLiteral("Potwierdzenie");
}
QString SConfirmation()
{
    return QStringLiteral("Confirmation");
}
QString SBladNr()
{
    // ShowError puts the number in place of %1 and appends the message after the line breaks.
    return QStringLiteral("BŁĄD NR %1.\n\r\n\r");
}
QString SInformacja()
{
    return QStringLiteral("Informacja");
}

namespace {

MessageButtons buttonsOf(unsigned flags)
{
    // The low four bits hold one number, not separate flags, so they are compared whole: MB_YESNO
    // | MB_DEFBUTTON2 is 0x104, and the mask leaves 4. Values above 5 fall back to a lone OK
    // button.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return MessageButtons::OkCancel;
    case MB_ABORTRETRYIGNORE:
        return MessageButtons::AbortRetryIgnore;
    case MB_YESNOCANCEL:
        return MessageButtons::YesNoCancel;
    case MB_YESNO:
        return MessageButtons::YesNo;
    case MB_RETRYCANCEL:
        return MessageButtons::RetryCancel;
    default:
        return MessageButtons::Ok;
    }
}

MessageIcon iconOf(unsigned flags)
{
    // MB_ICONWARNING (0x30) contains the bits of both MB_ICONERROR and MB_ICONQUESTION, so testing
    // single bits would take a warning for an error.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return MessageIcon::Error;
    case MB_ICONQUESTION:
        return MessageIcon::Question;
    case MB_ICONWARNING:
        return MessageIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageIcon::Information;
    default:
        return MessageIcon::None;
    }
}

// The result of the n-th button (0-based) of a button set.
ModalResult defaultOf(unsigned flags)
{
    // Rows follow the MB_ button values 0 to 5 and must stay in that order. Sets with fewer than
    // three buttons repeat their last one, so a too high default still names a button of the box.
    static const ModalResult results[][3] = {
        {mrOk, mrOk, mrOk},      {mrOk, mrCancel, mrCancel}, {mrAbort, mrRetry, mrIgnore},
        {mrYes, mrNo, mrCancel}, {mrYes, mrNo, mrNo},        {mrRetry, mrCancel, mrCancel},
    };
    const unsigned set = flags & 0xF;
    // MB_YESNOCANCEL | MB_DEFBUTTON3 gives set 3 and index 2, hence mrCancel.
    const unsigned index = (flags & 0xF00) >> 8;
    if (set > 5 || index > 2) return mrOk;
    return results[set][index];
}

} // namespace

ModalResult ShowMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    const auto& show = services::ui().messageBox;
    if (!show) throw std::logic_error("ShowMessageBox: no window framework registered");
    // Caption comes before text here, the reverse of this function's parameters. Both are QString,
    // so swapping them would still compile.
    return show(MessageRequest{caption, text, iconOf(flags), buttonsOf(flags), defaultOf(flags)});
}

ModalResult ShowInformation(const QString& text, bool polish)
{
    return ShowMessageBox(text, polish ? SKomunikat() : SInformation(), MB_OK | MB_ICONINFORMATION);
}

ModalResult ShowWarning(const QString& text)
{
    return ShowMessageBox(text, SOstrzezenie(), MB_OK | MB_ICONWARNING);
}

ModalResult AskWarningYesNo(const QString& text)
{
    return ShowMessageBox(text, SOstrzezenie(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
}

ModalResult AskConfirmation(const QString& text, uint8_t buttons, bool polish)
{
    unsigned flags = MB_YESNO | MB_ICONQUESTION;
    if (buttons == 2)
        flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    else if (buttons == 3)
        flags = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3;
    return ShowMessageBox(text, polish ? SPotwierdzenie() : SConfirmation(), flags);
}

ModalResult AskYesNo(const QString& text, bool polish)
{
    return AskConfirmation(text, 1, polish);
}

ModalResult ShowError(const QString& text, const QString& errorNo)
{
    // The number is filled in before the text is appended, so a "%1" inside the message itself
    // stays untouched.
    const QString shown = errorNo.isEmpty() ? text : SBladNr().arg(errorNo) + text;
    return ShowMessageBox(shown, SBlad(), MB_OK | MB_ICONERROR);
}

void ShowMessage(const QString& text)
{
    ShowMessageBox(text, QCoreApplication::applicationName(), MB_OK);
}

void RaiseUserError(const QString& text)
{
    throw UserError(text);
}

services::Answer ShowFinding(const services::Finding& f)
{
    using services::Answer;
    switch (f.kind) {
    case services::FindingKind::Question: {
        // Only an explicit No moves the default button; both Yes and None leave it on Yes.
        const bool noByDefault = f.defaultAnswer == Answer::No;
        const ModalResult pressed =
            f.caption.isEmpty()
                ? AskConfirmation(f.text, noByDefault ? 2 : 1)
                : ShowMessageBox(f.text, f.caption,
                                 MB_YESNO | MB_ICONQUESTION | (noByDefault ? MB_DEFBUTTON2 : 0));
        if (pressed == mrYes) return Answer::Yes;
        // Any other result, such as mrCancel or mrUnanswered, becomes None, which Findings::stop()
        // counts as a stop once it is stored as the finding's answer.
        return pressed == mrNo ? Answer::No : Answer::None;
    }
    // A step is for a window to take, so no box appears and no answer is made up, whereas
    // recordingAsker would take the step's default.
    case services::FindingKind::Step:
        return Answer::None;
    case services::FindingKind::Error:
    case services::FindingKind::Info:
        break;
    }
    switch (f.icon) {
    case services::MessageIcon::Error:
        if (f.caption.isEmpty())
            ShowError(f.text);
        else
            ShowMessageBox(f.text, f.caption, MB_OK | MB_ICONERROR);
        break;
    case services::MessageIcon::Warning:
        ShowMessageBox(f.text, f.caption.isEmpty() ? SOstrzezenie() : f.caption, MB_OK | MB_ICONWARNING);
        break;
    // Icons None and Question also end here and are shown as information.
    default:
        if (f.caption.isEmpty())
            ShowInformation(f.text);
        else
            ShowMessageBox(f.text, f.caption, MB_OK | MB_ICONINFORMATION);
        break;
    }
    return Answer::None;
}

services::Answer Tell(const services::Finding& f)
{
    // An empty Asker tests false, so boxes appear only while no BatchAnswers is alive. Otherwise
    // its asker records the finding and answers without a box.
    if (const services::Asker& batch = services::batchAsker()) return batch(f);
    return ShowFinding(f);
}
