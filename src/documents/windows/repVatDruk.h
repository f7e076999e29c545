// The VAT register printouts and summaries as the VAT register browser starts
// them: the registers by rates and by kinds over the browser's lists, the
// intra-Community registers, and the summary windows of "&Sumuj" that print
// themselves.
#pragma once

#include "documents/RejestrVat.h"

namespace db {
class Dataset;
}
namespace report {
class Report;
}
struct TVatSumaSprzed;
struct TVatSumaZak;

void PrintVatSprzedazStawki(const TfltRejVAT& Filtr, db::Dataset& Rejestr, db::Dataset& Pozycje);
void PrintVatZakupRodzaje(const TfltRejVAT& Filtr, db::Dataset& Rejestr, db::Dataset& Pozycje);
void PrintVatZakupStawki(const TfltRejVAT& Filtr, db::Dataset& Rejestr, db::Dataset& Pozycje);
// Kind 0 deliveries, 1 acquisitions, 2 services.
void PrintVatWewn(int Kind, const TfltRejVAT& Filtr);

// Sum the listed entries and show the summary window modally; nothing is shown
// when the summing is cancelled or the data are faulty.
void ShowVatSumaSprzed(db::Dataset& Rejestr, db::Dataset& Pozycje, const TfltRejVAT& Filtr);
void ShowVatSumaZak(db::Dataset& Rejestr, db::Dataset& Pozycje, const TfltRejVAT& Filtr);
void PrintVatSumaSprzed(const TVatSumaSprzed& Suma, const TfltRejVAT& Filtr);
void PrintVatSumaZak(const TVatSumaZak& Suma, const TfltRejVAT& Filtr);

// Hands a finished report to the preview, which owns it, and shows the preview
// or prints at once by the user's setting DRUKBEZP.
void PreviewOrPrint(report::Report* Report);
