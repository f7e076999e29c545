// Test main of the tests above the application shell: an offscreen QApplication
// with every service registered as the program does at start-up, and registered
// again before each test, so that a fake a test puts in a slot never reaches the
// next one.
#include "platform/sys/QtLocale.h"
#include "platform/widgets/Application.h"
#include "program/AllServices.h"

#include <gtest/gtest.h>

#include "support/Checks.h"

namespace {

class RegisterServicesEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { registerAllServices(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::Application app(argc, argv);
    sys::installQtPolish(); // as the program starts
    registerAllServices();
    ::testing::InitGoogleTest(&argc, argv);
    zotest::installChecks();
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegisterServicesEachTest);
    return RUN_ALL_TESTS();
}
