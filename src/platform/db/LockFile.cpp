// Lock files of sessions and private folders.
#include "platform/db/LockFile.h"

#include "platform/db/Error.h"
#include "platform/sys/Permissions.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::lockfile {

namespace {

// Attempts when the file is removed between its opening and its locking.
constexpr int kHoldAttempts = 10;

int ofdLock(int fd, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file
    return ::fcntl(fd, F_OFD_SETLK, &fl);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether the path still names the file open on fd.
bool stillNamed(int fd, const QByteArray& name)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

int hold(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
        const int fd = sys::openSharedFile(path);
        if (fd < 0)
            throw Error(QStringLiteral("Nie można utworzyć pliku blokady %1: %2").arg(path, systemError()));
        if (ofdLock(fd, F_WRLCK) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EAGAIN || err == EACCES) return -1;
            errno = err;
            throw Error(QStringLiteral("Nie można zablokować pliku %1: %2").arg(path, systemError()));
        }
        // Someone who found the file free before our lock may have removed it: then
        // our lock proves nothing to anyone, so make the file again.
        if (stillNamed(fd, name)) return fd;
        ::close(fd);
    }
    throw Error(QStringLiteral("Nie można zablokować pliku %1: plik jest ciągle usuwany").arg(path));
}

void release(int fd, const QString& path, bool removeFile)
{
    if (fd < 0) return;
    // Deleted while still held, so nobody can take it over in between.
    if (removeFile) QFile::remove(path);
    ::close(fd);
}

bool isHeld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Read-only with a read lock: the probe needs no write access to another user's file.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;
    const bool free = ofdLock(fd, F_RDLCK) == 0;
    ::close(fd); // an OFD lock goes with its own descriptor only
    return !free;
}

} // namespace db::lockfile
