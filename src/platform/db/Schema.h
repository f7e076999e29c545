// Table definitions. The system's catalogue declares every table once with
// these types; a location is brought to the catalogue's version by comparison
// (missing tables, columns and orders) and then by numbered upgrade steps.
#pragma once

#include "platform/db/Types.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace db {

class Connection;
class Database;

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;          // characters of a String field; 0 = unbounded
    bool required = false; // NOT NULL (key fields are always NOT NULL)
};

// An order: a list of fields, optionally unique, optionally comparing its
// string fields in the Polish collation (orders on names) instead of byte order.
struct IndexDef
{
    QString name;
    QStringList fields;
    bool unique = false;
    bool polish = false;
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;
    QStringList primaryKey; // empty: no key
    QList<IndexDef> indexes;

    const FieldDef* field(const QString& fieldName) const; // case-insensitive
    int fieldIndex(const QString& fieldName) const;        // -1 when missing
    bool isKeyField(const QString& fieldName) const;
    const IndexDef* index(const QString& indexName) const;
};

class Schema
{
public:
    Schema() = default;
    explicit Schema(int version) : version_(version) {}

    int version() const { return version_; }
    void setVersion(int v) { version_ = v; }
    void add(TableDef table);
    const TableDef* table(const QString& name) const; // case-insensitive
    const QList<TableDef>& tables() const { return tables_; }

private:
    int version_ = 0;
    QList<TableDef> tables_;
};

// A change that comparison cannot find (rename, type change, moving data).
struct UpgradeStep
{
    int version; // the version the location has after the step
    std::function<void(Database&)> run;
};

// Checks that a name may be pasted into SQL as an identifier (letters, digits, '_').
bool isSafeIdentifier(const QString& name);
// "name" quoted for SQL; throws db::Error for an unsafe identifier.
[[nodiscard]] QString quoteIdentifier(const QString& name);

QString createTableSql(const TableDef& table);
QStringList createIndexSql(const TableDef& table);

// Creates missing tables, adds missing columns and orders, runs the steps above
// the recorded version (each in its own transaction) and records the version.
void bringToVersion(Database& db, const Schema& schema, const QList<UpgradeStep>& steps = {});
[[nodiscard]] int recordedVersion(Database& db); // 0 for a location never brought to a version
// Whether the file holds the layer's record of a catalogue version (a location
// brought to a catalogue at least once).
bool carriesCatalogueMarker(Connection& conn);

// The table definition as the location holds it (columns, key), read from the file.
TableDef readTableDef(Database& db, const QString& table);
[[nodiscard]] bool tableExists(Database& db, const QString& table);
void dropTable(Database& db, const QString& table);
// Replaces the rows of each table in `to` by the rows of the same table in `from`,
// mapping columns by name (columns missing on one side are skipped); one transaction.
void copyTables(Database& from, Database& to, const QStringList& tables);

} // namespace db
