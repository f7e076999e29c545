// Test main of the tests above the application shell: an offscreen QApplication
// with the services of the window framework and of the shell registered, as the
// program does at start-up.
#include "app/AppServices.h"
#include "app/windows/AppWindowServices.h"
#include "platform/sys/QtLocale.h"
#include "platform/widgets/Application.h"
#include "ui/UiServices.h"

#include <gtest/gtest.h>

#include "support/Checks.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::Application app(argc, argv);
    sys::installQtPolish(); // as the program starts
    registerUiServices();
    registerAppServices();
    registerAppWindowServices();
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    return RUN_ALL_TESTS();
}
