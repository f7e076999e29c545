// Folders of the program and the path rules: where configuration and cache go,
// names found whatever their letter case, names that may become a path part, and
// emptying a folder without ever leaving it through a symbolic link.
#include "platform/sys/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Sets (or unsets, for nullptr) an environment variable for the scope.
class EnvScope
{
public:
    // The old state is taken before the variable is touched. had_ is kept apart from old_ because
    // qgetenv() gives an empty array both for an unset variable and for one set to nothing, and
    // the destructor must restore the right one. The name is kept as a pointer, so it has to
    // outlive the scope, as a literal does.
    EnvScope(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvScope()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Makes the missing parent folders first, since QFile does not create them. A failed ASSERT leaves
// this helper, not the calling test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(Paths, ConfigAndCacheFoldersFollowTheEnvironment)
{
    // Falling order of precedence. The program's own variable is taken as the complete folder,
    // while XDG_CONFIG_HOME and HOME get the program's name added: "/xdg" gives "/xdg/zomuqz".
    const struct
    {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/suite/config", "/xdg", "/home/jan", "/srv/suite/config"},
        {nullptr, "/xdg", "/home/jan", "/xdg/zomuqz"},
        {nullptr, nullptr, "/home/jan", "/home/jan/.config/zomuqz"},
        {nullptr, "relative/xdg", "/home/jan", "/home/jan/.config/zomuqz"}, // XDG ignores relative values
    };
    for (const auto& c : cases) {
        // All three are set or unset in each round, so variables of the machine running the tests
        // cannot decide a case.
        EnvScope own("ZOMUQZ_CONFIG_DIR", c.own);
        EnvScope xdg("XDG_CONFIG_HOME", c.xdg);
        EnvScope home("HOME", c.home);
        EXPECT_EQ(sys::configDir(), QString::fromLatin1(c.expected))
            << (c.own ? c.own : "") << (c.xdg ? c.xdg : "");
    }
    EnvScope home("HOME", "/home/ola");
    {
        // The inner block ends this scope before the next one unsets the variable, while HOME
        // stays set for both checks.
        EnvScope cache("XDG_CACHE_HOME", "/var/cache/ola");
        EXPECT_EQ(sys::cacheDir(), QStringLiteral("/var/cache/ola/zomuqz"));
    }
    EnvScope cache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(sys::cacheDir(), QStringLiteral("/home/ola/.cache/zomuqz"));
}

TEST(Paths, FindsNamesWhateverTheirCase)
{
    zotest::TempDir dir;
    touch(dir.path() + QStringLiteral("/Rysunki/LOGO/dealer.IZO"));
    touch(dir.path() + QStringLiteral("/Dealer.Ini"));
    EXPECT_EQ(sys::findCaseInsensitive(dir.path(), QStringLiteral("DEALER.INI")),
              dir.path() + QStringLiteral("/Dealer.Ini"));
    // Backslashes separate folders as well, and each part is matched on its own. The result
    // carries the spelling found on disk, which a case-sensitive file system needs to open the
    // file.
    EXPECT_EQ(sys::findCaseInsensitive(dir.path(), QStringLiteral("Rysunki\\Logo\\Dealer.izo")),
              dir.path() + QStringLiteral("/Rysunki/LOGO/dealer.IZO"));
    EXPECT_EQ(sys::findPathCaseInsensitive(dir.path() + QStringLiteral("/rysunki/logo/DEALER.izo")),
              dir.path() + QStringLiteral("/Rysunki/LOGO/dealer.IZO"));
    EXPECT_TRUE(sys::findCaseInsensitive(dir.path(), QStringLiteral("Brak.ini")).isEmpty());
    // Dealer.Ini does exist one level up, so the empty result comes from refusing "..", not from a
    // missing file.
    EXPECT_TRUE(
        sys::findCaseInsensitive(dir.path() + QStringLiteral("/Rysunki"), QStringLiteral("../Dealer.Ini"))
            .isEmpty());
}

TEST(Paths, SafePathParts)
{
    // A single dot inside a name is fine, but two dots are refused even with other letters before
    // or after them, as are blank names and both kinds of slash.
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"JAN", true},   {"jan.kowal", true}, {"", false},    {"   ", false}, {"A/B", false},
        {"A\\B", false}, {"..", false},       {"..X", false}, {"X..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::isSafePathPart(QString::fromLatin1(c.name)), c.safe) << c.name;
}

TEST(Paths, EmptiesAFolderWithoutFollowingLinks)
{
    zotest::TempDir dir;
    const QString own = dir.path() + QStringLiteral("/QZ/UMLOG");
    const QString outside = dir.path() + QStringLiteral("/outside");
    touch(own + QStringLiteral("/a.tmp"));
    touch(own + QStringLiteral("/sub/b.tmp"));
    touch(outside + QStringLiteral("/keep.txt"));
    // One link to a folder and one to a file, both leading outside. The links themselves must go,
    // and keep.txt behind them must stay.
    ASSERT_TRUE(QFile::link(outside, own + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), own + QStringLiteral("/filelink")));

    EXPECT_TRUE(sys::removeFilesBelow(own));
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral("/a.tmp")));
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral("/sub/b.tmp")));
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/sub")).isDir()); // folders stay
    // Asks about the link itself. QFileInfo::exists() follows links, so it would also be false for
    // a link left behind with its target deleted.
    EXPECT_FALSE(QFileInfo(own + QStringLiteral("/link")).isSymLink());
    EXPECT_FALSE(QFileInfo(own + QStringLiteral("/filelink")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt"))); // the targets are untouched

    // A folder reached through a link, a relative or a blank path is refused.
    const QString linked = dir.path() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside, linked));
    // Here the starting folder is itself a link, so emptying it would delete files in "outside". A
    // relative path is refused too, as its meaning depends on the current folder.
    EXPECT_FALSE(sys::removeFilesBelow(linked));
    EXPECT_FALSE(sys::removeFilesBelow(QStringLiteral("relative/folder")));
    EXPECT_FALSE(sys::removeFilesBelow(QString()));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

} // namespace
