// The settlements statement "Zestawienie rozrachunków": the items the
// settlements window shows, in its order, with their open amounts in a
// receivables and a payables column (as of the state day in the state mode),
// page sums, carried sums, running totals and the balance of settlements.
// Every pass over the items starts its totals from zero.
#pragma once

#include "settlements/FltRozrach.h"

#include <QString>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Report;
}

// The title by the filter's kinds.
QString TytulZestawieniaRozrach(const TfltRozrach& Flt);
// "wszystkie", or "od …"/"od dowolnej" and " do …"/" do dowolnej".
QString ZakresDatRozrach(bool Wszystkie, const QDate& Od, const QDate& Do);

// The report over the items table as filtered (the window's calculated fields).
std::unique_ptr<report::Report> CreateRepRozrach(const TfltRozrach& Flt, bool Waluta, db::Dataset& Items);
// Prepares it under the progress box and shows the preview (prints with DRUKBEZP "T").
void PrintRozrachunki(const TfltRozrach& Flt, bool Waluta, db::Dataset& Items);
