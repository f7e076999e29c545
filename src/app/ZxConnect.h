// A second, private view of some other data folder of the suite: an earlier
// fiscal year, another firm, the module's common data or a sibling module's
// data. A connection builds a session with a private folder of its own below the
// temporary folder and a database under a name of the caller's choice for one
// module, firm and year (or warehouse) from the registry entries; the caller's
// tables and queries then use that database name. TZxConnect is the face that
// windows hold, forwarding everything to its own TZoConnect.
#pragma once

#include "app/ZoRegistry.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace db {
class Database;
class Session;
} // namespace db

class TZoConnect
{
public:
    TZoConnect();
    ~TZoConnect(); // disconnects first
    TZoConnect(const TZoConnect&) = delete;
    TZoConnect& operator=(const TZoConnect&) = delete;

    // True when connected afterwards; failures are shown with their number.
    // DeleteLocks is accepted for the callers' sake: the data layer removes the
    // register rows of dead sessions itself.
    bool Connect(bool VerifyPaths, bool DeleteLocks);
    void Disconnect();
    bool IsConnected() const;

    QString GetDatabaseName() const { return databaseName_; }
    uint32_t GetFirm() const { return firm_; }
    TZoModule GetModule() const { return module_; }
    TZoRegistry* GetRegistry() const { return registry_; }
    QString GetSessionName() const { return sessionName_; }
    uint32_t GetSpecificData() const { return specificData_; }
    QString GetTempDir() const { return tempDir_; }

    // Ignored while connected, except SetRegistry.
    void SetDatabaseName(const QString& name);
    void SetFirm(uint32_t firm);
    void SetModule(TZoModule module);
    void SetRegistry(TZoRegistry* registry) { registry_ = registry; }
    void SetSessionName(const QString& name);
    void SetSpecificData(uint32_t data);
    void SetTempDir(const QString& dir);

    // The folder of module, firm and year (or warehouse): firm 0 gives dataPath;
    // otherwise root + "/DATA/F<firm, 5 digits>/<code>", then "/<year>", or for the
    // warehouse module "/MAG<number, 3 digits>".
    static QString DataFolder(const QString& rootPath, const QString& dataPath, uint32_t firm,
                              TZoModule module, uint32_t specificData);
    QString Folder() const { return folder_; } // of the last Connect

    db::Database* Database() const { return database_.get(); }

private:
    QString databaseName_;
    QString sessionName_;
    QString tempDir_;
    QString folder_;
    uint32_t firm_ = 0;
    uint32_t specificData_ = 0;
    TZoModule module_ = mUM;
    TZoRegistry* registry_ = nullptr;
    std::unique_ptr<db::Session> session_;
    std::unique_ptr<db::Database> database_;
};

// The face windows hold: its own TZoConnect, the registry taken from a TZxRegistry.
class TZxConnect
{
public:
    TZoConnect& Connection() { return connect_; }
    void SetRegistry(TZxRegistry* registry)
    {
        connect_.SetRegistry(registry ? &registry->GetRegistryIntf() : nullptr);
    }
    bool Connect(bool VerifyPaths, bool DeleteLocks) { return connect_.Connect(VerifyPaths, DeleteLocks); }
    void Disconnect() { connect_.Disconnect(); }
    bool IsConnected() const { return connect_.IsConnected(); }

private:
    TZoConnect connect_;
};
