#include "ledger/windows/LedgerWindowServices.h"

#include "services/Services.h"

void registerLedgerWindowServices() {}
