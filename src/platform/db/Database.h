// A data location: a folder holding one SQLite file, data.sqlite, opened under
// a name ("dbFirmRok"…) that datasets resolve at open time. Only a file that is
// ours is opened (LocationFile.h); creating a location is the one way to make
// one. Besides the file it keeps this workstation's entry in the location's
// session register (SessionRegister.h), the record locks taken on edit
// (RecordLocks.h) and the counters that hand out ids (Counters.h); this class
// is their one entry point.
#pragma once

#include "platform/db/SessionRegister.h"
#include "platform/db/Sqlite.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db {

class RecordLocks;
class Schema;
class Session;
struct TableDef;

class Database
{
public:
    // A database belongs to a session (by name); both are found by name.
    explicit Database(const QString& name, const QString& sessionName = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static Database* find(const QString& name); // nullptr when no such database
    // The same name may live in several sessions ("dbImportQZ" of each import session).
    static Database* find(const QString& name, const QString& sessionName);
    static QList<Database*> all(); // every Database object of the process
    const QString& name() const { return name_; }
    const QString& sessionName() const { return sessionName_; }

    void setFolder(const QString& folder);
    const QString& folder() const { return folder_; }
    QString filePath() const; // folder + "/data.sqlite"

    // Opens the location; with create=true a missing folder and file are made
    // (folders 0750, the file 0640, stamped as ours). An existing file is opened
    // only when it is ours (db::Error otherwise, the file untouched), and a small
    // one is checked quickly for damage. Refuses (db::InUse) a location whose
    // "closing" mark is set by a live session; db::Busy when another workstation
    // holds the file past the busy wait.
    void open(bool create = false);
    void close(); // closes the datasets on it first
    bool isOpen() const;
    // A private location (a session's scratch file): WAL allowed, no register.
    void setPrivate(bool p) { private_ = p; }
    bool isPrivate() const { return private_; }

    Connection& connection(); // throws db::Error when closed
    std::function<void(Database&)> afterConnect;

    // The catalogue the location follows; tables not in it are read from the file.
    void setSchema(const Schema* schema) { schema_ = schema; }
    const Schema* schema() const { return schema_; }
    TableDef tableDef(const QString& table); // throws db::Error for an unknown table

    // Statements joining two locations: ATTACH the other folder's file under alias.
    void attach(const QString& folder, const QString& alias);
    void detach(const QString& alias);

    // ---- between workstations ------------------------------------------------
    const QString& sessionId() const;
    // Live sessions of the location other than this one (stale ones are removed).
    [[nodiscard]] QList<SessionInfo> otherLiveSessions();
    // Sets the "closing" mark; throws db::InUse while other live sessions exist.
    void beginExclusive();
    void endExclusive();

    // Record locks (table, key text). lockRecord throws db::RecordLocked when a
    // live session of another Database object holds it; re-locking one's own is fine.
    void lockRecord(const QString& table, const QString& key);
    void unlockRecord(const QString& table, const QString& key);
    [[nodiscard]] bool isRecordLocked(const QString& table, const QString& key); // by someone else

    // ---- counters (Counters.h) -------------------------------------------------
    // Adds one to valueField of the row where keyField = keyValue and returns the
    // new value, in one short write transaction (or inside the caller's).
    [[nodiscard]] qint64 takeNext(const QString& table, const QString& keyField, const QVariant& keyValue,
                                  const QString& valueField);
    // Largest value of field plus one (1 for an empty table); must run inside a
    // write transaction so that the insert that uses it is atomic with it.
    [[nodiscard]] qint64 maxPlusOne(const QString& table, const QString& field);

    // Transactions: a depth counter; the outermost is BEGIN IMMEDIATE, inner ones savepoints.
    void beginTransaction();
    void commit();
    void rollback(); // no-op when no transaction is open
    bool inTransaction() const { return txDepth_ > 0; }
    int transactionDepth() const { return txDepth_; }

private:
    void closeDatasets();
    void openFile(bool create);
    void releaseDeferredUnlocks();

    QString name_;
    QString sessionName_;
    QString folder_;
    bool private_ = false;
    int txDepth_ = 0;
    const Schema* schema_ = nullptr;
    std::unique_ptr<Connection> conn_;
    std::unique_ptr<SessionRegister> sessions_;
    std::unique_ptr<RecordLocks> locks_;
    // Unlocks asked for inside a transaction: done when the outermost one ends, so
    // that a rollback cannot bring back lock rows nobody holds any more.
    QList<std::pair<QString, QString>> deferredUnlocks_;
};

// Rolls back unless commit() ran.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    int level_ = 0; // the depth this guard opened
    bool done_ = false;
};

} // namespace db
