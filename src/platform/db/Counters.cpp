// Counters of a location.
#include "platform/db/Counters.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

namespace db {

// Hands out numbers and checks uniqueness with SQL run on the caller's database. takeNext raises a
// stored counter inside a Transaction of its own, while maxPlusOne and claimUnique refuse to run
// unless the caller already has one open, since their answer holds only until someone else writes.
// claimUnique falls back on maxPlusOne when a proposed value is taken.
qint64 takeNext(Database& db, const QString& table, const QString& keyField, const QVariant& keyValue,
                const QString& valueField)
{
    const QString value = quoteIdentifier(valueField);
    // Raising and reading are one statement: a stored 41 becomes 42 and 42 is returned, and a null
    // counter starts at 1.
    const QString sql = QStringLiteral("UPDATE ") % quoteIdentifier(table) % QStringLiteral(" SET ") % value %
                        QStringLiteral(" = coalesce(") % value % QStringLiteral(", 0) + 1 WHERE ") %
                        quoteIdentifier(keyField) % QStringLiteral(" = ? RETURNING ") % value;
    Transaction t(db);
    qint64 result = 0;
    {
        // The block ends the statement before the commit, which SQLite refuses while a writing
        // statement is unfinished.
        Statement st(db.connection(), sql);
        st.bind(1, keyValue);
        if (!st.step())
            throw Error(QStringLiteral("Brak licznika %1 = %2 w tabeli %3")
                            .arg(keyField, keyValue.toString(), table));
        result = st.int64(0);
        // A second row means the key matched several counters; throwing here keeps the commit from
        // being reached.
        if (st.step())
            throw Error(QStringLiteral("Licznik %1 = %2 w tabeli %3 nie jest jednoznaczny")
                            .arg(keyField, keyValue.toString(), table));
    }
    t.commit();
    return result;
}

qint64 maxPlusOne(Database& db, const QString& table, const QString& field)
{
    if (!db.inTransaction())
        throw Error(
            QStringLiteral("Największy identyfikator tabeli %1 można wziąć tylko w transakcji").arg(table));
    Statement st(db.connection(), QStringLiteral("SELECT coalesce(max(") % quoteIdentifier(field) %
                                      QStringLiteral("), 0) + 1 FROM ") % quoteIdentifier(table));
    // An aggregate without GROUP BY yields exactly one row, even for an empty table, so there is
    // no missing row to handle.
    st.step();
    return st.int64(0);
}

QVariant claimUnique(Database& db, const UniqueValue& value)
{
    if (!db.inTransaction())
        throw Error(QStringLiteral("Niepowtarzalność pola %1 tabeli %2 można sprawdzić tylko w transakcji")
                        .arg(value.field, value.table));
    // Blank values are not compared, so several rows may be blank.
    if (value.value.isNull() || value.value.toString().isEmpty()) return value.value;
    const QString field = quoteIdentifier(value.field);
    const QString match = value.ignoreCase
                              ? QString(QStringLiteral("UPPER(") % field % QStringLiteral(") = UPPER(?)"))
                              : QString(field % QStringLiteral(" = ?"));
    QString sql =
        QStringLiteral("SELECT 1 FROM ") % quoteIdentifier(value.table) % QStringLiteral(" WHERE ") % match;
    // Leaves out the row being saved, which would otherwise collide with its own stored value. The
    // second placeholder exists only in this case, hence the same condition at the bind.
    if (!value.key.isNull())
        sql += QStringLiteral(" AND ") % quoteIdentifier(value.keyField) % QStringLiteral(" <> ?");
    sql += QStringLiteral(" LIMIT 1");
    {
        Statement st(db.connection(), sql);
        st.bind(1, value.value);
        if (!value.key.isNull()) st.bind(2, value.key);
        if (!st.step()) return value.value;
    }
    if (!value.proposed)
        throw ValueTaken(value.refusal.isEmpty() ? QStringLiteral("Wartość \"%1\" pola %2 jest już zajęta.")
                                                       .arg(value.value.toString(), value.field)
                                                 : value.refusal);
    // The maximum spans the whole table, so the result needs no second check: if 15 is taken and
    // the largest is 20, the row gets 21.
    return maxPlusOne(db, value.table, value.field);
}

} // namespace db
