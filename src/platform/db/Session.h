// A named session ("ssnFirmRok"…): a private folder holding its scratch file
// for work tables (its own lock file keeps a second copy from emptying it),
// the databases opened under it and the datasets open on them.
#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace db {

class Database;
class Dataset;

class Session
{
public:
    explicit Session(const QString& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session* find(const QString& name);
    static QList<Session*> all();
    const QString& name() const { return name_; }

    void setPrivateDir(const QString& dir);
    const QString& privateDir() const { return privateDir_; }
    // Makes the private folder, takes its lock and empties the scratch file.
    void open();
    // Closes every dataset on the session and every database of it.
    void close();
    bool isActive() const { return active_; }

    // Work tables live here; named "<session>.priv".
    Database& privateDatabase();

    QList<Database*> databases() const;
    QList<Dataset*> datasets() const { return datasets_; }
    void addDataset(Dataset* ds);
    void removeDataset(Dataset* ds);

    // True when a running copy holds the lock file inside `dir`.
    static bool isFolderInUse(const QString& dir);

private:
    QString name_;
    QString privateDir_;
    bool active_ = false;
    int lockFd_ = -1;
    std::unique_ptr<Database> private_;
    QList<Dataset*> datasets_;
};

} // namespace db
