// Posting templates: named lists of posting lines (debit account, credit
// account, description, whether settlement items are left out) that the
// document editor turns into postings. The templates (R00008QZ) and their lines
// (R00024QZ) are the user's own dictionary in the year database; here are the
// checks of a template and of a line and the deletion of a template.
#pragma once

#include <QString>

namespace db {
class Dataset;
}

// Counter kinds of R00016QZ for new ids.
constexpr int kLicznikWzorca = 13;
constexpr int kLicznikPozycjiWzorca = 20;

// The filter of a lines dataset that shows the lines of template Id.
QString WzorzecPozFilter(int Id);

// The check of a template line's accounts as a posting of amount 1: Message
// empty when the line may be stored; otherwise FocusMa tells that the credit
// account is at fault (the debit account otherwise).
void CheckWzorzecPoz(const QString& KontoWn, const QString& KontoMa, QString& Message, bool& FocusMa);

// Deletes the current template of Wzorce with every line of it in Pozycje (the
// lines dataset, filtered to that template or not), then applies both datasets'
// cached changes in one transaction. A row that cannot be deleted is reported and
// the deletion goes on. False when the changes could not be written.
bool DeleteWzorzec(db::Dataset& Wzorce, db::Dataset& Pozycje);
