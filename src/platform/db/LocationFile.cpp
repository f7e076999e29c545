// Recognising, stamping and checking location files.
#include "platform/db/LocationFile.h"

#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace db {

namespace {

const QString kFileName = QStringLiteral("data.sqlite");

QStringList problems(Connection& conn, const QString& pragma)
{
    QStringList lines;
    Statement st(conn, pragma);
    while (st.step())
        lines << st.text(0);
    if (lines == QStringList{QStringLiteral("ok")}) lines.clear();
    return lines;
}

} // namespace

namespace location {

bool checkOwnFile(Connection& conn, const QString& path, bool fresh)
{
    Statement st(conn, QStringLiteral("PRAGMA application_id"));
    const qint64 id = st.step() ? st.int64(0) : 0;
    st.reset();
    if (id == kApplicationId) return false;
    if (id == 0 && (fresh || carriesCatalogueMarker(conn))) return true;
    throw Error(QStringLiteral("Plik %1 nie jest plikiem danych programu. Nie został otwarty ani zmieniony.")
                    .arg(path));
}

void stamp(Connection& conn)
{
    conn.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
}

void quickCheck(Connection& conn, const QString& path)
{
    if (QFileInfo(path).size() > kQuickCheckLimit) return;
    const QStringList found = problems(conn, QStringLiteral("PRAGMA quick_check(1)"));
    if (!found.isEmpty())
        throw Error(QStringLiteral("Plik danych %1 jest uszkodzony: %2").arg(path, found.first()));
}

} // namespace location

QStringList checkIntegrity(const QString& folder)
{
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + kFileName;
    if (!QFileInfo(path).isFile()) return {QStringLiteral("Brak pliku bazy danych: %1").arg(path)};
    try {
        Connection conn;
        conn.open(path, false, Connection::Journal::Rollback,
                  [&path](Connection& c) { (void)location::checkOwnFile(c, path, false); });
        return problems(conn, QStringLiteral("PRAGMA integrity_check"));
    } catch (const Error& e) {
        return {e.message()};
    }
}

} // namespace db
