// Deleting settlement items; see RozrachUsun.h.
#include "settlements/RozrachUsun.h"

#include "documents/RozrachunkiDekretow.h"
#include "platform/db/ChangeLog.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sqlite.h"
#include "settlements/RozrachGrupa.h"

#include <algorithm>

// Deletes settlement items one at a time, each behind a series of refusals. UsunRozrachunek asks
// about the posted document, then the record lock, then lets DeleteRozrach work on loaded copies;
// only when none of them objects are the copies' changes written and committed. UsunRozrachunki
// runs it over a list and turns refusals and database errors into text lines, so one item that
// cannot go does not stop the others.
QString RozrachZZaksiegowanegoDokumentu(db::Database& Db, int Id)
{
    db::Statement st(
        Db.connection(),
        QStringLiteral("select ZAKS from R00006QZ "
                       "where ID = (select IDDOK from R00032QZ where IDROZR = ? group by IDDOK)"));
    st.bind(1, Id);
    // An item without a row in R00032QZ makes the inner select null, nothing matches, and the
    // empty answer lets the deletion go on.
    if (st.step() && st.text(0) == QLatin1String("T"))
        return QStringLiteral("Nie można usunąć rozrachunku ") + QString::number(Id) +
               QStringLiteral(". Rozrachunek pochodzi z zaksięgowanego dokumentu.");
    return QString();
}

bool UsunRozrachunek(db::Database& Db, int Id, QString& ErrorText)
{
    // The group is read inside the write transaction: an allocation another
    // workstation commits meanwhile is either in what is deleted or waits.
    db::Transaction t(Db);
    ErrorText = RozrachZZaksiegowanegoDokumentu(Db, Id);
    if (!ErrorText.isEmpty()) return false;
    if (Db.isRecordLocked(QStringLiteral("R00020QZ"), RozrachLockKey(Id))) {
        ErrorText = QStringLiteral("Nie można usunąć rozrachunku ") + QString::number(Id) +
                    QStringLiteral(". Rozrachunek jest edytowany przez innego użytkownika.");
        return false;
    }
    const QVariantMap id{{QStringLiteral("ID"), Id}};
    // The item with its partners, its allocations and the postings that feed it.
    db::ChangeLog items, allocations, postings;
    items.setUpdateTable(QStringLiteral("R00020QZ"));
    allocations.setUpdateTable(QStringLiteral("R00021QZ"));
    postings.setUpdateTable(QStringLiteral("R00032QZ"));
    // Partners are loaded too because giving back the allocated amounts changes their rows.
    items.load(Db,
               QStringLiteral("select * from R00020QZ where ID = :ID "
                              "or ID in (select IDMA from R00021QZ where IDWN = :ID) "
                              "or ID in (select IDWN from R00021QZ where IDMA = :ID)"),
               id);
    allocations.load(Db, QStringLiteral("select * from R00021QZ where IDWN = :ID or IDMA = :ID"), id);
    postings.load(Db, QStringLiteral("select * from R00032QZ where IDROZR = :ID"), id);
    // Outside a document (-1) every exchange-difference allocation keeps the item.
    if (!DeleteRozrach(Id, &postings, items, -1, ErrorText, allocations)) {
        // UsunRozrachunki keeps this text as its only trace of the refusal, so it must not be
        // empty.
        if (ErrorText.isEmpty())
            ErrorText =
                QStringLiteral("Nie można usunąć rozrachunku ") + QString::number(Id) + QLatin1Char('.');
        return false;
    }
    // Written before one commit, so the deletion and the partners' amounts take effect together.
    db::applyUpdates(Db, {&postings, &items, &allocations});
    t.commit();
    return true;
}

TWynikUsuwania UsunRozrachunki(db::Database& Db, QList<int> Ids, const std::function<bool()>& Cancelled)
{
    std::sort(Ids.begin(), Ids.end());
    TWynikUsuwania wynik;
    for (int id : Ids) {
        // Stopping here keeps the items already deleted, each committed on its own; the ids left
        // over appear in neither list.
        if (Cancelled && Cancelled()) break;
        QString error;
        try {
            if (UsunRozrachunek(Db, id, error))
                wynik.Usuniete << id;
            else
                wynik.Bledy << error;
        } catch (const db::Error& e) {
            wynik.Bledy << QStringLiteral("Nie można usunąć rozrachunku ") + QString::number(id) +
                               QStringLiteral(". ") + QString::fromUtf8(e.what());
        }
    }
    return wynik;
}
