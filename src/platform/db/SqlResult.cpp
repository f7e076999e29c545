// Result columns, rows and parameters of the SQL-backed datasets.
#include "platform/db/SqlResult.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QHash>
#include <QSet>
#include <sqlite3.h>

#include <limits>
#include <optional>

namespace db {

namespace {

// The first fragment that matches decides, so the order of the tests matters. NUMERIC(10,2)
// matches NUM and becomes Float; DATE matches nothing and gives nullopt, which leaves the column
// for typeFromValues.
std::optional<FieldType> typeFromDecl(const QString& decl, int& size)
{
    const QString d = decl.trimmed().toUpper();
    size = 0;
    if (d.isEmpty()) return std::nullopt;
    if (d.contains(QLatin1String("INT"))) return FieldType::Integer;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return FieldType::String;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("NUM")) ||
        d.contains(QLatin1String("DEC")))
        return FieldType::Float;
    if (d.contains(QLatin1String("BLOB"))) return FieldType::Blob;
    return std::nullopt;
}

} // namespace

// Tries the table's definition first and the declared type second. A column that fails both,
// typically an expression, for which SQLite reports no origin, stays untyped.
QVector<ResultColumn> describeColumns(Database& db, Statement& st)
{
    QVector<ResultColumn> cols;
    // Holds one lookup per table, failures included as nullopt, so many columns of one table ask
    // for its definition once.
    QHash<QString, std::optional<TableDef>> defs;
    QSet<QString> used;
    sqlite3_stmt* h = st.handle();
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        ResultColumn c;
        const QString base = st.columnName(i);
        c.name = base;
        // Names are compared without regard to case, and a suffix already taken is skipped: ID,
        // id_1, ID come out as ID, id_1, ID_2.
        for (int k = 1; used.contains(c.name.toUpper()); ++k)
            c.name = base + QLatin1Char('_') + QString::number(k);
        used.insert(c.name.toUpper());
        const char* schema = sqlite3_column_database_name(h, i);
        const char* table = sqlite3_column_table_name(h, i);
        const char* column = sqlite3_column_origin_name(h, i);
        if (table && column) {
            c.originTable = QString::fromUtf8(table);
            c.originColumn = QString::fromUtf8(column);
            // tableDef gets the bare table name, which cannot tell schemas apart, so a column of
            // an attached or temporary table relies on its declared type instead.
            if (!schema || qstrcmp(schema, "main") == 0) {
                const QString key = c.originTable.toUpper();
                if (!defs.contains(key)) {
                    try {
                        defs.insert(key, db.tableDef(c.originTable));
                    } catch (const Error&) {
                        defs.insert(key, std::nullopt);
                    }
                }
                const std::optional<TableDef>& def = defs[key];
                if (def) {
                    if (const FieldDef* f = def->field(c.originColumn)) {
                        c.type = f->type;
                        c.size = f->size;
                        c.typed = true;
                    }
                }
            }
        }
        if (!c.typed) {
            int size = 0;
            if (const auto t = typeFromDecl(st.columnDeclType(i), size)) {
                c.type = *t;
                c.size = size;
                c.typed = true;
            }
        }
        cols.append(c);
    }
    return cols;
}

// Looks at all rows, since SQLite lets one column hold values of different kinds. Each row needs a
// value for every column; columns settled here count as typed, so a later call leaves them alone.
void typeFromValues(QVector<ResultColumn>& columns, const QVector<QVector<QVariant>>& rows)
{
    for (int i = 0; i < columns.size(); ++i) {
        ResultColumn& c = columns[i];
        if (c.typed) continue;
        bool text = false, real = false, integer = false, blob = false, wide = false;
        for (const QVector<QVariant>& r : rows) {
            const QVariant& v = r.at(i);
            if (v.isNull()) continue;
            switch (v.metaType().id()) {
            case QMetaType::QString:
                text = true;
                break;
            case QMetaType::Double:
                real = true;
                break;
            case QMetaType::QByteArray:
                blob = true;
                break;
            default: {
                integer = true;
                const qint64 x = v.toLongLong();
                // One value outside 32 bits widens the whole column: 5 and 3000000000 give
                // LargeInt, as the second is above 2147483647.
                wide =
                    wide || x > std::numeric_limits<qint32>::max() || x < std::numeric_limits<qint32>::min();
                break;
            }
            }
        }
        // The broadest kind found wins: 1 and 2.5 give Float, 1 and 'x' give String. No rows, or
        // nulls alone, give String too.
        if (text)
            c.type = FieldType::String;
        else if (real)
            c.type = FieldType::Float;
        else if (integer)
            c.type = wide ? FieldType::LargeInt : FieldType::Integer;
        else if (blob)
            c.type = FieldType::Blob;
        else
            c.type = FieldType::String;
        c.size = 0;
        c.typed = true;
    }
}

// The statement must stand on a row, after a step() that returned true. Columns count from 0, so
// first 2 and count 3 read columns 2, 3 and 4.
QVector<QVariant> readRow(Statement& st, int first, int count)
{
    QVector<QVariant> row(count);
    for (int i = 0; i < count; ++i)
        row[i] = st.value(first + i);
    return row;
}

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    QSet<QString> seen;
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A doubled quote needs no case of its own: in 'it''s :X' the second quote ends one
        // literal and the third opens another, so :X stays hidden.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n && sql.at(i) != close)
                ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u':' && i + 1 < n && isNameChar(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != u':')) {
            // For ":ID," at index 0, j stops at 3, the name is the two characters from 1, and i is
            // set to 2 so that the loop goes on at the comma.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (seen.contains(name.toUpper()) == false) {
                seen.insert(name.toUpper());
                names.append(name);
            }
            i = j - 1;
        }
    }
    return names;
}

// i runs over all of SQLite's 1-based indexes, next over the nameless ones alone: A=? AND B=:X AND
// C=? takes positional 0, named X, positional 1. A name repeated in the same spelling shares one
// index and is asked for once.
void bindParameters(Statement& st, const QVariantList& positional,
                    const std::function<QVariant(const QString& name)>& named)
{
    const int n = st.parameterCount();
    int next = 0;
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(st.handle(), i);
        if (!raw) {
            if (next >= positional.size())
                throw Error(QStringLiteral("Brak wartości parametru %1 [%2]").arg(i).arg(st.sql()));
            st.bind(i, positional.at(next++));
        } else {
            if (!named)
                throw Error(
                    QStringLiteral("Nieznany parametr %1 [%2]").arg(QString::fromUtf8(raw), st.sql()));
            st.bind(i, named(st.parameterName(i)));
        }
    }
}

} // namespace db
