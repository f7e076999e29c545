// The lock beside a file rewritten whole; see FileLock.h.
#include "platform/sys/FileLock.h"

#include "platform/sys/Permissions.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {

// Between two attempts: short against a save, which takes milliseconds.
constexpr int kRetryMs = 10;

} // namespace

FileLock::FileLock(const QString& file) : path_(file + QStringLiteral(".lock")) {}

FileLock::~FileLock()
{
    release();
}

bool FileLock::acquire(int waitMs)
{
    if (fd_ >= 0) return true;
    const int fd = openSharedFile(path_);
    if (fd < 0) return false;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            fd_ = fd;
            return true;
        }
        if ((errno != EAGAIN && errno != EACCES) || deadline.hasExpired()) {
            ::close(fd);
            return false;
        }
        QThread::msleep(kRetryMs);
    }
}

void FileLock::release()
{
    if (fd_ < 0) return;
    ::close(fd_); // the lock goes with its descriptor
    fd_ = -1;
}

} // namespace sys
