// A temporary folder per test, removed afterwards; the folder every test's
// locations and files live in.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zotest {

class TempDir
{
public:
    TempDir();
    const QString& path() const { return path_; }
    QString sub(const QString& relative) const; // path/relative, folders made

private:
    QTemporaryDir dir_;
    QString path_;
};

// The folder of the test binaries' build tree (for helper programs).
QString binaryDir();

} // namespace zotest
