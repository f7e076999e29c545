// Starting the administration program: refused while it runs, or when its file
// is missing, which names the path.
#include "AdminSuiteFixture.h"

#include "app/ZomuUtils.h"
#include "platform/sys/SingleInstance.h"

#include <QCoreApplication>

using namespace zotest;

namespace {

using ZomuUtilsTest = AdminRootTest;

TEST_F(ZomuUtilsTest, RunAdministratorRefusesAMissingProgramAndARunningOne)
{
    bool closedFirst = false;
    dialogs.answer(mrOk);
    EXPECT_FALSE(RunAdministrator(
        &registry, AdminSwitch::Firms(), [&] { closedFirst = dialogs.messages().empty(); }, false));
    EXPECT_EQ(lastMessage().caption, QStringLiteral("Błąd"));
    EXPECT_EQ(lastMessage().text, QStringLiteral("Nie znaleziono programu: ") +
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/zoadmin"));
    EXPECT_TRUE(closedFirst);

    sys::SingleInstance running(AdministratorInstanceName());
    ASSERT_TRUE(running.tryAcquire());
    dialogs.answer(mrOk);
    EXPECT_FALSE(RunAdministrator(&registry, AdminSwitch::ArchiveAtLogout(), {}, false));
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Program ZOMU ORBIT Administrator jest już uruchomiony na tym stanowisku."));

    // Asked first: anything but Yes ends it before anything happens.
    running.release();
    dialogs.answer(mrNo);
    EXPECT_FALSE(RunAdministrator(&registry, AdminSwitch::Users(), {}, true));
    EXPECT_EQ(lastMessage().caption, QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(dialogs.messages().size(), 3u);
}

} // namespace
