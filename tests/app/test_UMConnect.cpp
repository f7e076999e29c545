// The administration connection on a suite made by zoadmin: the private folder
// below TempDir emptied of a dead copy's files (never through a link, never a
// running copy's), refused for a relative TempDir, and the names it hands out
// only while it is up.
#include "AdminSuiteFixture.h"

#include "platform/sys/Ini.h"

#include <QFile>

using namespace zotest;

namespace {

class UMConnectTest : public AdminSuiteTest
{
protected:
    QString privateFolder() const { return dir.path() + QStringLiteral("/temp/QZ/UMLOG"); }
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(UMConnectTest, EmptiesItsPrivateFolderWithoutLeavingIt)
{
    const QString outside = dir.path() + QStringLiteral("/outside/keep.txt");
    touch(outside);
    touch(privateFolder() + QStringLiteral("/old.tmp"));
    touch(privateFolder() + QStringLiteral("/sub/old.tmp"));
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), privateFolder() + QStringLiteral("/link")));

    connect();
    EXPECT_EQ(connection->GetSessionName(), QStringLiteral("ssnUMQZ"));
    EXPECT_EQ(connection->GetDatabaseName(), QStringLiteral("dbUMQZ"));
    EXPECT_FALSE(QFileInfo::exists(privateFolder() + QStringLiteral("/old.tmp")));
    EXPECT_FALSE(QFileInfo::exists(privateFolder() + QStringLiteral("/sub/old.tmp")));
    EXPECT_TRUE(QFileInfo::exists(outside));

    // A second connection of the same folder finds it in use and leaves its files.
    touch(privateFolder() + QStringLiteral("/mine.tmp"));
    TUMConnect second(&registry);
    QString window;
    answerErrorWindow(&window);
    EXPECT_FALSE(second.Connect(QStringLiteral("ssnSecond"), QStringLiteral("dbSecond"), true,
                                QStringLiteral("\\QZ\\UMLOG")));
    EXPECT_TRUE(window.contains(QStringLiteral("UM_0131")));
    EXPECT_TRUE(QFileInfo::exists(privateFolder() + QStringLiteral("/mine.tmp")));
    EXPECT_TRUE(second.GetDatabaseName().isEmpty());
}

TEST_F(UMConnectTest, MakesItsPrivateFolderForOwnerAndGroupWhateverTheUmask)
{
    {
        zotest::Umask umask(022);
        connect();
    }
    zotest::expectSharedFolders(dir.path() + QStringLiteral("/temp"), privateFolder());
}

TEST_F(UMConnectTest, RefusesARelativeTempDirAndAMissingDatabase)
{
    registry.SetOptions(evNone, mQZ);
    registry.ReadAndCheck();
    registry.SetTempDir(QStringLiteral("relative/temp"));
    TUMConnect connection(&registry);
    QString window;
    answerErrorWindow(&window);
    EXPECT_FALSE(connection.Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                                    QStringLiteral("\\QZ\\UMLOG")));
    EXPECT_TRUE(window.contains(QStringLiteral("UM_0130")));
    EXPECT_TRUE(window.contains(QStringLiteral("Brak dostępu do baz danych modułu \"Administrator\"")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));

    registry.ReadAndCheck();
    suite.reset();
    ASSERT_TRUE(QFile::remove(root() + QStringLiteral("/DATA/UM/data.sqlite")));
    answerErrorWindow(&window);
    EXPECT_FALSE(connection.Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                                    QStringLiteral("\\QZ\\UMLOG")));
    EXPECT_TRUE(window.contains(QStringLiteral("UM_0131")));
}

} // namespace
