// A fresh fiscal-year (or firm) location for the tests of the year routines: the folder,
// the catalogue's tables, statements on it, and a child process that works on
// the same location through its own database objects (two workstations).
#pragma once

#include "app/TableCatalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>

namespace zotest {

// A statement on a location, its values bound in order.
inline void execSql(db::Database& location, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(location.connection(), sql);
    st.bindAll(params);
    st.exec();
}

// The first column of a statement's first row; invalid when there is none.
inline QVariant selectValue(db::Database& location, const QString& sql, const QVariantList& params = {})
{
    db::Statement st(location.connection(), sql);
    st.bindAll(params);
    return st.step() ? st.value(0) : QVariant();
}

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

    void exec(const QString& sql, const QVariantList& params = {}) { execSql(*db, sql, params); }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return selectValue(*db, sql, params);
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
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < count; ++i) {
        children.push_back(std::make_unique<ChildProcess>([&folder, &work, i](ChildProcess&) {
            db::Database own(QStringLiteral("dbWorkstation%1").arg(i));
            own.setFolder(folder);
            own.setSchema(&YearCatalogue());
            own.open();
            return work(own, i);
        }));
    }
    std::vector<int> codes;
    for (auto& child : children)
        codes.push_back(child->wait());
    return codes;
}

} // namespace zotest
