// Record locks of a location (table zo_locks): a record being edited is listed
// with the session editing it, so that another workstation's edit of the same
// record is refused with db::RecordLocked. A lock of a dead session counts for
// nothing: whoever meets it removes that session whole.
#pragma once

#include <QString>

namespace db {

class Database;
class SessionRegister;

class RecordLocks
{
public:
    RecordLocks(Database& db, SessionRegister& sessions) : db_(db), sessions_(sessions) {}

    // Throws db::RecordLocked when a live session of another Database object
    // holds the record; re-locking one's own is fine.
    void lock(const QString& table, const QString& key);
    void unlock(const QString& table, const QString& key);
    // Held by someone else alive.
    bool isLocked(const QString& table, const QString& key);

private:
    Database& db_;
    SessionRegister& sessions_;
};

} // namespace db
