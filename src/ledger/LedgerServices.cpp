#include "ledger/LedgerServices.h"

#include "ledger/TxtRep.h"
#include "services/Services.h"

void registerLedgerServices()
{
    auto& ledger = services::ledger();
    // Text printouts, account entries and journals.
    ledger.escCodeNames = [] { return EscCodeNames(); };
}
