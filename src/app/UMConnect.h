// The connection to the administration database: a session of its own with a
// private folder below the temporary folder, and the administration module's
// data location opened under a name. The user, firm and login objects name
// their datasets by the session and database names this object gives, so after
// a disconnection their tables fail to open with their own messages.
//
// Nothing of the suite's older engine is carried over: no table passwords are
// set and no lock files of that engine are deleted.
#pragma once

#include <QString>
#include <exception>
#include <memory>

class TZoRegistry;

namespace db {
class Database;
class Query;
class Session;
class Table;
} // namespace db

class TUMConnect
{
public:
    explicit TUMConnect(TZoRegistry* registry); // not owned
    ~TUMConnect();                              // disconnects
    TUMConnect(const TUMConnect&) = delete;
    TUMConnect& operator=(const TUMConnect&) = delete;

    // Start-up passes "ssnUMQZ", "dbUMQZ", true, "\QZ\UMLOG". The private folder
    // (TempDir + subfolder) is emptied of files unless a running copy holds it;
    // an empty or relative TempDir is refused. Failures show their message
    // ("UM_0130", "UM_0131") and give false.
    bool Connect(const QString& sessionName, const QString& databaseName, bool deleteLocks,
                 const QString& privateSubfolder);
    void Disconnect();
    bool IsConnected() const;

    // The names while connected, else empty.
    QString GetSessionName() const;
    QString GetDatabaseName() const;

    TZoRegistry* Registry() const { return registry_; }
    db::Database* Database() const { return database_.get(); }

private:
    bool fail(const std::exception& error, const QString& number);

    TZoRegistry* registry_;
    std::unique_ptr<db::Session> session_;
    std::unique_ptr<db::Database> database_;
};

// A table or a query of the administration database, named through the
// connection and not yet open; opening it throws db::Error when the connection
// is down (or connection is null).
std::unique_ptr<db::Table> AdminTable(const TUMConnect* connection, const QString& tableName);
std::unique_ptr<db::Query> AdminQuery(const TUMConnect* connection, const QString& sql);

// The session's connection, made by start-up (nullptr before).
extern TUMConnect* UMConnect;
