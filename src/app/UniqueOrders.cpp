// The unique orders; see UniqueOrders.h.
#include "app/UniqueOrders.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

// Lists the fields whose values may not repeat and turns them into SQLite unique indexes.
// CreateUniqueOrders and DropUniqueOrders both walk this one list, keep the entries of the
// location kind asked for and find an index by the name UniqueOrderName builds. The list is made
// on the first call and shared afterwards, so a new entry here reaches both creating and dropping.
const QList<UniqueOrder>& UniqueOrders()
{
    static const QList<UniqueOrder> orders = {
        {LocationKind::Year, QStringLiteral("R00013QZ"), QStringLiteral("NUMER")},  // the chart of accounts
        {LocationKind::Year, QStringLiteral("R00015QZ"), QStringLiteral("NUMER")},  // contractors
        {LocationKind::Year, QStringLiteral("R00009QZ"), QStringLiteral("KOD")},    // account groups
        {LocationKind::Year, QStringLiteral("R00019QZ"), QStringLiteral("NAZWA")},  // VAT register names
        {LocationKind::Year, QStringLiteral("R00027QZ"), QStringLiteral("SYMBOL")}, // document symbols
        {LocationKind::Year, QStringLiteral("R00008QZ"), QStringLiteral("NAZWA")},  // posting templates
        {LocationKind::Year, QStringLiteral("R00014QZ"), QStringLiteral("OPIS")},   // operation descriptions
        {LocationKind::Global, QStringLiteral("D00010QZ"), QStringLiteral("KOD")},  // currencies
    };
    return orders;
}

QString UniqueOrderName(const UniqueOrder& order)
{
    // Dropping finds an index by this name alone; with another pattern, indexes already in data
    // files would no longer be found.
    return order.table + QStringLiteral("__") + order.field + QStringLiteral("_UNIQUE");
}

void CreateUniqueOrders(db::Database& Db, LocationKind Kind)
{
    for (const UniqueOrder& order : UniqueOrders()) {
        // The SELECT below would fail on a table that does not exist, so such an entry is passed
        // over.
        if (order.kind != Kind || !db::tableExists(Db, order.table)) continue;
        const QString table = db::quoteIdentifier(order.table);
        const QString field = db::quoteIdentifier(order.field);
        {
            // SQLite lets NULLs repeat in a unique order; blanks are stored as NULL.
            db::Statement shared(Db.connection(), QStringLiteral("SELECT 1 FROM ") + table +
                                                      QStringLiteral(" WHERE ") + field +
                                                      QStringLiteral(" IS NOT NULL GROUP BY ") + field +
                                                      QStringLiteral(" HAVING count(*) > 1 LIMIT 1"));
            // One row back means a shared value: two rows with KOD 'A' form a group with a count
            // of 2. Creating the index would then fail, so this order is left out and the loop
            // goes on with the next.
            if (shared.step()) continue;
        }
        // Table and field names cannot be bound as parameters, so they are quoted into the text.
        // IF NOT EXISTS lets the call be repeated.
        db::Statement(Db.connection(), QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") +
                                           db::quoteIdentifier(UniqueOrderName(order)) +
                                           QStringLiteral(" ON ") + table + QStringLiteral(" (") + field +
                                           QLatin1Char(')'))
            .exec();
    }
}

void DropUniqueOrders(db::Database& Db, LocationKind Kind)
{
    for (const UniqueOrder& order : UniqueOrders()) {
        if (order.kind != Kind) continue;
        // IF EXISTS is needed because CreateUniqueOrders may have left this order out.
        db::Statement(Db.connection(),
                      QStringLiteral("DROP INDEX IF EXISTS ") + db::quoteIdentifier(UniqueOrderName(order)))
            .exec();
    }
}
