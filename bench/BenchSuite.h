// What the benchmarks on a real fiscal year share: the raw SQLite baseline's
// helpers and a temporary suite opened through the program's own routines.
#pragma once

#include "app/DMFirm.h"
#include "app/DMGServer.h"
#include "app/DMServer.h"
#include "app/DataPaths.h"
#include "app/FiscalYear.h"
#include "app/Passwords.h"
#include "app/SessionState.h"
#include "app/TableCatalogue.h"
#include "app/UMConnect.h"
#include "app/ZoFirm.h"
#include "app/ZoLogin.h"
#include "app/ZoRegistry.h"
#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "zoadmin/AdminSuite.h"

#include <QDate>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

// Builds a throwaway suite in a temporary folder and opens its fiscal year, so that a benchmark
// can time the program's code and raw SQL on the same data. Session's constructor creates the
// suite, firm, user and year on disk, logs in, publishes its objects through the program's global
// pointers and opens the data modules; the destructor takes this down in reverse. The raw helpers
// work on a plain sqlite3 handle, such as the one from ours(). Failures are thrown as
// std::runtime_error.
constexpr int kRok = 2024;
constexpr char kLogin[] = "BENCH";

// A positive whole number from the environment, or the fallback.
inline int envInt(const char* name, int fallback)
{
    // atoi gives 0 for text without leading digits, so unset, non-numeric, zero and negative
    // values end in the fallback, while "50x" counts as 50.
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

inline double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---- raw SQLite ----------------------------------------------------------------------

inline void rawExec(sqlite3* h, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free, because SQLite owns the buffer behind error.
        const std::string text = std::string(sql) + ": " + (error ? error : "?");
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Owns one prepared statement; copying is deleted because two destructors would finalize the same
// handle.
class RawStatement
{
public:
    RawStatement(sqlite3* h, const char* sql)
    {
        // A failed prepare leaves st_ null, so throwing here, where the destructor does not run,
        // leaks nothing.
        if (sqlite3_prepare_v2(h, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(h));
    }
    ~RawStatement() { sqlite3_finalize(st_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return st_; }
    void text(int i, const QByteArray& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be a temporary. Positions count
        // from 1.
        sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    void run()
    {
        // Only for statements that return no rows: a SELECT that finds one yields SQLITE_ROW and
        // throws. The reset keeps the bindings, so a parameter not bound again repeats its last
        // value.
        if (sqlite3_step(st_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st_)));
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// ---- the session -----------------------------------------------------------------------

// A suite with firm 1, one user with every right and the year kRok (its chart
// as Import says), logged in and opened through the program's own routines.
class Session
{
public:
    explicit Session(NewRokSpec::Import import)
    {
        if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
        qputenv("ZOMUQZ_CONFIG_DIR", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
        // Must precede addUser, which sets the password.
        SetPasswordHashCost(PasswordHashCost::Minimal);
        const QString root = dir_.path() + QStringLiteral("/suite");
        CreateSuite({root, QString(), dir_.path() + QStringLiteral("/temp")});
        suite_ = std::make_unique<AdminSuite>(root);
        AdminSuite::Firm firm;
        firm.fullName = QStringLiteral("Firma pomiarowa");
        firm.number = 1;
        suite_->addFirm(firm);
        AdminSuite::User user;
        user.login = QString::fromLatin1(kLogin);
        user.name = QStringLiteral("Pomiar");
        user.password = QStringLiteral("pomiar1");
        const int userId = suite_->addUser(user);
        suite_->grantUser(user.login, mQZ, 1, QStringLiteral("all"));
        {
            // This block has its own connection to the firm's database, closed before the session
            // opens the firm through the data modules.
            db::Database firmDb(QStringLiteral("dbBenchFirm"));
            firmDb.setFolder(TZoLogin::FirmFolder(root, 1, mQZ));
            firmDb.open(false);
            BringToCatalogue(firmDb, LocationKind::Firm);
            NewRokSpec spec;
            spec.rootFolder = root;
            spec.firmNumber = 1;
            spec.rok = QString::number(kRok);
            spec.poczRoku = QDateTime(QDate(kRok, 1, 1), QTime(0, 0));
            // Both ends of the year are stored at midnight, so the last day is a date and not the
            // year's last moment.
            spec.koniecRoku = QDateTime(QDate(kRok, 12, 31), QTime(0, 0));
            spec.import = import;
            spec.userId = userId;
            QString error;
            if (!BuildFiscalYear(firmDb, spec, error)) throw std::runtime_error(error.toStdString());
            firmDb.close();
        }
        {
            db::Query q;
            q.setDatabaseName(suite_->database().name());
            q.setSql(QStringLiteral("insert into D00012UM (MODULID, UZYTKOWNIKID, LASTFIRMAID, LASTROK) "
                                    "values (:M, :U, :F, :R)"));
            q.paramByName(QStringLiteral("M")).setValue(int(mQZ));
            q.paramByName(QStringLiteral("U")).setValue(userId);
            // Takes the firm's id, looked up from its number 1, as LoadFirm and LoadRights do
            // below; FirmFolder and the year's spec take the number.
            q.paramByName(QStringLiteral("F")).setValue(suite_->firmId(1));
            q.paramByName(QStringLiteral("R")).setValue(kRok);
            q.execSql();
        }

        registry_.SetOptions(evNone, mQZ);
        registry_.ReadAndCheck();
        connection_ = std::make_unique<TUMConnect>(&registry_);
        if (!connection_->Connect(QStringLiteral("ssnUMQZ"), QStringLiteral("dbUMQZ"), true,
                                  QStringLiteral("\\QZ\\UMLOG")))
            throw std::runtime_error("no administration connection");
        user_ = std::make_unique<TZoUser>(&registry_, connection_.get());
        firm_ = std::make_unique<TZoFirm>(&registry_, connection_.get());
        login_ = std::make_unique<TZoLogin>(&registry_, connection_.get());
        if (user_->LoadUser(userId) != 1 || firm_->LoadFirm(suite_->firmId(1)) != 1 ||
            user_->LoadRights(mQZ, suite_->firmId(1)) != 1)
            throw std::runtime_error("no user or firm");
        // The globals are bare pointers to objects this session owns, so only one Session may live
        // at a time. They are set before the data modules are built and the paths read.
        ZoRegistry = &registry_;
        UMConnect = connection_.get();
        ZoUser = user_.get();
        ZoFirm = firm_.get();
        ZoLogin = login_.get();
        dmg_ = std::make_unique<TDMG>();
        dmf_ = std::make_unique<TDMF>();
        dm_ = std::make_unique<TDM>();
        CommandLine = {QStringLiteral("zomuqz")};
        // The order matters and || keeps it: each step runs only if the one before returned true.
        if (!ReadDataPaths() || !OpenGlobalData() || !OpenFirmData() || !ChooseRok(true))
            throw std::runtime_error("the year does not open");
    }
    // Virtual because benchmarks derive from it; a derived destructor runs first, while the data
    // modules are still there.
    virtual ~Session()
    {
        ClearCurrentRok();
        CommandLine.clear();
        dm_.reset();
        dmf_.reset();
        dmg_.reset();
        ZoLogin = nullptr;
        ZoFirm = nullptr;
        ZoUser = nullptr;
        UMConnect = nullptr;
        ZoRegistry = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The program's own connection, so raw SQL sees the same open database; it belongs to DM and
    // must not be closed by the caller.
    sqlite3* ours() const { return DM->dbFirmRok.connection().handle(); }

protected:
    QString folder() const { return dir_.path(); }
    TDM& dm() const { return *dm_; }

private:
    // Declared first and so destroyed last: the folder is removed only after the objects that use
    // files in it. Likewise registry_ and connection_ precede the objects holding pointers to
    // them.
    QTemporaryDir dir_;
    std::unique_ptr<AdminSuite> suite_;
    TZoRegistry registry_;
    std::unique_ptr<TUMConnect> connection_;
    std::unique_ptr<TZoUser> user_;
    std::unique_ptr<TZoFirm> firm_;
    std::unique_ptr<TZoLogin> login_;
    std::unique_ptr<TDMG> dmg_;
    std::unique_ptr<TDMF> dmf_;
    std::unique_ptr<TDM> dm_;
};

} // namespace bench
