// Test main of the widget tests: an offscreen QApplication for the run.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/Checks.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    return RUN_ALL_TESTS();
}
