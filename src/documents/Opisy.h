// The dictionary of standard operation descriptions (R00014QZ) without windows:
// the checks of a description before it is saved, a new row's id and deleting a row.
#pragma once

#include <QString>

namespace db {
class Database;
}

// Ids of new descriptions come from this counter of R00016QZ.
constexpr int kOpisyCounter = 24;

// Why the description cannot be saved under Id ("" when it can): empty, or the
// same text as another row's.
QString CheckOpis(db::Database& Db, int Id, const QString& Opis);
// The next id of the descriptions' counter.
int NextOpisId(db::Database& Db);
// Deletes the description Id. Throws db::Error.
void DeleteOpis(db::Database& Db, int Id);
