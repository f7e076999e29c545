// Record locks between workstations.
#include "platform/db/RecordLocks.h"
#include "platform/sys/Assert.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/SessionRegister.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"

namespace db {

void RecordLocks::lock(const QString& table, const QString& key)
{
    // Locks are owned by session id, so the session must be entered before the first one.
    ZO_ASSERT(sessions_.isEntered());
    // The look-up, the removal of a dead holder and the insert share one transaction; the throw
    // below leaves it without a commit.
    Transaction t(db_);
    QString holder;
    {
        Statement st(db_.connection(),
                     QStringLiteral("SELECT owner FROM zo_locks WHERE tbl = ? AND key = ?"));
        st.bindAll({table, key});
        if (st.step()) holder = st.text(0);
    }
    // The row already there is kept with its first time, so locks do not nest: one unlock releases
    // the record however often it was locked.
    if (holder == sessions_.id()) {
        t.commit();
        return;
    }
    if (!holder.isEmpty()) {
        const QString host = sessions_.hostOf(holder);
        // Without a register row nobody can prove the holder alive.
        if (!host.isNull() && sessions_.isAlive(holder))
            throw RecordLocked(
                QStringLiteral("Rekord jest edytowany przez innego użytkownika (komputer %1).").arg(host));
        // A dead holder: its whole session goes, not just this row.
        sessions_.removeSession(holder);
        // Deleted by table and key whoever the owner is, so the new row is the record's only one.
        Statement st(db_.connection(), QStringLiteral("DELETE FROM zo_locks WHERE tbl = ? AND key = ?"));
        st.bindAll({table, key});
        st.execUncounted();
    }
    Statement st(db_.connection(),
                 QStringLiteral("INSERT INTO zo_locks (tbl, key, owner, taken) VALUES (?, ?, ?, ?)"));
    st.bindAll({table, key, sessions_.id(), dateTimeToStorage(QDateTime::currentDateTime())});
    st.execUncounted();
    t.commit();
}

void RecordLocks::unlock(const QString& table, const QString& key)
{
    Transaction t(db_);
    // The owner condition leaves another session's lock alone; unlocking what is not held deletes
    // nothing.
    Statement st(db_.connection(),
                 QStringLiteral("DELETE FROM zo_locks WHERE tbl = ? AND key = ? AND owner = ?"));
    st.bindAll({table, key, sessions_.id()});
    st.execUncounted();
    t.commit();
}

bool RecordLocks::isLocked(const QString& table, const QString& key)
{
    // The left join keeps a lock whose session has no register row, with a null s.id. This only
    // asks: a dead session's lock is left for lock() to remove.
    Statement st(db_.connection(), QStringLiteral("SELECT l.owner, s.id FROM zo_locks l "
                                                  "LEFT JOIN zo_sessions s ON s.id = l.owner "
                                                  "WHERE l.tbl = ? AND l.key = ?"));
    st.bindAll({table, key});
    if (!st.step()) return false;
    const QString owner = st.text(0);
    if (owner == sessions_.id() || st.isNull(1))
        return false; // without a register row nobody can prove the holder alive
    return sessions_.isAlive(owner);
}

} // namespace db
