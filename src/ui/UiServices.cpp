// Message boxes and the hourglass of the engines reach the screen here: the box
// comes up with the default arrow (a long operation's hourglass is put back
// afterwards) and after the closed menus and dialogs behind it have repainted.
// The report views join the plug-in registry when there is one.
#include "ui/UiServices.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WaitCursor.h"
#include "plugins/ZxAPI.h"
#include "services/Progress.h"
#include "services/Services.h"
#include "ui/ProgressBox.h"
#include "ui/ZxReportView.h"

#include <QCoreApplication>

namespace {

// The engines' progress box is the plain progress box of the older windows.
class PlainProgressBox : public services::ProgressBox
{
public:
    void start(const QString& Caption, const QString& Info, int Max, bool CanCancel) override
    {
        box_.Caption = Caption;
        box_.Info = Info;
        box_.Min = 0;
        box_.Max = Max;
        box_.Done = 0;
        box_.CanCancel = CanCancel;
        box_.Show();
    }
    bool step(const QString& Info) override
    {
        if (!Info.isEmpty()) box_.Info = Info;
        box_.StepIt();
        return box_.Cancelled();
    }
    void finish() override { box_.Close(); }

private:
    TProgressBox box_;
};

} // namespace

void registerUiServices()
{
    services::ui().messageBox = [](const services::MessageRequest& request) {
        widgets::WaitCursor arrow(Qt::ArrowCursor);
        QCoreApplication::processEvents();
        return widgets::Dialogs::messageBox(request);
    };
    services::ui().showWaitCursor = [] {
        const Qt::CursorShape previous = widgets::screenCursor();
        widgets::setScreenCursor(Qt::WaitCursor);
        return std::function<void()>([previous] { widgets::setScreenCursor(previous); });
    };
    services::progress().make = [] { return std::make_unique<PlainProgressBox>(); };
    AddZxRegistration(RegisterZxReportViewFactories);
}
