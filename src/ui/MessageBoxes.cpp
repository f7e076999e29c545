// Message boxes over the dialog service: the flag bits are decoded into the
// service's buttons, icon and default button, and the screen cursor is the
// default one while a box is up.
#include "ui/MessageBoxes.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WaitCursor.h"

#include <QCoreApplication>

using widgets::MessageButtons;
using widgets::MessageIcon;

// Puts up message boxes with Polish or English captions and raises user errors. The Show and Ask
// functions pick a caption and flag bits and go through ShowMessageBox, which decodes the bits
// separately into buttons, icon and default result, then returns the dialog service's answer.
// RaiseUserError shows no box and throws instead.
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
    return QStringLiteral("BŁĄD NR %1.\n\r\n\r");
}
QString SInformacja()
{
    return QStringLiteral("Informacja");
}

namespace {

MessageButtons buttonsOf(unsigned flags)
{
    // The low four bits hold one number, not independent flags, so they are compared as a whole.
    // MB_OK and unlisted numbers end in the default branch.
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
int defaultOf(unsigned flags)
{
    // Rows follow the button set number, columns the default button index. Sets with fewer than
    // three buttons repeat their last result, so a third-button default on Yes/No still gives
    // IDNO.
    static const int results[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const unsigned set = flags & 0xF;
    const unsigned index = (flags & 0xF00) >> 8;
    // Each field can reach 15, so both are checked before indexing. MB_YESNO with MB_DEFBUTTON2
    // gives set 4 and index 1, hence IDNO.
    if (set > 5 || index > 2) return IDOK;
    return results[set][index];
}

// The default arrow for the scope, whatever the screen cursor was.
class DefaultCursor
{
public:
    DefaultCursor() : previous_(widgets::screenCursor()) { widgets::setScreenCursor(Qt::ArrowCursor); }
    ~DefaultCursor() { widgets::setScreenCursor(previous_); }

private:
    Qt::CursorShape previous_;
};

} // namespace

int ShowMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    // Has to live until the service has answered; its destructor then puts the earlier cursor
    // back, also when an exception passes through.
    DefaultCursor cursor;
    // Repaints after closed menus and dialogs before the box covers them.
    QCoreApplication::processEvents();
    flags |= MB_SYSTEMMODAL;
    return widgets::Dialogs::messageBox(caption, text, iconOf(flags), buttonsOf(flags), defaultOf(flags));
}

int ShowInformation(const QString& text, bool polish)
{
    return ShowMessageBox(text, polish ? SKomunikat() : SInformation(), MB_OK | MB_ICONINFORMATION);
}

int ShowWarning(const QString& text)
{
    return ShowMessageBox(text, SOstrzezenie(), MB_OK | MB_ICONWARNING);
}

int AskWarningYesNo(const QString& text)
{
    return ShowMessageBox(text, SOstrzezenie(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
}

// A value of 2 makes No the default; 3 adds Cancel and makes that the default. Any other value,
// such as the 1 from AskYesNo, gives Yes/No with Yes as the default.
int AskConfirmation(const QString& text, uint8_t buttons, bool polish)
{
    unsigned flags = MB_YESNO | MB_ICONQUESTION;
    if (buttons == 2)
        flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    else if (buttons == 3)
        flags = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3;
    return ShowMessageBox(text, polish ? SPotwierdzenie() : SConfirmation(), flags);
}

int AskYesNo(const QString& text, bool polish)
{
    return AskConfirmation(text, 1, polish);
}

int ShowError(const QString& text, const QString& errorNo)
{
    // The number is filled in before the text is appended, so a "%1" inside the text stays as it
    // is. An empty errorNo drops the whole heading.
    const QString shown = errorNo.isEmpty() ? text : SBladNr().arg(errorNo) + text;
    return ShowMessageBox(shown, SBlad(), MB_OK | MB_ICONERROR);
}

void RaiseUserError(const QString& text)
{
    DefaultCursor cursor;
    throw UserError(text);
}
