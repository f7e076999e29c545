// The firm-year location "dbFirmRok" (session "ssnFirmRok") in a temporary folder
// with one dictionary table, for the tests of the window routines, the edit window
// base and the selectable grid; a second location object on the same folder plays
// another workstation.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <memory>

namespace uitest {

inline db::TableDef kontrahDef()
{
    using db::FieldType;
    db::TableDef def;
    def.name = QStringLiteral("KONTRAH");
    def.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                  {QStringLiteral("NUMER"), FieldType::String, 10, false},
                  {QStringLiteral("NAZWA"), FieldType::String, 40, false},
                  {QStringLiteral("MIASTO"), FieldType::String, 20, false},
                  {QStringLiteral("TYP"), FieldType::String, 1, false}};
    def.primaryKey = {QStringLiteral("ID")};
    return def;
}

class UiDataTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        schema.add(kontrahDef());
        database = std::make_unique<db::Database>(QStringLiteral("dbFirmRok"), QStringLiteral("ssnFirmRok"));
        database->setFolder(tmp.path() + QStringLiteral("/rok"));
        database->setSchema(&schema);
        database->open(true);
        db::bringToVersion(*database, schema);
    }

    // Rows 1..count; NUMER runs backwards so that its order differs from the key's.
    void addKontrahenci(int count)
    {
        for (int id = 1; id <= count; ++id) {
            db::Statement st(
                database->connection(),
                QStringLiteral("INSERT INTO KONTRAH (ID, NUMER, NAZWA, MIASTO, TYP) VALUES (?, ?, ?, ?, ?)"));
            st.bindAll({id, QStringLiteral("N%1").arg(100 - id), QStringLiteral("Firma %1").arg(id),
                        QStringLiteral("Miasto %1").arg(id % 3),
                        id % 2 ? QStringLiteral("A") : QStringLiteral("B")});
            st.exec();
        }
    }
    QVariant scalar(const QString& sql)
    {
        db::Statement st(database->connection(), sql);
        return st.step() ? st.value(0) : QVariant();
    }
    std::unique_ptr<db::Table> table(const QString& databaseName = QStringLiteral("dbFirmRok"))
    {
        auto t = std::make_unique<db::Table>();
        t->setName(QStringLiteral("tblKontrah"));
        t->setDatabaseName(databaseName);
        t->setTableName(QStringLiteral("KONTRAH"));
        return t;
    }
    // The same location opened by another workstation.
    std::unique_ptr<db::Database> otherWorkstation()
    {
        auto other = std::make_unique<db::Database>(QStringLiteral("dbOtherStation"));
        other->setFolder(database->folder());
        other->setSchema(&schema);
        other->open();
        return other;
    }

    zotest::TempDir tmp;
    db::Schema schema{1};
    std::unique_ptr<db::Database> database;
};

} // namespace uitest
