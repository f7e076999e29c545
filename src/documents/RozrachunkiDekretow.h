// Settlement items kept in step with the postings that feed them, on record sets
// the caller owns (the document editor's working set, the settlements window's
// own sets, an import's query): a posting on a settlement account opens or
// grows an item, taking it off shrinks or deletes the item, and deleting an item
// first undoes its allocations. They change rows of those sets only.
#pragma once

#include <QDate>
#include <QString>

namespace db {
class Dataset;
}

// Attaches the current posting of Zapisy to an item of Konto (merged into an item
// of the same document when Merge, the year parameter ROZSKLEJ and the symbol
// allow it, else a new one). Side "W"/"M" is where Konto stands in the posting;
// a negative amount flips it. DataPlatnosci invalid: none given.
void UpdateRozrachFromDekret(int IdDok, db::Dataset& Zapisy, db::Dataset& Rozrach, db::Dataset* RozrPoz,
                             db::Dataset& Dok, const QString& Konto, const QString& Side, bool Merge,
                             const QDate& DataPlatnosci);
// Takes Kwota and KwotaWal off the item posting IdDekret feeds; an item left at
// zero is deleted. Shows "Nie znaleziono dekretu!" / "Nie znaleziono rozrachunku!".
void SubtractDekretFromRozrach(int IdDekret, db::Dataset& Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz,
                               double Kwota, double KwotaWal);
// Removes every allocation of item IdRozr (false with Message when one belongs to
// an exchange-difference posting of another document).
bool CanDeleteRozrach(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, db::Dataset& RozrPoz, int IdDok,
                      QString& Message);
// Deletes item IdRozr after CanDeleteRozrach; postings that fed it lose IDROZR.
bool DeleteRozrach(int IdRozr, db::Dataset* Zapisy, db::Dataset& Rozrach, int IdDok, QString& Message,
                   db::Dataset& RozrPoz);
