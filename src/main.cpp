// The zomuqz program: the application object and the main block's exit code. A
// failure nobody handled is shown to the user instead of ending the process
// without a word; one that escapes an event handler is shown by the application
// object, and the program goes on.
#include "app/windows/ZomuQZ.h"
#include "platform/db/Error.h"
#include "platform/sys/Dates.h"
#include "platform/sys/QtLocale.h"
#include "platform/widgets/Application.h"
#include "program/AllServices.h"
#include "services/MessageBoxes.h"

int main(int argc, char** argv)
{
    sys::pinLocalTimeZone();
    widgets::Application app(argc, argv);
    sys::installQtPolish();
    registerAllServices();
    try {
        return RunProgram(app, app.arguments());
    } catch (const UserError& e) {
        return ShowUncaughtError(e.message());
    } catch (const db::Error& e) {
        return ShowUncaughtError(e.message());
    } catch (const std::exception& e) {
        return ShowUncaughtError(QString::fromUtf8(e.what()));
    }
}
