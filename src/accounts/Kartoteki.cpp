// The dictionaries' lookups; see Kartoteki.h.
#include "accounts/Kartoteki.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

// Runs single bound statements for the dictionary lookups; prepare binds the first list element to
// :P1, the second to :P2 and so on, so the order of the list must follow the numbering in the SQL.
void prepare(db::Query& q, db::Database& Db, const QString& Sql, const QVariantList& Params)
{
    q.setDatabaseName(Db.name());
    q.setSql(Sql);
    for (int i = 0; i < Params.size(); ++i)
        q.paramByName(QStringLiteral("P%1").arg(i + 1)).setValue(Params[i]);
}

} // namespace

QVariant KartotekaValue(db::Database& Db, const QString& Sql, const QVariantList& Params)
{
    if (!Db.isOpen()) Db.open();
    db::Query q;
    prepare(q, Db, Sql, Params);
    q.open();
    // With no row the value is a null QVariant, whose toInt() is 0 and toString() is empty;
    // callers rely on that.
    const QVariant value = q.isEmpty() ? QVariant() : q.field(0).value();
    q.close();
    return value;
}

int KartotekaExec(db::Database& Db, const QString& Sql, const QVariantList& Params)
{
    // Unlike KartotekaValue this does not open Db, so the caller has to.
    db::Query q;
    prepare(q, Db, Sql, Params);
    return q.execSql();
}

bool PrzedmiotNazwaZajeta(db::Database& Rok, const QString& Nazwa, int Id)
{
    return KartotekaValue(Rok,
                          QStringLiteral("select count(*) from R00019QZ where NAZWA = :P1 and ID <> :P2"),
                          {Nazwa, Id})
               .toInt() > 0;
}

bool PrzedmiotUzywany(db::Database& Rok, int Id)
{
    return KartotekaValue(Rok, QStringLiteral("select count(*) from R00030QZ where IDRODZ = :P1"), {Id})
               .toInt() > 0;
}
