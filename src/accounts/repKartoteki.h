// The dictionary printouts built without a view: the list of marked contractors
// and the accounts linked to one dictionary entry. The windows hand them to the
// print preview. A report reads its dataset when it is prepared; the dataset
// must outlive it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// "Lista kontrahentów" over Kontrahenci (R00015QZ rows, in their order and
// filter), A4 landscape; only the contractors Marked (by ID) print.
std::unique_ptr<report::Report> CreateRepKontrahenci(db::Dataset& Kontrahenci, std::function<bool(int Id)> Marked);

// "Konta powiązane z pozycją kartoteki." over Konta (NUMER, NAZWA) with the
// dictionary's label and the entry's caption.
std::unique_ptr<report::Report> CreateRepKontaKart(db::Dataset& Konta, const QString& Kartoteka,
                                                   const QString& Pozycja);
