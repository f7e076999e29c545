// A named single-instance guard ("ZOMUORBITQZ" for the program, "ZOMUUM" for the
// administration program): a lock file in the configuration folder held with an
// open-file-description lock. The lock belongs to the descriptor, so a second
// guard of the same name refuses even inside the same process, and the system
// drops it when the process ends however it ends; a stale file is harmless.
#pragma once

#include <QString>

namespace sys {

class SingleInstance
{
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance(); // releases
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    const QString& name() const { return name_; }
    // configDir()/<name>.lock; the name must be a safe path part.
    QString lockFilePath() const;

    // True when this guard holds the name now (also when it held it already);
    // false when another guard, in this process or another, holds it, or the
    // lock file cannot be made.
    bool tryAcquire();
    void release();
    bool isHeld() const { return fd_ >= 0; }

    // Whether some guard holds the name now; takes and drops it at once.
    static bool isRunning(const QString& name);

private:
    QString name_;
    int fd_ = -1;
};

} // namespace sys
