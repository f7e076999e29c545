// A temporary folder per test, removed afterwards; the folder every test's
// locations and files live in.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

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

// Runs with the given umask and puts the old one back: under 022 a folder made
// with a plain mkdir is 0755, where the program's folders must be 0750.
class Umask
{
public:
    explicit Umask(mode_t mask);
    ~Umask();
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

// The permission bits of a file or folder; 0 when it is missing.
mode_t permissionsOf(const QString& path);
// Expects folder and every folder above it, up to and without top, to be 0750.
void expectSharedFolders(const QString& top, const QString& folder);

} // namespace zotest
