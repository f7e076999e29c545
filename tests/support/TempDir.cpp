#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

namespace zotest {

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/zotest-XXXXXX")), path_(dir_.path()) {}

QString TempDir::sub(const QString& relative) const
{
    const QString p = path_ + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

QString binaryDir()
{
    return QString::fromLocal8Bit(qgetenv("ZO_TEST_BINARY_DIR"));
}

} // namespace zotest
