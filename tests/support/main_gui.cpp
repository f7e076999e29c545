// Test main of the widget tests: an offscreen QApplication for the run.
#include "platform/sys/QtLocale.h"
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

#include "support/Checks.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::Application app(argc, argv);
    sys::installQtPolish(); // as the program starts
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    return RUN_ALL_TESTS();
}
