// The lock beside a file rewritten whole: a second holder (another process, or
// another lock object in this one) waits for the first and gives up after its
// wait; the lock goes with its holder, however the holder ends.
#include "platform/sys/FileLock.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(FileLockTest, ASecondHolderWaitsForTheFirstAndGivesUpAfterItsWait)
{
    zotest::TempDir dir;
    const QString file = dir.path() + QStringLiteral("/wzorce.xml");
    zotest::ChildProcess holder([file](zotest::ChildProcess& self) {
        sys::FileLock lock(file);
        if (!lock.acquire(0)) return 1;
        self.ready();
        self.awaitGo();
        return 0;
    });
    ASSERT_TRUE(holder.awaitReady());
    sys::FileLock mine(file);
    EXPECT_EQ(mine.lockFilePath(), file + QStringLiteral(".lock"));
    EXPECT_FALSE(mine.acquire(50));
    EXPECT_FALSE(mine.isHeld());
    holder.go();
    EXPECT_EQ(holder.wait(), 0);
    ASSERT_TRUE(mine.acquire(0));

    // Inside one process a second lock object is a second holder too.
    sys::FileLock second(file);
    EXPECT_FALSE(second.acquire(0));
    mine.release();
    EXPECT_TRUE(second.acquire(0));
    second.release();

    // A holder killed while holding releases the lock with its end.
    zotest::ChildProcess killed([file](zotest::ChildProcess& self) {
        sys::FileLock lock(file);
        if (!lock.acquire(0)) return 1;
        self.ready();
        self.awaitGo();
        return 0;
    });
    ASSERT_TRUE(killed.awaitReady());
    EXPECT_FALSE(mine.acquire(0));
    killed.kill();
    EXPECT_EQ(killed.wait(), -SIGKILL);
    EXPECT_TRUE(mine.acquire(0));
}

} // namespace
