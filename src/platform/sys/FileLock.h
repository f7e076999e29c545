// A lock beside a file that several workstations rewrite whole (a user's settings
// file, the pattern set): "<file>.lock" held with an open-file-description lock
// for the read-change-write of one save, so that two saves never interleave and
// the second one reads what the first one wrote. The lock belongs to the
// descriptor, so a process that dies releases it; the lock file itself stays,
// since removing it would let a late opener lock a file nobody else sees.
#pragma once

#include <QString>

namespace sys {

class FileLock
{
public:
    // How long a save waits for another one by default, as the data layer waits for a busy file.
    static constexpr int kDefaultWaitMs = 10000;

    explicit FileLock(const QString& file);
    ~FileLock(); // releases
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to waitMs for the lock; false when another holder keeps it that long
    // or the lock file cannot be made.
    [[nodiscard]] bool acquire(int waitMs = kDefaultWaitMs);
    void release();
    bool isHeld() const { return fd_ >= 0; }
    const QString& lockFilePath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace sys
