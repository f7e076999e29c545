// How an SQL-backed dataset gets its rows: one interface, three strategies
// (KeyedRows: rowids in order and values in chunks by rowid; WholeRows: a
// result read at once; ForwardRows: one statement stepped forward). The dataset
// keeps the list of row ids; a source builds it and gives the values of a place.
// Internal to the data layer.
#pragma once

#include "platform/db/Dataset.h"

#include <sqlite3.h>

namespace db {

class RowSource
{
public:
    virtual ~RowSource() = default;
    // The ordered ids of the rows in scope that pass the dataset's filter.
    virtual void buildList(QVector<RowId>& out) = 0;
    // The stored values of the row at a place of the dataset's list.
    virtual RowValues fetchRow(int pos) = 0;
    virtual const QVariant& fetchCell(int pos, int slot) = 0;
    // refresh(): what is kept of the rows goes (or is read again).
    virtual void reload() {}
    // Forward reading: steps to the next row that passes the filter; false at the end.
    virtual bool next() { return false; }
};

// A column of a statement's current row in the stored form (what
// Statement::value gives), inline: chunks and scans read millions of them.
inline QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QByteArray(p, sqlite3_column_bytes(st, i));
    }
    default:
        return QVariant();
    }
}

} // namespace db
