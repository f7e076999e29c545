// Golden files; see Golden.h.
#include "support/Golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace zotest {

QString goldenPath(const QString& relativePath)
{
    return QDir::cleanPath(QStringLiteral(ZO_TESTS_SOURCE_DIR) + QLatin1Char('/') + relativePath);
}

void expectGolden(const QString& relativePath, const QString& actualText)
{
    const QString path = goldenPath(relativePath);
    if (qEnvironmentVariable("ZO_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        const bool written =
            out.open(QIODevice::WriteOnly) && out.write(actualText.toUtf8()) >= 0 && out.commit();
        EXPECT_TRUE(written) << "cannot write " << path.toStdString();
        return;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << path.toStdString()
                      << "; run with ZO_UPDATE_GOLDEN=1 to make it";
        return;
    }
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actualText) return;
    const QStringList e = expected.split(QLatin1Char('\n'));
    const QStringList a = actualText.split(QLatin1Char('\n'));
    qsizetype line = 0;
    while (line < e.size() && line < a.size() && e[line] == a[line])
        ++line;
    ADD_FAILURE() << relativePath.toStdString() << ": line " << line + 1 << " differs\n  golden: "
                  << (line < e.size() ? e[line].toStdString() : std::string("<end>"))
                  << "\n  actual: " << (line < a.size() ? a[line].toStdString() : std::string("<end>"))
                  << "\n(ZO_UPDATE_GOLDEN=1 rewrites the file for review)";
}

} // namespace zotest
