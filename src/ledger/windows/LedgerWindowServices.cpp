#include "ledger/windows/LedgerWindowServices.h"

#include "ledger/windows/brZapisyKonta.h"
#include "ledger/windows/frmTxtRep.h"
#include "services/Services.h"

void registerLedgerWindowServices()
{
    auto& ledger = services::ledger();
    // Text printouts, account entries and journals.
    ledger.editEscCode = [](const QString& name, const QString& code) { return EditEscCode(name, code); };
    ledger.showZapisyKonta = [] { ShowZapisyKonta(); };
}
