// Files and folders made with the modes of shared data.
#include "platform/sys/Permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

bool makePath(const QString& folder)
{
    if (folder.isEmpty()) return false;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir()) return true;
    // From the top down: each missing part is made, then given its mode outright,
    // since the umask may have narrowed what mkdir gave it.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), kSharedFolderMode) == 0) {
            if (::chmod(name.constData(), kSharedFolderMode) != 0) return false;
        } else if (errno != EEXIST || !QFileInfo(path).isDir()) {
            return false;
        }
    }
    return true;
}

int openSharedFile(const QString& path, int extraFlags)
{
    const QByteArray name = QFile::encodeName(path);
    // A file removed between the two opens is made again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_EXCL first, so that only a file this call made gets its mode changed.
        int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | extraFlags, kSharedFileMode);
        if (fd >= 0) {
            if (::fchmod(fd, kSharedFileMode) != 0) {
                const int err = errno;
                ::close(fd);
                errno = err;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST || (extraFlags & O_EXCL)) return -1;
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (extraFlags & ~O_EXCL));
        if (fd >= 0 || errno != ENOENT) return fd;
    }
    return -1;
}

bool setSharedFileMode(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), kSharedFileMode) == 0;
}

} // namespace sys
