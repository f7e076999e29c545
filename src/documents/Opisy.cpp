// The operation descriptions; see Opisy.h.
#include "documents/Opisy.h"

#include "app/IdCounters.h"
#include "platform/db/Database.h"
#include "platform/db/Sqlite.h"

QString CheckOpis(db::Database& Db, int Id, const QString& Opis)
{
    // Spaces alone count as empty, but the comparison below takes the text untrimmed.
    if (Opis.trimmed().isEmpty()) return QStringLiteral("Opis nie może być pusty.");
    // ID <> ? leaves out the row itself, so saving a description again with its text unchanged is
    // accepted.
    db::Statement st(Db.connection(), QStringLiteral("SELECT 1 FROM R00014QZ WHERE OPIS = ? AND ID <> ? LIMIT 1"));
    st.bindAll({Opis, Id});
    if (st.step()) return QStringLiteral("Taki opis już istnieje.");
    return {};
}

int NextOpisId(db::Database& Db) { return int(NextStoredNumber(Db, kOpisyCounter)); }

// An Id that matches no row deletes nothing and still commits.
void DeleteOpis(db::Database& Db, int Id)
{
    db::Transaction t(Db);
    db::Statement st(Db.connection(), QStringLiteral("DELETE FROM R00014QZ WHERE ID = ?"));
    st.bind(1, Id);
    st.exec();
    t.commit();
}
