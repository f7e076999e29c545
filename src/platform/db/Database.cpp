// A data location and what workstations share through it. Each open Database
// registers itself in the location's zo_sessions table and proves it is alive
// by an open-file-description lock on sessions/<id>.lock; whoever meets the row
// of a session whose lock file is free removes it together with its record
// locks. Sessions of this process are judged from the in-process set of live ids.
#include "platform/db/Database.h"

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

const QString kFileName = QStringLiteral("data.sqlite");
const QString kSessionsFolder = QStringLiteral("sessions");

QList<Database*>& registry()
{
    static QList<Database*> list;
    return list;
}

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

const char* kOwnTablesSql = "CREATE TABLE IF NOT EXISTS zo_sessions ("
                            "id TEXT NOT NULL PRIMARY KEY, host TEXT NOT NULL, pid INT NOT NULL, "
                            "started TEXT NOT NULL, closing INT NOT NULL DEFAULT 0);"
                            "CREATE TABLE IF NOT EXISTS zo_locks ("
                            "tbl TEXT NOT NULL, key TEXT NOT NULL, owner TEXT NOT NULL, taken TEXT, "
                            "PRIMARY KEY (tbl, key))";

} // namespace

// ---- lock files ----------------------------------------------------------------

namespace lockfile {

int hold(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Error(QStringLiteral("Nie można utworzyć pliku blokady %1: %2").arg(path, systemError()));
    if (ofdLock(fd, F_WRLCK) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES) return -1;
        errno = err;
        throw Error(QStringLiteral("Nie można zablokować pliku %1: %2").arg(path, systemError()));
    }
    return fd;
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

} // namespace lockfile

// ---- Database ------------------------------------------------------------------

Database::Database(const QString& name, const QString& sessionName) : name_(name), sessionName_(sessionName)
{
    registry().append(this);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
    registry().removeOne(this);
}

Database* Database::find(const QString& name)
{
    // The newest wins, like a name that was opened again.
    const QList<Database*>& list = registry();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) == 0) return *it;
    }
    return nullptr;
}

Database* Database::find(const QString& name, const QString& sessionName)
{
    const QList<Database*>& list = registry();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) == 0 &&
            (*it)->sessionName_.compare(sessionName, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

QList<Database*> Database::all()
{
    return registry();
}

void Database::setFolder(const QString& folder)
{
    if (isOpen() && QDir::cleanPath(folder) != folder_)
        throw Error(QStringLiteral("Nie można zmienić katalogu otwartej bazy danych %1").arg(name_));
    folder_ = QDir::cleanPath(folder);
}

QString Database::filePath() const
{
    return folder_ + QLatin1Char('/') + kFileName;
}

bool Database::isOpen() const
{
    return conn_ && conn_->isOpen();
}

void Database::open(bool create)
{
    if (isOpen()) return;
    if (folder_.isEmpty()) throw Error(QStringLiteral("Nie podano katalogu bazy danych %1").arg(name_));
    if (!QFileInfo(folder_).isDir()) {
        if (!create) throw Error(QStringLiteral("Brak katalogu z danymi: %1").arg(folder_));
        if (!QDir().mkpath(folder_))
            throw Error(QStringLiteral("Nie można utworzyć katalogu z danymi: %1").arg(folder_));
    }
    conn_ = std::make_unique<Connection>();
    try {
        conn_->open(filePath(), create, private_ ? Connection::Journal::Wal : Connection::Journal::Rollback);
        if (!private_) registerSession();
        if (afterConnect) afterConnect(*this);
    } catch (...) {
        try {
            close();
        } catch (...) {
        }
        conn_.reset();
        throw;
    }
}

void Database::close()
{
    if (!conn_) return;
    if (conn_->isOpen()) {
        closeDatasets();
        if (txDepth_ > 0 || conn_->inTransaction()) {
            try {
                conn_->exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        txDepth_ = 0;
        unregisterSession();
    }
    conn_->close();
    conn_.reset();
}

void Database::closeDatasets()
{
    for (Session* session : Session::all()) {
        // The same database name may live in another session too.
        if (!sessionName_.isEmpty() && session->name().compare(sessionName_, Qt::CaseInsensitive) != 0)
            continue;
        const QList<Dataset*> datasets = session->datasets();
        for (Dataset* ds : datasets) {
            // Closing one may remove another (a detail of a master): ask again each time.
            if (session->datasets().contains(ds) &&
                ds->databaseName().compare(name_, Qt::CaseInsensitive) == 0)
                ds->close();
        }
    }
}

Connection& Database::connection()
{
    if (!isOpen()) throw Error(QStringLiteral("Baza danych %1 nie jest otwarta").arg(name_));
    return *conn_;
}

TableDef Database::tableDef(const QString& table)
{
    if (schema_) {
        if (const TableDef* def = schema_->table(table)) return *def;
    }
    if (!tableExists(*this, table))
        throw Error(QStringLiteral("Brak tabeli %1 w bazie danych %2").arg(table, name_));
    return readTableDef(*this, table);
}

void Database::attach(const QString& folder, const QString& alias)
{
    const QString quoted = quoteIdentifier(alias);
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + kFileName;
    // ATTACH would quietly make an empty file.
    if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("Brak pliku bazy danych: %1").arg(path));
    Connection& conn = connection();
    {
        Statement st(conn, QStringLiteral("ATTACH DATABASE ? AS ") + quoted);
        st.bind(1, path);
        while (st.step()) {
        }
    }
    try {
        conn.exec(QStringLiteral("PRAGMA ") + quoted + QStringLiteral(".journal_mode=DELETE"));
        Statement st(conn, QStringLiteral("PRAGMA ") + quoted + QStringLiteral(".journal_mode"));
        if (!st.step() || st.text(0).toLower() != QLatin1String("delete"))
            throw Error(QStringLiteral("Nie można ustawić trybu dziennika \"delete\" dla %1").arg(path));
    } catch (...) {
        try {
            detach(alias);
        } catch (...) {
        }
        throw;
    }
}

void Database::detach(const QString& alias)
{
    connection().exec(QStringLiteral("DETACH DATABASE ") + quoteIdentifier(alias));
}

// ---- transactions --------------------------------------------------------------

void Database::beginTransaction()
{
    Connection& conn = connection();
    if (txDepth_ == 0) {
        // BEGIN IMMEDIATE takes the write lock now, so workstations queue here
        // (busy timeout) instead of failing later in the middle of the work.
        conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        if (!conn.inTransaction()) {
            txDepth_ = 0;
            throw Error(QStringLiteral("Transakcja bazy danych %1 została wycofana").arg(name_));
        }
        conn.exec(QStringLiteral("SAVEPOINT zo_sp%1").arg(txDepth_));
    }
    ++txDepth_;
}

void Database::commit()
{
    if (txDepth_ == 0) throw Error(QStringLiteral("Brak otwartej transakcji w bazie danych %1").arg(name_));
    Connection& conn = connection();
    if (!conn.inTransaction()) {
        // The engine rolls the whole transaction back on some errors (disk full, I/O).
        txDepth_ = 0;
        throw Error(QStringLiteral("Transakcja bazy danych %1 została wycofana").arg(name_));
    }
    if (txDepth_ > 1) {
        conn.exec(QStringLiteral("RELEASE zo_sp%1").arg(txDepth_ - 1));
        --txDepth_;
        return;
    }
    try {
        conn.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // All or nothing: a commit that cannot finish (readers past the busy timeout) is undone.
        try {
            if (conn.inTransaction()) conn.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        txDepth_ = 0;
        throw;
    }
    txDepth_ = 0;
}

void Database::rollback()
{
    if (txDepth_ == 0 || !isOpen()) return;
    Connection& conn = *conn_;
    if (!conn.inTransaction()) {
        txDepth_ = 0;
        return;
    }
    if (txDepth_ > 1) {
        const int sp = txDepth_ - 1;
        --txDepth_;
        conn.exec(QStringLiteral("ROLLBACK TO zo_sp%1; RELEASE zo_sp%1").arg(sp));
        return;
    }
    txDepth_ = 0;
    conn.exec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Database& db) : db_(db)
{
    db_.beginTransaction();
    level_ = db_.transactionDepth();
}

Transaction::~Transaction()
{
    // A failed commit or an engine rollback may have closed this level already.
    if (!done_ && db_.transactionDepth() == level_) {
        try {
            db_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (done_) throw Error(QStringLiteral("Transakcja została już zatwierdzona"));
    db_.commit();
    done_ = true;
}

// ---- sessions between workstations ---------------------------------------------

QString Database::lockFilePath(const QString& sessionId) const
{
    return folder_ + QLatin1Char('/') + kSessionsFolder + QLatin1Char('/') + sessionId +
           QStringLiteral(".lock");
}

void Database::registerSession()
{
    if (!QDir().mkpath(folder_ + QLatin1Char('/') + kSessionsFolder))
        throw Error(QStringLiteral("Nie można utworzyć katalogu %1/%2").arg(folder_, kSessionsFolder));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The file is locked before the row exists, so a row always has a proof of life.
    const int fd = lockfile::hold(lockFilePath(id));
    if (fd < 0) throw Error(QStringLiteral("Nie można zablokować pliku %1").arg(lockFilePath(id)));
    lockFd_ = fd;
    sessionId_ = id;
    liveIds().insert(id);
    try {
        Transaction t(*this);
        connection().exec(QString::fromLatin1(kOwnTablesSql));
        purgeDead();
        {
            Statement st(connection(), QStringLiteral("SELECT host FROM zo_sessions WHERE closing <> 0"));
            if (st.step())
                throw InUse(QStringLiteral("Dane w lokalizacji %1 są zamykane przez innego użytkownika "
                                           "(komputer %2). Spróbuj ponownie później.")
                                .arg(folder_, st.text(0)));
        }
        Statement st(connection(), QStringLiteral("INSERT INTO zo_sessions (id, host, pid, started, closing) "
                                                  "VALUES (?, ?, ?, ?, 0)"));
        st.bindAll({id, hostName(), qint64(::getpid()), dateTimeToStorage(QDateTime::currentDateTime())});
        st.execUncounted();
        t.commit();
    } catch (...) {
        liveIds().remove(id);
        lockfile::release(lockFd_, lockFilePath(id), true);
        lockFd_ = -1;
        sessionId_.clear();
        throw;
    }
}

void Database::unregisterSession()
{
    if (sessionId_.isEmpty()) return;
    try {
        Transaction t(*this);
        removeSession(sessionId_);
        t.commit();
    } catch (...) {
        // Left behind, the rows are stale once the lock file is gone; others remove them.
    }
    liveIds().remove(sessionId_);
    lockfile::release(lockFd_, lockFilePath(sessionId_), true);
    lockFd_ = -1;
    sessionId_.clear();
}

bool Database::isAlive(const QString& sessionId)
{
    // Our own process: judged here, never by opening another Database's lock file.
    if (sessionId == sessionId_ || liveIds().contains(sessionId)) return true;
    if (!isWellFormedId(sessionId)) return false;
    return lockfile::isHeld(lockFilePath(sessionId));
}

void Database::removeSession(const QString& sessionId)
{
    Connection& conn = connection();
    Statement locks(conn, QStringLiteral("DELETE FROM zo_locks WHERE owner = ?"));
    locks.bind(1, sessionId);
    locks.execUncounted();
    Statement row(conn, QStringLiteral("DELETE FROM zo_sessions WHERE id = ?"));
    row.bind(1, sessionId);
    row.execUncounted();
    if (sessionId != sessionId_ && isWellFormedId(sessionId)) QFile::remove(lockFilePath(sessionId));
}

// Runs inside a write transaction.
void Database::purgeDead()
{
    QStringList dead;
    {
        Statement st(connection(), QStringLiteral("SELECT id FROM zo_sessions"));
        while (st.step()) {
            const QString id = st.text(0);
            if (!isAlive(id)) dead.append(id);
        }
    }
    for (const QString& id : dead)
        removeSession(id);
    // Lock rows whose owner has no register row at all cannot be proved alive either.
    Statement(connection(),
              QStringLiteral("DELETE FROM zo_locks WHERE owner NOT IN (SELECT id FROM zo_sessions)"))
        .execUncounted();
}

QList<SessionInfo> Database::otherLiveSessions()
{
    QList<SessionInfo> result;
    if (private_) return result;
    Transaction t(*this);
    purgeDead();
    Statement st(connection(), QStringLiteral("SELECT id, host, pid, started, closing FROM zo_sessions "
                                              "WHERE id <> ? ORDER BY started, id"));
    st.bind(1, sessionId_);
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

void Database::beginExclusive()
{
    if (private_) return;
    Transaction t(*this);
    purgeDead();
    {
        Statement st(connection(),
                     QStringLiteral("SELECT count(*), min(host) FROM zo_sessions WHERE id <> ?"));
        st.bind(1, sessionId_);
        if (st.step() && st.int64(0) > 0)
            throw InUse(QStringLiteral("Dane w lokalizacji %1 są w użyciu przez innego użytkownika "
                                       "(komputer %2). Musisz być jedynym użytkownikiem programu.")
                            .arg(folder_, st.text(1)));
    }
    Statement st(connection(), QStringLiteral("UPDATE zo_sessions SET closing = 1 WHERE id = ?"));
    st.bind(1, sessionId_);
    st.execUncounted();
    t.commit();
}

void Database::endExclusive()
{
    if (private_) return;
    Transaction t(*this);
    Statement st(connection(), QStringLiteral("UPDATE zo_sessions SET closing = 0 WHERE id = ?"));
    st.bind(1, sessionId_);
    st.execUncounted();
    t.commit();
}

// ---- record locks --------------------------------------------------------------

void Database::lockRecord(const QString& table, const QString& key)
{
    if (private_) {
        connection();
        return; // a scratch file has no other user
    }
    Transaction t(*this);
    QString holder;
    {
        Statement st(connection(), QStringLiteral("SELECT owner FROM zo_locks WHERE tbl = ? AND key = ?"));
        st.bindAll({table, key});
        if (st.step()) holder = st.text(0);
    }
    if (holder == sessionId_) {
        t.commit();
        return;
    }
    if (!holder.isEmpty()) {
        QString host;
        bool alive = false;
        {
            Statement st(connection(), QStringLiteral("SELECT host FROM zo_sessions WHERE id = ?"));
            st.bind(1, holder);
            if (st.step()) {
                host = st.text(0);
                alive = isAlive(holder);
            }
        }
        if (alive)
            throw RecordLocked(
                QStringLiteral("Rekord jest edytowany przez innego użytkownika (komputer %1).").arg(host));
        // A dead holder: its whole session goes, not just this row.
        removeSession(holder);
        Statement st(connection(), QStringLiteral("DELETE FROM zo_locks WHERE tbl = ? AND key = ?"));
        st.bindAll({table, key});
        st.execUncounted();
    }
    Statement st(connection(),
                 QStringLiteral("INSERT INTO zo_locks (tbl, key, owner, taken) VALUES (?, ?, ?, ?)"));
    st.bindAll({table, key, sessionId_, dateTimeToStorage(QDateTime::currentDateTime())});
    st.execUncounted();
    t.commit();
}

void Database::unlockRecord(const QString& table, const QString& key)
{
    if (private_) return;
    Transaction t(*this);
    Statement st(connection(),
                 QStringLiteral("DELETE FROM zo_locks WHERE tbl = ? AND key = ? AND owner = ?"));
    st.bindAll({table, key, sessionId_});
    st.execUncounted();
    t.commit();
}

bool Database::isRecordLocked(const QString& table, const QString& key)
{
    if (private_) return false;
    Statement st(connection(), QStringLiteral("SELECT l.owner, s.id FROM zo_locks l "
                                              "LEFT JOIN zo_sessions s ON s.id = l.owner "
                                              "WHERE l.tbl = ? AND l.key = ?"));
    st.bindAll({table, key});
    if (!st.step()) return false;
    const QString owner = st.text(0);
    if (owner == sessionId_ || st.isNull(1))
        return false; // without a register row nobody can prove the holder alive
    return isAlive(owner);
}

// ---- counters ------------------------------------------------------------------

qint64 Database::takeNext(const QString& table, const QString& keyField, const QVariant& keyValue,
                          const QString& valueField)
{
    const QString value = quoteIdentifier(valueField);
    const QString sql = QStringLiteral("UPDATE ") % quoteIdentifier(table) % QStringLiteral(" SET ") % value %
                        QStringLiteral(" = coalesce(") % value % QStringLiteral(", 0) + 1 WHERE ") %
                        quoteIdentifier(keyField) % QStringLiteral(" = ? RETURNING ") % value;
    Transaction t(*this);
    qint64 result = 0;
    {
        Statement st(connection(), sql);
        st.bind(1, keyValue);
        if (!st.step())
            throw Error(QStringLiteral("Brak licznika %1 = %2 w tabeli %3")
                            .arg(keyField, keyValue.toString(), table));
        result = st.int64(0);
        if (st.step())
            throw Error(QStringLiteral("Licznik %1 = %2 w tabeli %3 nie jest jednoznaczny")
                            .arg(keyField, keyValue.toString(), table));
    }
    t.commit();
    return result;
}

qint64 Database::maxPlusOne(const QString& table, const QString& field)
{
    if (!inTransaction())
        throw Error(
            QStringLiteral("Największy identyfikator tabeli %1 można wziąć tylko w transakcji").arg(table));
    Statement st(connection(), QStringLiteral("SELECT coalesce(max(") % quoteIdentifier(field) %
                                   QStringLiteral("), 0) + 1 FROM ") % quoteIdentifier(table));
    st.step();
    return st.int64(0);
}

} // namespace db
