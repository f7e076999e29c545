// Message boxes and the hourglass of the engines reach the screen here: the box
// comes up with the default arrow (a long operation's hourglass is put back
// afterwards) and after the closed menus and dialogs behind it have repainted.
// The report views join the plug-in registry when there is one.
#include "ui/UiServices.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WaitCursor.h"
#include "plugins/ZxAPI.h"
#include "services/Services.h"
#include "ui/ZxReportView.h"

#include <QCoreApplication>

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
    AddZxRegistration(RegisterZxReportViewFactories);
}
