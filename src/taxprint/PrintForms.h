// The library's frame: one slot per page class, empty until CreateForms makes the
// pages of a set, and what the five exports do with them. The slots are shared by
// every caller in the process; the pages belong to the library until FreeForms,
// which frees each page once and empties its slot.
#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

namespace taxprint {

class TfrmRepPage;

// Makes the pages of the set whose slots are empty; pages already there stay as
// they are. A number that is no set does nothing.
void CreateForms(qint32 formSet);
// Gives the existing pages of the set the dataset: the report's, or PageDataSet
// on the PIT-5L pages 2 and 3.
void SetDataSet(qint32 formSet, db::Dataset* dataSet);
// Fills the existing PIT pages of the set from the row (with the set's edition);
// binds the data-aware texts of the CIT pages. A fill error goes to the caller.
void Prepare(qint32 formSet);
// The report of page `page` (from 1) of the set; nullptr for no set, a page
// outside the set or a page not made.
report::Report* GetQReport(qint32 formSet, qint32 page);
// Frees every page there is and empties its slot; nothing when there is none.
void FreeForms();

// The page in the slot of a page class; nullptr when it does not exist.
TfrmRepPage* PageObject(const QString& className);
// How many pages exist now.
int ExistingPageCount();

} // namespace taxprint
