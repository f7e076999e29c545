// The session register of a location and the liveness of its entries.
#include "platform/db/SessionRegister.h"
#include "platform/sys/Assert.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/LockFile.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Permissions.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

#include <unistd.h>

namespace db {

namespace {

const QString kSessionsFolder = QStringLiteral("sessions");
const QString kLockSuffix = QStringLiteral(".lock");

const char* kOwnTablesSql = "CREATE TABLE IF NOT EXISTS zo_sessions ("
                            "id TEXT NOT NULL PRIMARY KEY, host TEXT NOT NULL, pid INT NOT NULL, "
                            "started TEXT NOT NULL, closing INT NOT NULL DEFAULT 0);"
                            "CREATE TABLE IF NOT EXISTS zo_locks ("
                            "tbl TEXT NOT NULL, key TEXT NOT NULL, owner TEXT NOT NULL, taken TEXT, "
                            "PRIMARY KEY (tbl, key))";

// Session ids of the open Databases of this process. A forked child starts
// with none: what it inherited belongs to its parent and is probed like any other.
QSet<QString>& liveIds()
{
    static QSet<QString> ids;
    static pid_t owner = ::getpid();
    if (owner != ::getpid()) {
        ids.clear();
        owner = ::getpid();
    }
    return ids;
}

const QString& hostName()
{
    static const QString host = QSysInfo::machineHostName();
    return host;
}

// Ids come from the shared register and become file names: only what we make.
bool isWellFormedId(const QString& id)
{
    if (id.isEmpty() || id.size() > 64) return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || u == u'-')) return false;
    }
    return true;
}

} // namespace

SessionRegister::SessionRegister(Database& db) : db_(db) {}

SessionRegister::~SessionRegister()
{
    // The Database leaves before it goes; if its closing failed half-way, the file
    // is let go at least, so that others see the row as stale.
    if (lockFd_ >= 0) {
        liveIds().remove(id_);
        lockfile::release(lockFd_, lockFilePath(id_), true);
    }
}

QString SessionRegister::sessionsFolder() const
{
    return db_.folder() + QLatin1Char('/') + kSessionsFolder;
}

QString SessionRegister::lockFilePath(const QString& sessionId) const
{
    return sessionsFolder() + QLatin1Char('/') + sessionId + kLockSuffix;
}

void SessionRegister::enter()
{
    ZO_ASSERT(!isEntered());
    if (!sys::makePath(sessionsFolder()))
        throw Error(QStringLiteral("Nie można utworzyć katalogu %1").arg(sessionsFolder()));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The file is locked before the row exists, so a row always has a proof of life.
    const int fd = lockfile::hold(lockFilePath(id));
    if (fd < 0) throw Error(QStringLiteral("Nie można zablokować pliku %1").arg(lockFilePath(id)));
    lockFd_ = fd;
    id_ = id;
    liveIds().insert(id);
    try {
        Transaction t(db_);
        db_.connection().exec(QString::fromLatin1(kOwnTablesSql));
        purgeDead();
        {
            Statement st(db_.connection(), QStringLiteral("SELECT host FROM zo_sessions WHERE closing <> 0"));
            if (st.step())
                throw InUse(QStringLiteral("Dane w lokalizacji %1 są zamykane przez innego użytkownika "
                                           "(komputer %2). Spróbuj ponownie później.")
                                .arg(db_.folder(), st.text(0)));
        }
        Statement st(db_.connection(),
                     QStringLiteral("INSERT INTO zo_sessions (id, host, pid, started, closing) "
                                    "VALUES (?, ?, ?, ?, 0)"));
        st.bindAll({id, hostName(), qint64(::getpid()), dateTimeToStorage(QDateTime::currentDateTime())});
        st.execUncounted();
        t.commit();
    } catch (...) {
        liveIds().remove(id);
        lockfile::release(lockFd_, lockFilePath(id), true);
        lockFd_ = -1;
        id_.clear();
        throw;
    }
}

void SessionRegister::leave()
{
    if (!isEntered()) return;
    try {
        Transaction t(db_);
        removeSession(id_);
        t.commit();
    } catch (...) {
        // Left behind, the rows are stale once the lock file is gone; others remove them.
    }
    liveIds().remove(id_);
    lockfile::release(lockFd_, lockFilePath(id_), true);
    lockFd_ = -1;
    id_.clear();
}

bool SessionRegister::isAlive(const QString& sessionId) const
{
    // Our own process: judged here, never by opening another Database's lock file.
    if (sessionId == id_ || liveIds().contains(sessionId)) return true;
    if (!isWellFormedId(sessionId)) return false;
    return lockfile::isHeld(lockFilePath(sessionId));
}

void SessionRegister::removeSession(const QString& sessionId)
{
    Connection& conn = db_.connection();
    Statement locks(conn, QStringLiteral("DELETE FROM zo_locks WHERE owner = ?"));
    locks.bind(1, sessionId);
    locks.execUncounted();
    Statement row(conn, QStringLiteral("DELETE FROM zo_sessions WHERE id = ?"));
    row.bind(1, sessionId);
    row.execUncounted();
    if (sessionId != id_ && isWellFormedId(sessionId)) QFile::remove(lockFilePath(sessionId));
}

QString SessionRegister::hostOf(const QString& sessionId)
{
    Statement st(db_.connection(), QStringLiteral("SELECT host FROM zo_sessions WHERE id = ?"));
    st.bind(1, sessionId);
    return st.step() ? st.text(0) : QString();
}

void SessionRegister::purgeDead()
{
    ZO_ASSERT(db_.inTransaction());
    QStringList dead;
    {
        Statement st(db_.connection(), QStringLiteral("SELECT id FROM zo_sessions"));
        while (st.step()) {
            const QString id = st.text(0);
            if (!isAlive(id)) dead.append(id);
        }
    }
    for (const QString& id : dead)
        removeSession(id);
    // Lock rows whose owner has no register row at all cannot be proved alive either.
    Statement(db_.connection(),
              QStringLiteral("DELETE FROM zo_locks WHERE owner NOT IN (SELECT id FROM zo_sessions)"))
        .execUncounted();
    removeOrphanLockFiles();
}

// Files of sessions that never got their row in: free ones belong to nobody.
// Run under the write lock, so a session that holds its file but has not yet
// entered its row is seen holding it and stays.
void SessionRegister::removeOrphanLockFiles()
{
    const QStringList files =
        QDir(sessionsFolder()).entryList({QLatin1Char('*') + kLockSuffix}, QDir::Files | QDir::Hidden);
    if (files.isEmpty()) return;
    QSet<QString> registered;
    {
        Statement st(db_.connection(), QStringLiteral("SELECT id FROM zo_sessions"));
        while (st.step())
            registered.insert(st.text(0));
    }
    for (const QString& file : files) {
        const QString id = file.chopped(kLockSuffix.size());
        if (!isWellFormedId(id) || registered.contains(id) || isAlive(id)) continue;
        QFile::remove(lockFilePath(id));
    }
}

QList<SessionInfo> SessionRegister::otherLiveSessions()
{
    QList<SessionInfo> result;
    Transaction t(db_);
    purgeDead();
    Statement st(db_.connection(), QStringLiteral("SELECT id, host, pid, started, closing FROM zo_sessions "
                                                  "WHERE id <> ? ORDER BY started, id"));
    st.bind(1, id_);
    while (st.step()) {
        SessionInfo info;
        info.id = st.text(0);
        info.host = st.text(1);
        info.pid = st.int64(2);
        info.started = dateTimeFromStorage(st.text(3));
        info.closing = st.int64(4) != 0;
        result.append(info);
    }
    st.reset();
    t.commit();
    return result;
}

void SessionRegister::beginExclusive()
{
    Transaction t(db_);
    purgeDead();
    {
        Statement st(db_.connection(),
                     QStringLiteral("SELECT count(*), min(host) FROM zo_sessions WHERE id <> ?"));
        st.bind(1, id_);
        if (st.step() && st.int64(0) > 0)
            throw InUse(QStringLiteral("Dane w lokalizacji %1 są w użyciu przez innego użytkownika "
                                       "(komputer %2). Musisz być jedynym użytkownikiem programu.")
                            .arg(db_.folder(), st.text(1)));
    }
    Statement st(db_.connection(), QStringLiteral("UPDATE zo_sessions SET closing = 1 WHERE id = ?"));
    st.bind(1, id_);
    st.execUncounted();
    t.commit();
}

void SessionRegister::endExclusive()
{
    Transaction t(db_);
    Statement st(db_.connection(), QStringLiteral("UPDATE zo_sessions SET closing = 0 WHERE id = ?"));
    st.bind(1, id_);
    st.execUncounted();
    t.commit();
}

} // namespace db
