// A data location: its file, transactions and attached locations; the session
// register, record locks and counters live in their own units and are reached
// through here.
#include "platform/db/Database.h"

#include "platform/db/Counters.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/LocationFile.h"
#include "platform/db/RecordLocks.h"
#include "platform/db/Schema.h"
#include "platform/db/Session.h"
#include "platform/sys/Permissions.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

const QString kFileName = QStringLiteral("data.sqlite");

QList<Database*>& registry()
{
    static QList<Database*> list;
    return list;
}

} // namespace

// ---- Database ------------------------------------------------------------------

Database::Database(const QString& name, const QString& sessionName)
    : name_(name), sessionName_(sessionName), sessions_(std::make_unique<SessionRegister>(*this)),
      locks_(std::make_unique<RecordLocks>(*this, *sessions_))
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
        if (!sys::makePath(folder_))
            throw Error(QStringLiteral("Nie można utworzyć katalogu z danymi: %1").arg(folder_));
    }
    conn_ = std::make_unique<Connection>();
    try {
        openFile(create);
        if (!private_) sessions_->enter();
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

// Makes the file when asked and missing, opens it only when it is ours, and
// stamps it when it is ours but not yet stamped.
void Database::openFile(bool create)
{
    const QString path = filePath();
    bool fresh = false;
    if (create) {
        const int fd = sys::openSharedFile(path, O_EXCL);
        if (fd >= 0) {
            ::close(fd);
            fresh = true;
        } else if (errno != EEXIST) {
            throw Error(QStringLiteral("Nie można utworzyć pliku bazy danych %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        } else {
            // A file left empty by a creation that died before its first write has nothing to lose.
            fresh = QFileInfo(path).size() == 0;
        }
    }
    bool unstamped = false;
    conn_->open(path, false, private_ ? Connection::Journal::Wal : Connection::Journal::Rollback,
                [&](Connection& c) { unstamped = location::checkOwnFile(c, path, fresh); });
    if (unstamped) location::stamp(*conn_);
    if (!fresh && !private_) location::quickCheck(*conn_, path);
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
        sessions_->leave();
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
            releaseDeferredUnlocks();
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
        releaseDeferredUnlocks();
        throw Error(QStringLiteral("Transakcja bazy danych %1 została wycofana").arg(name_));
    }
    if (txDepth_ > 1) {
        conn.exec(QStringLiteral("RELEASE zo_sp%1").arg(txDepth_ - 1));
        --txDepth_;
        return;
    }
    try {
        // Record locks released inside the transaction go with its commit, so that
        // the release costs no second write transaction; a rollback still releases
        // them on its own (below).
        const auto pending = deferredUnlocks_;
        for (const auto& [table, key] : pending)
            locks_->unlock(table, key);
        conn.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // All or nothing: a commit that cannot finish (readers past the busy timeout) is undone.
        try {
            if (conn.inTransaction()) conn.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        txDepth_ = 0;
        releaseDeferredUnlocks();
        throw;
    }
    txDepth_ = 0;
    deferredUnlocks_.clear(); // committed with the transaction
}

void Database::rollback()
{
    if (txDepth_ == 0 || !isOpen()) return;
    Connection& conn = *conn_;
    if (!conn.inTransaction()) {
        txDepth_ = 0;
        releaseDeferredUnlocks();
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
    releaseDeferredUnlocks();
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

// ---- between workstations ------------------------------------------------------

const QString& Database::sessionId() const
{
    return sessions_->id();
}

QList<SessionInfo> Database::otherLiveSessions()
{
    if (private_) return {};
    return sessions_->otherLiveSessions();
}

void Database::beginExclusive()
{
    if (!private_) sessions_->beginExclusive();
}

void Database::endExclusive()
{
    if (!private_) sessions_->endExclusive();
}

void Database::lockRecord(const QString& table, const QString& key)
{
    connection();
    if (private_) return;                              // a scratch file has no other user
    deferredUnlocks_.removeAll(std::pair(table, key)); // taken again before the transaction ends
    locks_->lock(table, key);
}

void Database::unlockRecord(const QString& table, const QString& key)
{
    if (private_) return;
    if (txDepth_ > 0) {
        deferredUnlocks_.append({table, key});
        return;
    }
    locks_->unlock(table, key);
}

void Database::releaseDeferredUnlocks()
{
    const auto pending = std::exchange(deferredUnlocks_, {});
    for (const auto& [table, key] : pending) {
        try {
            locks_->unlock(table, key);
        } catch (const Error&) {
            // A lock left behind goes with this session's register entry.
        }
    }
}

bool Database::isRecordLocked(const QString& table, const QString& key)
{
    return !private_ && locks_->isLocked(table, key);
}

qint64 Database::takeNext(const QString& table, const QString& keyField, const QVariant& keyValue,
                          const QString& valueField)
{
    return db::takeNext(*this, table, keyField, keyValue, valueField);
}

qint64 Database::maxPlusOne(const QString& table, const QString& field)
{
    return db::maxPlusOne(*this, table, field);
}

} // namespace db
