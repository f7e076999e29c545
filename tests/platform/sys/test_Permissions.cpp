// Modes of the folders and files made for shared data: exact whatever the
// umask, made only where missing, and an existing file's mode left alone.
#include "platform/sys/Permissions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Runs with a umask that would narrow or widen the modes, and puts the old one back.
class UmaskGuard
{
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(Permissions, FoldersAreMadeWithTheSharedModeAndExistingOnesKeepTheirs)
{
    zotest::TempDir tmp;
    const QString existing = tmp.path() + QStringLiteral("/firma");
    ASSERT_TRUE(QDir().mkpath(existing));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0700), 0);
    for (mode_t mask : {mode_t(0), mode_t(077)}) {
        UmaskGuard guard(mask);
        const QString deep = existing + QStringLiteral("/rok%1/a/b").arg(mask);
        ASSERT_TRUE(sys::makePath(deep)) << mask;
        ASSERT_TRUE(sys::makePath(deep)) << "again, on what exists";
        const QString made[] = {deep, QFileInfo(deep).path(), existing + QStringLiteral("/rok%1").arg(mask)};
        for (const QString& folder : made)
            EXPECT_EQ(modeOf(folder), sys::kSharedFolderMode) << folder.toStdString();
    }
    EXPECT_EQ(modeOf(existing), mode_t(0700));

    const QString file = existing + QStringLiteral("/plik");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(sys::makePath(file + QStringLiteral("/pod"))) << "a file stands in the way";
    EXPECT_FALSE(sys::makePath(QString()));
}

TEST(Permissions, FilesAreMadeWithTheSharedMode)
{
    zotest::TempDir tmp;
    const QString path = tmp.path() + QStringLiteral("/data.sqlite");
    {
        UmaskGuard guard(0);
        const int fd = sys::openSharedFile(path);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(modeOf(path), sys::kSharedFileMode);

    // An existing file is opened as it is; with O_EXCL it is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const int again = sys::openSharedFile(path);
    ASSERT_GE(again, 0);
    ::close(again);
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(sys::openSharedFile(path, O_EXCL), -1);
    EXPECT_EQ(errno, EEXIST);

    ASSERT_TRUE(sys::setSharedFileMode(path));
    EXPECT_EQ(modeOf(path), sys::kSharedFileMode);
    EXPECT_FALSE(sys::setSharedFileMode(tmp.path() + QStringLiteral("/brak")));
}

} // namespace
