// Test main of the engine tests: a QCoreApplication for the run (Qt's file and
// text classes want one), then every GoogleTest.
#include "platform/sys/QtLocale.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/Checks.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sys::installQtPolish(); // as the program starts
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    return RUN_ALL_TESTS();
}
