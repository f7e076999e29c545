// Message boxes and the hourglass of the engines reach the screen here: the box
// comes up with the default arrow (a long operation's hourglass is put back
// afterwards) and after the closed menus and dialogs behind it have repainted.
#include "ui/UiServices.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WaitCursor.h"
#include "services/Services.h"

#include <QCoreApplication>

namespace {

class DefaultCursor
{
public:
    DefaultCursor() : previous_(widgets::screenCursor()) { widgets::setScreenCursor(Qt::ArrowCursor); }
    ~DefaultCursor() { widgets::setScreenCursor(previous_); }
    DefaultCursor(const DefaultCursor&) = delete;
    DefaultCursor& operator=(const DefaultCursor&) = delete;

private:
    Qt::CursorShape previous_;
};

} // namespace

void registerUiServices()
{
    services::ui().messageBox = [](const services::MessageRequest& request) {
        DefaultCursor cursor;
        QCoreApplication::processEvents();
        return widgets::Dialogs::messageBox(request);
    };
    services::ui().showWaitCursor = [] {
        const Qt::CursorShape previous = widgets::screenCursor();
        widgets::setScreenCursor(Qt::WaitCursor);
        return std::function<void()>([previous] { widgets::setScreenCursor(previous); });
    };
}
