// The single-instance guard over an open-file-description lock.
#include "platform/sys/SingleInstance.h"

#include "platform/sys/Paths.h"
#include "platform/sys/Permissions.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

SingleInstance::SingleInstance(const QString& name) : name_(name) {}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockFilePath() const
{
    return configDir() + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

bool SingleInstance::tryAcquire()
{
    // Opening the file again would make a second description, whose lock conflicts with the one
    // already held.
    if (fd_ >= 0) return true;
    if (!isSafePathPart(name_)) return false;
    const QString dir = configDir();
    if (!makePath(dir)) return false;
    const QByteArray path = QFile::encodeName(lockFilePath());
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the
    // lock after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // Zeroed, since start and length 0 cover the whole file and an open-file-description lock
    // requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::release()
{
    if (fd_ < 0) return;
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &lock);
    // The file stays: a copy that opened it just before a removal would lock a file nobody sees.
    ::close(fd_);
    fd_ = -1;
}

bool SingleInstance::isRunning(const QString& name)
{
    // The result is computed first; then the probe's destructor drops the lock if it took one.
    SingleInstance probe(name);
    return !probe.tryAcquire();
}

} // namespace sys
