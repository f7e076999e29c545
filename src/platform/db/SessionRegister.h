// A location's register of the sessions open on it (table zo_sessions), one row
// per open Database with host and pid. Each session proves it is alive by an
// open-file-description lock on sessions/<id>.lock. A session of another process
// whose lock file can be locked is dead: whoever meets its row removes it with
// its record locks and its file, and a lock file left without a row (a process
// that died between making it and registering) goes the same way. Sessions of
// one's own process are judged from the in-process set of live ids, never by
// opening their files.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace db {

class Database;

struct SessionInfo
{
    QString id;
    QString host;
    qint64 pid = 0;
    QDateTime started;
    bool closing = false;
};

class SessionRegister
{
public:
    explicit SessionRegister(Database& db);
    ~SessionRegister();
    SessionRegister(const SessionRegister&) = delete;
    SessionRegister& operator=(const SessionRegister&) = delete;

    // Takes the lock file, then enters the row (refused with db::InUse while
    // another live session holds the "closing" mark). Makes the own tables.
    void enter();
    // Removes the row and the lock file; a row that cannot be removed now is
    // stale once the file is gone.
    void leave();
    bool isEntered() const { return !id_.isEmpty(); }
    const QString& id() const { return id_; }

    bool isAlive(const QString& sessionId) const;
    // Removes dead sessions, their record locks and lock files. Inside a write transaction.
    void purgeDead();
    // Removes one session's row, its record locks and (another's) lock file.
    void removeSession(const QString& sessionId);
    // The host a live session registered from; empty for a session without a row.
    QString hostOf(const QString& sessionId);

    QList<SessionInfo> otherLiveSessions();
    void beginExclusive();
    void endExclusive();

private:
    QString lockFilePath(const QString& sessionId) const;
    QString sessionsFolder() const;
    void removeOrphanLockFiles();

    Database& db_;
    QString id_;
    int lockFd_ = -1;
};

} // namespace db
