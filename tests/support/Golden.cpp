/*
 * Finds the golden file under the test's source folder and either rewrites it without comparing,
 * or reads it and reports the first line that differs.
 */
#include "support/Golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

namespace zotest {

void expectGolden(const QString& relPath, const QString& actual)
{
    const QString path = QString::fromUtf8(testSourceDir()) + QStringLiteral("/golden/") + relPath;
    if (qEnvironmentVariable("ZO_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile out(path);
        const QByteArray bytes = actual.toUtf8();
        // QSaveFile replaces the old file only in commit(), so a failed write leaves it as it was.
        // ASSERT_TRUE leaves this function only; the calling test runs on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
            << "cannot write " << path.toStdString();
        std::cerr << "golden file written: " << path.toStdString() << '\n';
        return;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << path.toStdString() << " (ZO_UPDATE_GOLDEN=1 writes it)";
        return;
    }
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual) return;
    // The first line that differs says more than two pages of text.
    const QStringList e = expected.split(u'\n'), a = actual.split(u'\n');
    qsizetype line = 0;
    while (line < e.size() && line < a.size() && e[line] == a[line])
        ++line;
    ADD_FAILURE() << "output differs from " << path.toStdString() << " at line " << line + 1
                  << "\n  golden: " << (line < e.size() ? e[line].toStdString() : std::string("<end>"))
                  << "\n  actual: " << (line < a.size() ? a[line].toStdString() : std::string("<end>"))
                  << "\n(ZO_UPDATE_GOLDEN=1 rewrites the file for review)";
}

} // namespace zotest
