// Helpers the SQL-backed datasets share: what the columns of a result are (types
// from the catalogue where a column is a table's column, else from the declared
// type or the values), reading a row in the stored form, and binding a mix of
// positional values (conditions the layer builds) and :NAME parameters.
#pragma once

#include "platform/db/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {

class Database;
class Statement;

struct ResultColumn
{
    QString name; // unique within the result ("ID", "ID_1")
    FieldType type = FieldType::String;
    int size = 0;
    bool typed = false;  // type known from the catalogue or the declared type
    QString originTable; // the table and column the value comes from, when it does
    QString originColumn;
};

// Columns of a prepared statement.
QVector<ResultColumn> describeColumns(Database& db, Statement& st);
// Gives the still untyped columns the type their values have.
void typeFromValues(QVector<ResultColumn>& columns, const QVector<QVector<QVariant>>& rows);
// Values of columns [first, first + count) of the current row.
QVector<QVariant> readRow(Statement& st, int first, int count);

// The :NAME parameters of an SQL text in order of first use, each once
// (string literals, quoted names and comments skipped).
QStringList parameterNames(const QString& sql);

// Binds every parameter of the statement: '?' ones from `positional` in order,
// named ones through `named` (which throws for an unknown name).
void bindParameters(Statement& st, const QVariantList& positional,
                    const std::function<QVariant(const QString& name)>& named);

} // namespace db
