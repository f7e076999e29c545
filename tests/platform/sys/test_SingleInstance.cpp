// The named single-instance guard: one holder per name across processes and
// inside one process, released by its owner or with the owner's process.
#include "platform/sys/SingleInstance.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFileInfo>

namespace {

// Points ZOMUQZ_CONFIG_DIR at a temporary folder for each case, so the lock files land there and
// apart from those of a running program. Holders inside this process are plain guard objects; a
// holder in another process runs through inChild, where the exit code carries the result of
// tryAcquire back. The variable is put back after the case as it was found, set or unset.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so whether
        // it was set is kept apart.
        had_ = qEnvironmentVariableIsSet("ZOMUQZ_CONFIG_DIR");
        old_ = qgetenv("ZOMUQZ_CONFIG_DIR");
        qputenv("ZOMUQZ_CONFIG_DIR", dir_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (had_)
            qputenv("ZOMUQZ_CONFIG_DIR", old_);
        else
            qunsetenv("ZOMUQZ_CONFIG_DIR");
    }

    // Runs `body` in a child process; its exit code.
    static int inChild(const std::function<int()>& body) { return zotest::runInChild(body); }

    zotest::TempDir dir_;
    bool had_ = false;
    QByteArray old_;
};

TEST_F(SingleInstanceTest, OneHolderInsideTheProcess)
{
    sys::SingleInstance first(QStringLiteral("ZOMUUM"));
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_EQ(first.lockFilePath(), dir_.path() + QStringLiteral("/ZOMUUM.lock"));
    EXPECT_TRUE(QFileInfo::exists(first.lockFilePath()));
    EXPECT_TRUE(first.tryAcquire()); // holding it already

    sys::SingleInstance second(QStringLiteral("ZOMUUM"));
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(sys::SingleInstance::isRunning(QStringLiteral("ZOMUUM")));
    sys::SingleInstance other(QStringLiteral("ZOMUORBITQZ"));
    EXPECT_TRUE(other.tryAcquire()); // names are independent

    first.release();
    EXPECT_FALSE(sys::SingleInstance::isRunning(QStringLiteral("ZOMUUM")));
    // A refused guard stays usable: second failed above and takes the name now that first has let
    // it go.
    EXPECT_TRUE(second.tryAcquire());
    {
        sys::SingleInstance scoped(QStringLiteral("SCOPED"));
        ASSERT_TRUE(scoped.tryAcquire());
    }
    EXPECT_FALSE(sys::SingleInstance::isRunning(QStringLiteral("SCOPED"))); // the destructor released it
}

TEST_F(SingleInstanceTest, MakesItsFolderForOwnerAndGroupWhateverTheUmask)
{
    const QString folder = dir_.path() + QStringLiteral("/config/zomuqz");
    // Neither level of this path exists yet, so tryAcquire has to make both. TearDown still
    // restores the right value, because old_ was read before this change.
    qputenv("ZOMUQZ_CONFIG_DIR", folder.toLocal8Bit());
    // A umask of 022 takes away the group's write bit: a folder asked for with 0775 would come out
    // as 0755.
    zotest::Umask umask(022);
    sys::SingleInstance guard(QStringLiteral("ZOMUUM"));
    ASSERT_TRUE(guard.tryAcquire());
    zotest::expectSharedFolders(dir_.path(), folder);
}

TEST_F(SingleInstanceTest, OneHolderAcrossProcessesAndReleasedWithTheProcess)
{
    // Exit code 0 means the child got the name and 1 that it was refused. The guard is local, so
    // its destructor runs in the child.
    auto childTries = [] {
        sys::SingleInstance guard(QStringLiteral("ZOMUUM"));
        return guard.tryAcquire() ? 0 : 1;
    };
    {
        sys::SingleInstance mine(QStringLiteral("ZOMUUM"));
        ASSERT_TRUE(mine.tryAcquire());
        EXPECT_EQ(inChild(childTries), 1);
    }
    EXPECT_EQ(inChild(childTries), 0);

    // A holder that ends without releasing leaves nothing behind.
    EXPECT_EQ(inChild([] {
                  // Never deleted, so no destructor runs and only the end of the child can free
                  // the name.
                  auto* leaked = new sys::SingleInstance(QStringLiteral("ZOMUUM"));
                  return leaked->tryAcquire() ? 0 : 1;
              }),
              0);
    sys::SingleInstance after(QStringLiteral("ZOMUUM"));
    EXPECT_TRUE(after.tryAcquire());
}

TEST_F(SingleInstanceTest, RefusesNamesThatLeaveTheFolder)
{
    // Lock files are named folder/NAME.lock, so the first name would climb to the parent and the
    // second would point into a subfolder.
    for (const char* name : {"../ZOMUUM", "a/b", ""}) {
        sys::SingleInstance guard(QString::fromLatin1(name));
        EXPECT_FALSE(guard.tryAcquire()) << name;
    }
}

} // namespace
