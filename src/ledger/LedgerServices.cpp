#include "ledger/LedgerServices.h"

#include "services/Services.h"

void registerLedgerServices() {}
