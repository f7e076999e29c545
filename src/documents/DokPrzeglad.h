// The document browser's computations on the year's tables: the Wn and Ma
// turnovers of the postings of chosen documents, as "Sumuj" shows them.
#pragma once

#include <QList>

namespace db {
class Database;
}

// Adds to Wn the amounts (KWOTA) of the documents' postings that have a Wn
// account and to Ma those that have a Ma account; a posting with both accounts
// counts on both sides, amounts in currency are not summed. The ids are read in
// chunks of bound parameters, however many there are.
void AddTurnovers(db::Database& Db, const QList<int>& Ids, double& Wn, double& Ma);
