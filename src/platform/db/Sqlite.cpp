/*
 * Opens SQLite files, runs statements on them and turns engine result codes into exceptions.
 * Opening installs the busy handler, the text functions and the collation before any SQL runs,
 * then sets and verifies the journal mode. A statement compiles one instruction, takes its values
 * through bindValue and advances through step; their failures meet in throwEngineError, which
 * sorts them into Busy, KeyViolation and Error. A statement keeps a reference to its connection,
 * which must outlive it. The busy timeout and the write-failure counter are shared by all
 * connections of the process.
 */
#include "platform/db/Sqlite.h"

#include "platform/db/Error.h"
#include "platform/db/Types.h"
#include "platform/sys/PolishCollation.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <random>
#include <thread>

namespace db {

namespace {

constexpr int kBusyTimeoutMs = 10000;
// Writes left until the simulated failure; 0 means off. Statement::exec counts it down.
std::atomic<int> g_failNthWrite{0};
std::atomic<int> g_busyTimeoutMs{kBusyTimeoutMs};

// The engine's own busy timeout sleeps ever longer between tries (up to 100 ms),
// so a workstation waiting for the write lock starves while another one runs
// short transactions back to back, and fails after the timeout. Short jittered
// sleeps land in the other's gaps between transactions and give the waiter its turn.
int busyHandler(void*, int count)
{
    using Clock = std::chrono::steady_clock;
    // Start of the current wait. SQLite passes count 0 on the first call for a lock, which
    // restarts the clock; the wait runs in the calling thread, so each thread needs its own.
    thread_local Clock::time_point since;
    thread_local std::minstd_rand jitter(std::random_device{}());
    const Clock::time_point now = Clock::now();
    if (count == 0) since = now;
    // Returning 0 makes SQLite give up with SQLITE_BUSY. The limit is elapsed time, not a number
    // of tries, because the sleeps vary in length.
    if (now - since >= std::chrono::milliseconds(g_busyTimeoutMs.load(std::memory_order_relaxed))) return 0;
    // Sleeps 50 to 499 microseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(50 + jitter() % 450));
    return 1;
}

// Without a connection only the generic text for the code is available. With one, the text belongs
// to its latest failed call, so it has to be fetched before other work on that connection.
QString engineText(sqlite3* db, int rc)
{
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
}

// SQLite passes lengths in bytes and no terminating zero. Indexes built with this collation store
// its order, so a change in comparePolish requires them to be rebuilt.
int polishCollation(void*, int na, const void* a, int nb, const void* b)
{
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), na);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), nb);
    return sys::comparePolish(sa, sb);
}

// The text call comes first because it may convert the value, and the byte count must be that of
// the converted text.
QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which die with u on return.
void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// NULL stays NULL, as in the built-in function. Unlike that one, which changes ASCII letters only,
// toUpper also turns ł into Ł.
void upperFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

// Case-sensitive LIKE with % and _ and an optional escape character.
bool likeMatch(const QChar* p, const QChar* pe, const QChar* s, const QChar* se, QChar esc, bool hasEsc)
{
    while (p < pe) {
        if (hasEsc && *p == esc) {
            ++p;
            if (p == pe || s == se || *p != *s) return false;
            ++p;
            ++s;
        } else if (*p == u'%') {
            while (p < pe && *p == u'%')
                ++p;
            if (p == pe) return true;
            // Tries the rest of the pattern at each later position. For a%c against abcbc, the c
            // at index 2 fails because text remains after it, and the c at index 4 succeeds.
            for (const QChar* t = s; t <= se; ++t) {
                if (likeMatch(p, pe, t, se, esc, hasEsc)) return true;
            }
            return false;
        } else if (*p == u'_') {
            if (s == se) return false;
            ++p;
            ++s;
        } else {
            if (s == se || *p != *s) return false;
            ++p;
            ++s;
        }
    }
    // The pattern is used up, so text left over means no match: ab does not match abc.
    return s == se;
}

void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, string [, escape])
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // SQLite calls like(Y, X) for X LIKE Y, which is why the pattern comes first.
    const QString pattern = argText(argv[0]);
    const QString text = argText(argv[1]);
    QChar esc;
    bool hasEsc = false;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = argText(argv[2]);
        // The length is in UTF-16 units, so an empty escape and a character that needs a surrogate
        // pair are both refused.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e.at(0);
        hasEsc = true;
    }
    const bool m = likeMatch(pattern.constData(), pattern.constData() + pattern.size(), text.constData(),
                             text.constData() + text.size(), esc, hasEsc);
    sqlite3_result_int(ctx, m ? 1 : 0);
}

// The index counts from 1. Text and blobs are passed as SQLITE_TRANSIENT because the local byte
// arrays are gone before the statement is stepped.
void bindValue(sqlite3_stmt* st, int i, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(st, i);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st, i, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(st, i, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, i, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Dates are bound as their storage text, so comparisons in SQL work on that text.
        case QMetaType::QDate: {
            const QByteArray u = dateToStorage(value.toDate()).toUtf8();
            rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray u = dateTimeToStorage(value.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray u = value.toString().toUtf8();
            rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // An index out of range ends here, and so does binding to a statement that was stepped and not
    // reset.
    if (rc != SQLITE_OK) throwEngineError(sqlite3_db_handle(st), rc, QStringLiteral("bind"));
}

// Registrations belong to one connection, so each open repeats them. A function with the name and
// argument count of a built-in replaces it, hence both forms of like.
void registerFunctions(sqlite3* db)
{
    // SQLITE_DETERMINISTIC lets the functions serve in index expressions, so equal arguments must
    // keep giving equal results.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, upperFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, lowerFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "POLISH", SQLITE_UTF8, nullptr, polishCollation, nullptr);
}

} // namespace

void throwEngineError(sqlite3* db, int rc, const QString& context, const QString& sql)
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        // The engine's text ("database is locked") says nothing a user can act on.
        const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        const QString where =
            file && *file ? QStringLiteral(" (%1)").arg(QString::fromUtf8(file)) : QString();
        throw Busy(QStringLiteral("Baza danych jest zajęta przez innego użytkownika%1. "
                                  "Spróbuj ponownie za chwilę.")
                       .arg(where),
                   rc);
    }
    const QString text = engineText(db, rc);
    QString msg = context.isEmpty() ? text : context + QStringLiteral(": ") + text;
    if (!sql.isEmpty()) msg += QStringLiteral(" [") + sql + QLatin1Char(']');
    // These are extended codes, which arrive only because open() switches them on. Other
    // constraint failures, such as NOT NULL, stay plain errors.
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) throw KeyViolation(msg, rc);
    throw Error(msg, rc);
}

// ---- Connection ------------------------------------------------------------

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& path, bool create, Journal journal,
                      const std::function<void(Connection&)>& check)
{
    close();
    if (!create && !QFileInfo::exists(path))
        throw Error(QStringLiteral("Brak pliku bazy danych: %1").arg(path));
    // NOMUTEX leaves out the engine's own locking, so two threads must not use one connection at
    // the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    // A failed open can still return a handle; its message is read first, then the handle is
    // released.
    if (rc != SQLITE_OK) {
        const QString text = engineText(h, rc);
        sqlite3_close_v2(h);
        throw Error(QStringLiteral("Nie można otworzyć bazy danych %1: %2").arg(path, text), rc);
    }
    // Set before the setup steps, because check, exec and journalMode work through the open
    // connection.
    db_ = h;
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, busyHandler, nullptr);
    registerFunctions(db_);
    try {
        // Before anything is written to the file, not even its journal mode.
        if (check) check(*this);
        const QString wanted = journal == Journal::Wal ? QStringLiteral("wal") : QStringLiteral("delete");
        exec(QStringLiteral("PRAGMA journal_mode=") + wanted);
        if (journalMode() != wanted)
            throw Error(QStringLiteral("Nie można ustawić trybu dziennika \"%1\" dla %2").arg(wanted, path));
        // In WAL mode NORMAL keeps the file consistent, though a power cut may lose the latest
        // commits; with a rollback journal FULL is used.
        exec(journal == Journal::Wal ? QStringLiteral("PRAGMA synchronous=NORMAL")
                                     : QStringLiteral("PRAGMA synchronous=FULL"));
        // Touch the schema so that a damaged file is reported here, not later.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Busy&) {
        close();
        throw; // a file held by another workstation is not a damaged one
    } catch (const Error& e) {
        // Adds the path and keeps the code. An Error thrown by check passes through here as well.
        close();
        throw Error(QStringLiteral("Nie można otworzyć bazy danych %1: %2").arg(path, e.message()), e.code());
    }
}

// With statements still alive, sqlite3_close_v2 puts off the real close until the last one is
// finalized. Calling it on a closed connection does nothing.
void Connection::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Runs all instructions in the text, stops at the first failure and discards any rows.
void Connection::exec(const QString& sql)
{
    if (!db_) throw Error(QStringLiteral("Baza danych nie jest otwarta"));
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwEngineError(db_, rc, QString(), sql);
}

QString Connection::journalMode()
{
    Statement st(*this, QStringLiteral("PRAGMA journal_mode"));
    return st.step() ? st.text(0).toLower() : QString();
}

// Asks the engine instead of keeping a flag, since some errors make SQLite roll back by itself.
bool Connection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

qint64 Connection::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Connection::changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

// ---- Statement -------------------------------------------------------------

Statement::Statement(Connection& conn, const QString& sql) : conn_(conn), sql_(sql)
{
    if (!conn.isOpen()) throw Error(QStringLiteral("Baza danych nie jest otwarta"));
    const QByteArray u = sql.toUtf8();
    const char* tail = nullptr;
    // tail points into u, so u has to live until the check of the remaining text is done.
    const int rc = sqlite3_prepare_v2(conn.handle(), u.constData(), int(u.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throwEngineError(conn.handle(), rc, QString(), sql);
    }
    // Blank or comment-only text compiles without an error but yields no statement.
    if (!stmt_) throw Error(QStringLiteral("Puste polecenie SQL"));
    // A second statement in the text would be dropped silently; refuse it.
    for (const char* p = tail; p && *p; ++p) {
        // "SELECT 1; " passes; a second instruction, or a comment after the semicolon, is refused.
        // The destructor does not run when a constructor throws, so the statement is finalized by
        // hand.
        if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p))) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw Error(QStringLiteral("Polecenie SQL zawiera więcej niż jedną instrukcję [") + sql +
                        QStringLiteral("]"));
        }
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& value)
{
    bindValue(stmt_, index, value);
}

void Statement::bind(const QString& name, const QVariant& value)
{
    const QString wanted = name.startsWith(u':') ? name.mid(1) : name;
    bool found = false;
    const int n = sqlite3_bind_parameter_count(stmt_);
    // Goes through all parameters, because SQLite gives :id and :ID separate indexes while the
    // comparison here ignores case.
    for (int i = 1; i <= n; ++i) {
        if (parameterName(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            bindValue(stmt_, i, value);
            found = true;
        }
    }
    if (!found) throw Error(QStringLiteral("Brak parametru :%1 [%2]").arg(wanted, sql_));
}

// Value 0 goes to parameter 1. Too many values raise an error; with too few, the remaining
// parameters keep what they had.
void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bindValue(stmt_, i + 1, values.at(i));
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(stmt_);
}

// A plain ? gives an empty name, :ID gives ID and ?12 gives 12.
QString Statement::parameterName(int index) const
{
    const char* n = sqlite3_bind_parameter_name(stmt_, index);
    if (!n) return QString();
    QString s = QString::fromUtf8(n);
    if (s.startsWith(u':') || s.startsWith(u'@') || s.startsWith(u'$') || s.startsWith(u'?')) s.remove(0, 1);
    return s;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Read before the reset, which ends the failed run and releases its locks.
    const int erc = sqlite3_extended_errcode(conn_.handle());
    sqlite3_reset(stmt_);
    throwEngineError(conn_.handle(), erc != SQLITE_OK ? erc : rc, QString());
}

int Statement::exec()
{
    // fetch_sub returns the old value, so the call that sees 1 fails before running: with 3 set,
    // two writes pass and the third throws.
    if (g_failNthWrite.load() > 0 && g_failNthWrite.fetch_sub(1) == 1)
        throw Error(QStringLiteral("Symulowany błąd zapisu"));
    return execUncounted();
}

int Statement::execUncounted()
{
    while (step()) {
    }
    // SQLite counts only INSERT, UPDATE and DELETE, so after DDL this is still the count of an
    // earlier statement.
    return conn_.changes();
}

// sqlite3_reset keeps the bound values; clearing them stops one run's values from leaking into the
// next.
void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QString Statement::columnDeclType(int i) const
{
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

bool Statement::isNull(int i) const
{
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

// Goes by the kind of the stored value, not the column's declaration, so one column may give a
// qint64 in one row and a QString in the next.
QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, i);
    case SQLITE_TEXT:
        return text(i);
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt_, i);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, i));
    }
    default:
        return QVariant();
    }
}

// NULL reads as 0, so isNull has to be asked where the difference matters.
qint64 Statement::int64(int i) const
{
    return sqlite3_column_int64(stmt_, i);
}

double Statement::real(int i) const
{
    return sqlite3_column_double(stmt_, i);
}

// Numbers are converted, 42 to "42", and NULL gives a null string. The pointer is fetched before
// the length, which is then that of the converted text.
QString Statement::text(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
}

std::string_view Statement::utf8(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(stmt_, i))) : std::string_view();
}

// The key is the SQL text alone and conn is used only on the first request, so a cache serves one
// connection and needs clearing before that is reopened. A reused statement still has its earlier
// bindings and position until reset.
Statement& StatementCache::get(Connection& conn, const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) it = statements_.insert(sql, std::make_shared<Statement>(conn, sql));
    return **it;
}

namespace testing {
void failNthWrite(int n)
{
    g_failNthWrite.store(n);
}

void setBusyTimeout(int milliseconds)
{
    // Zero or a negative value restores 10000 ms. The handler reads the limit on each call, so
    // waits already under way follow the change.
    g_busyTimeoutMs.store(milliseconds > 0 ? milliseconds : kBusyTimeoutMs);
}
} // namespace testing

} // namespace db
