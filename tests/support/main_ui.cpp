// Test main of the tests above the window framework: an offscreen QApplication
// with the framework's services registered, as the program does at start-up.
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
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    return RUN_ALL_TESTS();
}
