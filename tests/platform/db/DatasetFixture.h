// A location in a temporary folder with the few tables the dataset tests use,
// and small helpers to put rows in and read them back with plain SQL, so that
// tests check what the datasets stored, not only what they show.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace dstest {

inline db::FieldDef fd(const char* name, db::FieldType type, int size = 0)
{
    return {QString::fromLatin1(name), type, size, false};
}

inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// KONTA: accounts (ID key; NUMER byte order; NAZWA in the Polish order).
// POZYCJE: lines of an account (IDKONTA, LP key). KLUCZE: a two-string key.
// DOKUMENTY: documents appended through live queries.
inline db::Schema testSchema()
{
    using db::FieldType;
    db::Schema schema(1);
    db::TableDef konta;
    konta.name = QStringLiteral("KONTA");
    konta.fields = {fd("ID", FieldType::Integer),       fd("NUMER", FieldType::String, 20),
                    fd("NAZWA", FieldType::String, 30), fd("TYP", FieldType::String, 1),
                    fd("KWOTA", FieldType::Money),      fd("DATA", FieldType::Date),
                    fd("AKT", FieldType::Logical)};
    konta.primaryKey = {QStringLiteral("ID")};
    konta.indexes = {{QStringLiteral("IX_NUMER"), {QStringLiteral("NUMER")}, false, false},
                     {QStringLiteral("IX_NAZWA"), {QStringLiteral("NAZWA")}, false, true}};
    schema.add(konta);

    db::TableDef pozycje;
    pozycje.name = QStringLiteral("POZYCJE");
    pozycje.fields = {fd("IDKONTA", FieldType::Integer), fd("LP", FieldType::Integer),
                      fd("OPIS", FieldType::String, 30), fd("KWOTA", FieldType::Float)};
    pozycje.primaryKey = {QStringLiteral("IDKONTA"), QStringLiteral("LP")};
    schema.add(pozycje);

    db::TableDef klucze;
    klucze.name = QStringLiteral("KLUCZE");
    klucze.fields = {fd("KOD", FieldType::String, 10), fd("PODKOD", FieldType::String, 10),
                     fd("OPIS", FieldType::String, 5)};
    klucze.primaryKey = {QStringLiteral("KOD"), QStringLiteral("PODKOD")};
    schema.add(klucze);

    db::TableDef dok;
    dok.name = QStringLiteral("DOKUMENTY");
    dok.fields = {fd("ID", FieldType::Integer), fd("NUMER", FieldType::String, 20),
                  fd("DATA", FieldType::Date), fd("KWOTA", FieldType::Money)};
    dok.primaryKey = {QStringLiteral("ID")};
    schema.add(dok);
    return schema;
}

class LocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tmp.path() + QStringLiteral("/loc");
        db = std::make_unique<db::Database>(QStringLiteral("dbTest"));
        db->setFolder(folder);
        db->setSchema(&schema);
        db->open(true);
        db::bringToVersion(*db, schema);
    }

    void TearDown() override { db::testing::failNthWrite(0); }

    void exec(const QString& sql, const QVariantList& params = {}) { exec(*db, sql, params); }
    static void exec(db::Database& d, const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(d.connection(), sql);
        st.bindAll(params);
        st.exec();
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(db->connection(), sql);
        st.bindAll(params);
        return st.step() ? st.value(0) : QVariant();
    }
    // One column of a statement's rows joined with ",".
    QString column(const QString& sql, const QVariantList& params = {})
    {
        db::Statement st(db->connection(), sql);
        st.bindAll(params);
        QStringList out;
        while (st.step())
            out << (st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
        return out.join(QLatin1Char(','));
    }

    void addKonto(int id, const QString& numer, const QString& nazwa,
                  const QString& typ = QStringLiteral("A"), double kwota = 0)
    {
        exec(
            QStringLiteral("INSERT INTO KONTA (ID, NUMER, NAZWA, TYP, KWOTA, AKT) VALUES (?, ?, ?, ?, ?, 1)"),
            {id, numer, nazwa, typ, kwota});
    }

    std::unique_ptr<db::Table> table(const QString& name)
    {
        auto t = std::make_unique<db::Table>();
        t->setName(QStringLiteral("tbl") + name);
        t->setDatabaseName(QStringLiteral("dbTest"));
        t->setTableName(name);
        return t;
    }

    // A field's values over the whole dataset, joined with "," (the cursor is moved).
    static QString values(db::Dataset& ds, const QString& field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(field).asString();
        return out.join(QLatin1Char(','));
    }

    zotest::TempDir tmp;
    QString folder;
    db::Schema schema = testSchema();
    std::unique_ptr<db::Database> db;
};

} // namespace dstest
