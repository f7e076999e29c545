// Operation locks as rows of R00007QZ; see RecordLocks.h.
#include "app/RecordLocks.h"

#include "app/ZoUser.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Types.h"
#include "platform/sys/Format.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>
#include <utility>

namespace {

const QString kLockTable = QStringLiteral("R00007QZ");

// The key of a row's proof of life among the data layer's record locks.
QString proofKey(int Id, const QString& Ident)
{
    return QString::number(Id) + QLatin1Char('/') + Ident;
}

// The insert is the test-and-set: false when the row is there already.
bool insertLock(db::Database& Db, int Id, const QString& Ident, const QString& Name, const QString& now)
{
    db::Statement st(Db.connection(), QStringLiteral("INSERT INTO R00007QZ (ID, IDENT, NAZWA, DATA) "
                                                     "VALUES (?, ?, nullif(?, ''), ?)"));
    st.bindAll({Id, Ident, Name.left(40), now});
    try {
        st.exec();
        return true;
    } catch (const db::KeyViolation&) {
        return false;
    }
}

struct Holder
{
    bool found = false;
    QString name, ident, date;
};

Holder holderOf(db::Database& Db, int Id)
{
    db::Statement st(Db.connection(), QStringLiteral("SELECT NAZWA, IDENT, DATA FROM R00007QZ WHERE ID = ?"));
    st.bind(1, Id);
    Holder h;
    if (st.step()) {
        h.found = true;
        h.name = st.text(0);
        h.ident = st.text(1);
        h.date = sys::formatDateTime(db::dateTimeFromStorage(st.text(2)));
    }
    return h;
}

// Removes the row of Id when another user holds it without a live proof.
bool removeIfStale(db::Database& Db, int Id, const QString& Ident)
{
    const Holder h = holderOf(Db, Id);
    if (!h.found || h.ident == Ident || Db.isRecordLocked(kLockTable, proofKey(Id, h.ident))) return false;
    db::Statement st(Db.connection(), QStringLiteral("DELETE FROM R00007QZ WHERE ID = ? AND IDENT = ?"));
    st.bindAll({Id, h.ident});
    st.exec();
    return true;
}

// Inserts the row of Id with its proof; a stale row in the way goes first.
// False when the row is held, by a live workstation of another user or by Ident.
bool takeRow(db::Database& Db, int Id, const QString& Ident, const QString& Name, const QString& now)
{
    if (!insertLock(Db, Id, Ident, Name, now) &&
        !(removeIfStale(Db, Id, Ident) && insertLock(Db, Id, Ident, Name, now)))
        return false;
    try {
        Db.lockRecord(kLockTable, proofKey(Id, Ident));
    } catch (const db::RecordLocked&) {
        // The same user on another live workstation: its proof stands for this row too.
    }
    return true;
}

QString operationMessage(int Id, const Holder& h)
{
    const QString who =
        QStringLiteral("Użytkownik ") + h.name + QStringLiteral(" (") + h.ident + QStringLiteral(") ");
    if (Id == -1)
        return who + QStringLiteral("uruchomił funkcję zamknięcia miesiąca (") + h.date +
               QStringLiteral(").");
    if (Id == -3)
        return who + QStringLiteral("uruchomił funkcję nadawania numeru (") + h.date + QStringLiteral(").");
    return QStringLiteral("Użytkownik: ") + h.name + QStringLiteral(" (") + h.ident +
           QStringLiteral(") Data: (") + h.date + QStringLiteral(").");
}

db::Database& yearDatabase()
{
    db::Database* d = db::Database::find(QStringLiteral("dbFirmRok"));
    if (!d || !d->isOpen()) throw db::Error(QStringLiteral("Nie otwarto roku obrachunkowego"));
    return *d;
}

QString currentIdent()
{
    return ZoUser ? ZoUser->Identifier() : QString();
}

QString currentName(const QString& ident)
{
    return ZoUser && ZoUser->Identifier() == ident ? ZoUser->FullName() : QString();
}

} // namespace

bool LockDokument(db::Database& Db, int Id, const QString& Ident, const QString& Name, QString& Message)
{
    Message.clear();
    const QString now = db::dateTimeToStorage(QDateTime::currentDateTime());
    // One transaction: a refusal rolls back whatever this call did and nothing else.
    db::Transaction t(Db);
    ReleaseLock(Db, Id, Ident);

    if (Id == -1 || Id == -2 || Id == -3 || Id < -5) {
        if (!takeRow(Db, Id, Ident, Name, now)) {
            Message = operationMessage(Id, holderOf(Db, Id));
            return false;
        }
        t.commit();
        return true;
    }

    QVariantList group;
    {
        db::Statement st(Db.connection(),
                         QStringLiteral("SELECT SYMBOL, NUMER, DATAKS FROM R00006QZ WHERE ID = ?"));
        st.bind(1, Id);
        if (!st.step()) {
            t.commit();
            return true;
        }
        group = {st.value(0), st.value(1), st.value(2)};
    }
    QList<qint64> ids;
    {
        // IS: blank symbols and numbers are stored as null and still group together.
        db::Statement st(
            Db.connection(),
            QStringLiteral("SELECT ID FROM R00006QZ WHERE SYMBOL IS ? AND NUMER IS ? AND DATAKS IS ?"));
        st.bindAll(group);
        while (st.step())
            ids << st.int64(0);
    }
    for (qint64 member : ids) {
        // Another member held elsewhere, or by ourselves, is left as it is; the
        // document asked for was released above, so only another user holds it.
        if (takeRow(Db, int(member), Ident, Name, now) || member != Id) continue;
        const Holder h = holderOf(Db, Id);
        Message = QStringLiteral("Dokument jest modyfikowany przez: ") + h.name + QStringLiteral(" (") +
                  h.ident + QStringLiteral(")  od: ") + h.date;
        return false;
    }
    t.commit();
    return true;
}

void ReleaseLock(db::Database& Db, int Id, const QString& Ident)
{
    db::Transaction t(Db);
    db::Statement st(Db.connection(), QStringLiteral("DELETE FROM R00007QZ WHERE IDENT = ? AND ID = ?"));
    st.bindAll({Ident, Id});
    st.exec();
    Db.unlockRecord(kLockTable, proofKey(Id, Ident));
    t.commit();
}

void ClearUserLocks(db::Database& Db, const QString& Ident)
{
    db::Transaction t(Db);
    QList<int> ids;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT ID FROM R00007QZ WHERE IDENT = ?"));
        st.bind(1, Ident);
        while (st.step())
            ids << int(st.int64(0));
    }
    db::Statement st(Db.connection(), QStringLiteral("DELETE FROM R00007QZ WHERE IDENT = ?"));
    st.bind(1, Ident);
    st.exec();
    for (int id : ids)
        Db.unlockRecord(kLockTable, proofKey(id, Ident));
    t.commit();
}

bool OtherLocksHeld(db::Database& Db, int ExceptId, const QString& Ident)
{
    QList<std::pair<int, QString>> rows;
    {
        db::Statement st(Db.connection(), QStringLiteral("SELECT ID, IDENT FROM R00007QZ WHERE ID <> ?"));
        st.bind(1, ExceptId);
        while (st.step())
            rows.append({int(st.int64(0)), st.text(1)});
    }
    for (const auto& [id, holder] : rows)
        if (holder == Ident || Db.isRecordLocked(kLockTable, proofKey(id, holder))) return true;
    return false;
}

bool LockDokument(int Id, QString& Message)
{
    const QString ident = currentIdent();
    return LockDokument(yearDatabase(), Id, ident, currentName(ident), Message);
}

void ReleaseLock(int Id)
{
    ReleaseLock(yearDatabase(), Id, currentIdent());
}

void ClearUserLocks()
{
    ClearUserLocks(yearDatabase(), currentIdent());
}
