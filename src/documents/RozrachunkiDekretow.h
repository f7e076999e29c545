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
// The settlement kind of a posting (TYPROZR): to be settled, settling, or kept
// out of the settlements.
enum TTypRozrachunku : int { trDoRozliczenia = 0, trRozliczajacy = 1, trPoza = 2 };

// Keeps the settlement item of posting IdDekret in step after the posting was
// edited and stored in Zapisy (OldKwota, OldKwotaWal: its amounts before). The
// item is of the posting's settlement account (the Wn one when both are), due on
// DataPlatnosci (invalid: the document's DATADOWODU). Grown or shrunk in place
// when account, side and due date stay; else the old item gives the amounts back
// and the posting is attached afresh, or loses IDROZR when it left the
// settlements. A missing item is told ("Nie znaleziono rozrachunku dla tego
// dekretu!") and nothing changes.
void UzgodnijRozrachDekretu(int IdDok, int IdDekret, db::Dataset& Dok, db::Dataset& Zapisy,
                            db::Dataset& Rozrach, db::Dataset& RozrPoz, const QDate& DataPlatnosci,
                            double OldKwota, double OldKwotaWal);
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
