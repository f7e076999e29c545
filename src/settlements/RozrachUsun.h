// Deleting settlement items from the settlements window: an item that comes
// from a posted document is refused; otherwise the item, its allocations (their
// amounts given back to the partner items) and the link of its postings go in
// one transaction per item, through the documents' own DeleteRozrach, so that
// a failure leaves the item and its partners as they were.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// Deletes item Id; false with the refusal in ErrorText (nothing changed).
// Throws db::Error when writing fails (the transaction is rolled back).
bool UsunRozrachunek(db::Database& Db, int Id, QString& ErrorText);

// The refusal of an item from a posted document, "" when it may be deleted.
QString RozrachZZaksiegowanegoDokumentu(db::Database& Db, int Id);

// What a delete of several items did: the ids deleted, and one line per refusal
// or failure, in ascending order of ids.
struct TWynikUsuwania
{
    QList<int> Usuniete;
    QStringList Bledy;
};
// Each id in ascending order in its own transaction; Cancelled is asked before each.
TWynikUsuwania UsunRozrachunki(db::Database& Db, QList<int> Ids, const std::function<bool()>& Cancelled = {});
