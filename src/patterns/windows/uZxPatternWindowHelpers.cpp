// Message boxes that move the focus, the XML file names of the lists, and the exchange format settings.
#include "patterns/windows/uZxPatternWindowHelpers.h"

#include "platform/sys/Format.h"
#include "platform/widgets/Dialogs.h"
#include "services/MessageBoxes.h"

#include <QApplication>
#include <QWidget>

void FocusPatternControl(QWidget* control)
{
    if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}

void ShowPatternError(const QString& Msg, QWidget* FocusCtrl)
{
    ShowMessageBox(Msg, SBlad(), MB_OK | MB_ICONERROR);
    FocusPatternControl(FocusCtrl);
}

void ShowPatternWarning(const QString& Msg, QWidget* FocusCtrl)
{
    ShowMessageBox(Msg, SBlad(), MB_OK | MB_ICONWARNING);
    FocusPatternControl(FocusCtrl);
}

void ShowPatternInfo(const QString& Msg, QWidget* FocusCtrl)
{
    ShowMessageBox(Msg, SInformacja(), MB_OK | MB_ICONINFORMATION);
    FocusPatternControl(FocusCtrl);
}

int AskPatternQuestion(const QString& Msg, QWidget* YesCtrl, QWidget* NoCtrl)
{
    const int answer = ShowMessageBox(Msg, SPotwierdzenie(), MB_YESNO | MB_ICONQUESTION);
    FocusPatternControl(answer == mrYes ? YesCtrl : NoCtrl);
    return answer;
}

QString AskPatternXmlFile(QWidget* parent, const QString& caption, bool save)
{
    widgets::FileRequest request;
    request.caption = caption;
    request.filter = QStringLiteral("Pliki XML (*.xml)");
    request.defaultSuffix = QStringLiteral("xml");
    return save ? widgets::Dialogs::saveFileName(parent, request)
                : widgets::Dialogs::openFileName(parent, request);
}

void SetStandardFormatSettings()
{
    // The program never reads the machine's regional settings: its own table is the start;
    // the exchange files differ from it only in their dates.
    sys::FormatSettings s = sys::programFormatSettings();
    s.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    s.longDateFormat = QStringLiteral("dd mmm yyyy");
    sys::setFormatSettings(s);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            w->update();
}
