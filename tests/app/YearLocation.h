// A fresh fiscal-year (or firm) location for the tests of the year routines: the folder,
// the catalogue's tables, statements on it, and a child process that works on
// the same location through its own database objects (two workstations).
#pragma once

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace zotest {

class YearLocation
{
public:
    explicit YearLocation(const QString& name, LocationKind kind = LocationKind::Year)
        : name_(name), kind_(kind)
    {
        open();
    }

    void open()
    {
        db = std::make_unique<db::Database>(name_);
        db->setFolder(folder());
        db->open(true);
        BringToCatalogue(*db, kind_);
    }
    void close() { db.reset(); }
    QString folder() const { return tmp.path() + QStringLiteral("/rok"); }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(db->connection(), sql);
        st.bindAll(params);
        st.exec();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(db->connection(), sql);
        st.bindAll(params);
        return st.step() ? st.value(0) : QVariant();
    }
    std::unique_ptr<db::Table> table(const QString& tableName)
    {
        auto t = std::make_unique<db::Table>();
        t->setDatabaseName(name_);
        t->setTableName(tableName);
        return t;
    }

    TempDir tmp;
    std::unique_ptr<db::Database> db;

private:
    QString name_;
    LocationKind kind_;
};

// Runs work in `count` child processes at once, each on its own new database
// object of the folder; work returns the exit code. The children's exit codes.
inline std::vector<int> runWorkstations(const QString& folder, int count,
                                        const std::function<int(db::Database&, int child)>& work)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            int rc = 90;
            try {
                db::Database own(QStringLiteral("dbWorkstation%1").arg(i));
                own.setFolder(folder);
                own.setSchema(&YearCatalogue());
                own.open();
                rc = work(own, i);
            } catch (...) {
                rc = 91;
            }
            _exit(rc);
        }
        pids.push_back(pid);
    }
    std::vector<int> codes;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

} // namespace zotest
