// A location in a temporary folder with one table of accounts for the tests of
// the data-aware widgets, a memory table of the same columns, and the dialog
// handler of window tests.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"

#include <memory>

namespace wtest {

// Gives widget tests a real database to work on: SetUp creates it in a temporary folder from the
// KONTA definition, addKonto and addKonta insert rows by SQL, and openTable returns an open
// dataset that refers to the database by name. scalar runs its own query, so a test can compare
// what was stored with what a control shows. memTable needs no database and fills its rows through
// dataset calls.
inline db::TableDef kontaDef()
{
    using db::FieldType;
    db::TableDef def;
    def.name = QStringLiteral("KONTA");
    def.fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false},
                  {QStringLiteral("NUMER"), FieldType::String, 20, false},
                  {QStringLiteral("NAZWA"), FieldType::String, 30, false},
                  {QStringLiteral("KWOTA"), FieldType::Money, 0, false},
                  {QStringLiteral("DATA"), FieldType::Date, 0, false},
                  {QStringLiteral("AKT"), FieldType::Logical, 0, false},
                  {QStringLiteral("TYP"), FieldType::String, 1, false}};
    def.primaryKey = {QStringLiteral("ID")};
    return def;
}

class DataTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        // The definition goes into the schema before bringToVersion uses it, and that call comes
        // last because it works on the open database.
        schema.add(kontaDef());
        database = std::make_unique<db::Database>(QStringLiteral("dbWidgets"));
        database->setFolder(tmp.path() + QStringLiteral("/loc"));
        database->setSchema(&schema);
        database->open(true);
        db::bringToVersion(*database, schema);
    }

    void addKonto(int id, const QString& numer, const QString& nazwa, double kwota = 0,
                  const QString& typ = QStringLiteral("A"))
    {
        db::Statement st(database->connection(),
                         QStringLiteral("INSERT INTO KONTA (ID, NUMER, NAZWA, KWOTA, DATA, AKT, TYP) "
                                        "VALUES (?, ?, ?, ?, '2024-03-0' || ? || ' 00:00:00', ?, ?)"));
        // The day is one digit glued behind '2024-03-0', and id % 9 + 1 stays within 1 to 9 to
        // keep the date valid: id 3 gives 2024-03-04, id 9 gives 2024-03-01. AKT is 1 for odd ids.
        st.bindAll({id, numer, nazwa, kwota, id % 9 + 1, id % 2, typ});
        st.exec();
    }
    void addKonta(int count)
    {
        // Id 3, for example, becomes number 103, name Konto 3, amount 31.5 and type P; ids not
        // divisible by 3 get type A.
        for (int id = 1; id <= count; ++id)
            addKonto(id, QStringLiteral("%1").arg(100 + id), QStringLiteral("Konto %1").arg(id), id * 10.5,
                     id % 3 ? QStringLiteral("A") : QStringLiteral("P"));
    }
    QVariant scalar(const QString& sql)
    {
        db::Statement st(database->connection(), sql);
        // With no row the result is an invalid QVariant, which toInt turns into 0, so a caller
        // that must tell the two apart has to check isValid.
        return st.step() ? st.value(0) : QVariant();
    }

    // Another database name opens the same table through a second connection, as a test of record
    // locks needs.
    std::unique_ptr<db::Table> openTable(const QString& databaseName = QStringLiteral("dbWidgets"))
    {
        auto table = std::make_unique<db::Table>();
        table->setName(QStringLiteral("tblKonta"));
        table->setDatabaseName(databaseName);
        table->setTableName(QStringLiteral("KONTA"));
        table->open();
        return table;
    }

    static std::unique_ptr<db::MemTable> memTable(int rows)
    {
        auto mem = std::make_unique<db::MemTable>();
        mem->addField(QStringLiteral("ID"), db::FieldType::Integer);
        mem->addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);
        mem->open();
        for (int id = 1; id <= rows; ++id) {
            mem->append();
            mem->fieldByName(QStringLiteral("ID")).setAsInt(id);
            mem->fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Poz %1").arg(id));
            mem->post();
        }
        // Appending leaves the cursor at the end, while the tests count on starting from the first
        // row.
        mem->first();
        return mem;
    }

    // Members are destroyed in reverse order: the database goes first, then the schema whose
    // address it was given, and the folder with the files last.
    zotest::TempDir tmp;
    db::Schema schema{1};
    std::unique_ptr<db::Database> database;
};

} // namespace wtest
