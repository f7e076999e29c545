// Test main of the tests above the window framework: an offscreen QApplication
// with the framework's services registered, as the program does at start-up.
#include "ui/UiServices.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "support/Checks.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerUiServices();
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    return RUN_ALL_TESTS();
}
