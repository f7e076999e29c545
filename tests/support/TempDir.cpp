/*
 * Gives tests a scratch folder, a umask held for a scope, and checks of the permissions that
 * result.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zotest {

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/zotest-XXXXXX")), path_(dir_.path()) {}

QString TempDir::sub(const QString& relative) const
{
    const QString p = path_ + QLatin1Char('/') + relative;
    // Only the parent folders are made: sub("a/b.txt") creates a, not b.txt.
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

QString binaryDir()
{
    return QString::fromLocal8Bit(qgetenv("ZO_TEST_BINARY_DIR"));
}

Umask::Umask(mode_t mask) : old_(::umask(mask)) {}

Umask::~Umask()
{
    ::umask(old_);
}

mode_t permissionsOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void expectSharedFolders(const QString& top, const QString& folder)
{
    const QString stop = QDir::cleanPath(top);
    QString f = QDir::cleanPath(folder);
    EXPECT_TRUE(f.startsWith(stop + QLatin1Char('/'))) << f.toStdString();
    // With top /t and folder /t/a/b this checks /t/a/b, then /t/a, and stops at /t. The added
    // slash keeps /tx from counting as inside /t.
    for (; f.startsWith(stop + QLatin1Char('/')); f = QFileInfo(f).path())
        EXPECT_EQ(permissionsOf(f), mode_t(0750)) << f.toStdString();
}

} // namespace zotest
