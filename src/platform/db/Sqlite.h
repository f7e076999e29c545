// A thin RAII layer over the SQLite C API: one Connection per open location
// file, Statements that bind every value (never pasted into the SQL text) and
// turn engine failures into db::Error / db::KeyViolation.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection
{
public:
    enum class Journal { Rollback, Wal };

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file; with create=false a missing file is an error. Sets and
    // checks the journal mode, synchronous=FULL, the busy timeout, and registers
    // our functions and collation (UPPER/LOWER that know Polish letters,
    // case-sensitive LIKE, the POLISH collation of sys::comparePolish). `check` runs first, before anything
    // is written (not even the journal mode), and may refuse the file by throwing. Throws db::Error, db::Busy
    // when another connection holds the file past the busy wait.
    void open(const QString& path, bool create, Journal journal = Journal::Rollback,
              const std::function<void(Connection&)>& check = {});
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs statements without parameters (DDL, PRAGMA, BEGIN…). Throws db::Error
    // (db::Busy when the file stays locked past the busy wait).
    void exec(const QString& sql);
    // The journal mode in force, lower case ("delete", "wal").
    QString journalMode();
    bool inTransaction() const;
    qint64 lastInsertRowId() const;
    int changes() const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

class Statement
{
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by 1-based index, or by ":NAME" (every occurrence of the name).
    void bind(int index, const QVariant& value);
    void bind(const QString& name, const QVariant& value);
    void bindAll(const QVariantList& values); // positional, from 1
    int parameterCount() const;
    QString parameterName(int index) const; // without the leading ':'

    // One step; true while a row is available. Throws db::Error / KeyViolation.
    bool step();
    // Runs a statement that returns no rows (INSERT/UPDATE/DELETE/DDL); returns changes().
    // Counts as a write for the fault-injection hook.
    int exec();
    // The same for the layer's own bookkeeping (session register, record locks),
    // which the fault-injection hook leaves alone so that it hits data writes only.
    int execUncounted();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    // Declared type of a result column of a table ("TEXT", "INT"…); empty for expressions.
    QString columnDeclType(int i) const;
    bool isNull(int i) const;
    QVariant value(int i) const; // qint64, double, QString, QByteArray or null
    qint64 int64(int i) const;
    double real(int i) const;
    QString text(int i) const;
    // The column's UTF-8 bytes without a copy, valid until the next step or
    // reset; empty for null. For scans that look values up by the millions.
    std::string_view utf8(int i) const;

    sqlite3_stmt* handle() const { return stmt_; }
    const QString& sql() const { return sql_; }

private:
    Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

// Resets a reused statement whatever happens, so that it holds no read lock.
class ResetGuard
{
public:
    explicit ResetGuard(Statement& st) : st_(st) {}
    ~ResetGuard() { st_.reset(); }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    Statement& st_;
};

// Statements prepared once and reused, by their text, on one connection.
class StatementCache
{
public:
    Statement& get(Connection& conn, const QString& sql);
    void clear() { statements_.clear(); }

private:
    QHash<QString, std::shared_ptr<Statement>> statements_;
};

// Raises the right error for an engine result code on this connection:
// db::Busy (a Polish text), db::KeyViolation, else db::Error with the engine's
// text after `context` and the statement's text (when given) in brackets.
[[noreturn]] void throwEngineError(sqlite3* db, int rc, const QString& context,
                                   const QString& sql = QString());

namespace testing {
// Makes the n-th following write statement (Statement::exec) fail with db::Error;
// 0 switches it off. For tests that prove all-or-nothing saves.
void failNthWrite(int n);
// How long a connection waits for a file another connection holds before db::Busy
// (10 s normally); <= 0 puts the normal wait back. For tests of the busy paths.
void setBusyTimeout(int milliseconds);
} // namespace testing

} // namespace db
