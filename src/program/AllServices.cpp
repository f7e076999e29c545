/*
 * Runs the registration routines of the subsystems one after another, so that code which knows
 * only the slots in services/Services.h can reach the higher code behind them. Where a subsystem
 * has both an engine routine and a window routine, the engine one runs first. Keep that order when
 * adding a subsystem, and call its routines here, since nothing else in this function would fill
 * its slots.
 */
#include "program/AllServices.h"

#include "accounts/windows/AccountsWindowServices.h"
#include "app/AppServices.h"
#include "app/windows/AppWindowServices.h"
#include "declarations/DeclarationsServices.h"
#include "declarations/windows/DeclarationsWindowServices.h"
#include "documents/DocumentsServices.h"
#include "documents/windows/DocumentsWindowServices.h"
#include "exchange/ExchangeServices.h"
#include "exchange/windows/ExchangeWindowServices.h"
#include "ledger/LedgerServices.h"
#include "ledger/windows/LedgerWindowServices.h"
#include "patterns/PatternsServices.h"
#include "patterns/windows/PatternsWindowServices.h"
#include "settlements/SettlementsServices.h"
#include "settlements/windows/SettlementsWindowServices.h"
#include "ui/UiServices.h"

void registerAllServices()
{
    registerUiServices();
    registerAppServices();
    registerAppWindowServices();
    registerAccountsWindowServices();
    registerDocumentsServices();
    registerDocumentsWindowServices();
    registerLedgerServices();
    registerLedgerWindowServices();
    registerSettlementsServices();
    registerSettlementsWindowServices();
    registerDeclarationsServices();
    registerDeclarationsWindowServices();
    registerPatternsServices();
    registerPatternsWindowServices();
    registerExchangeServices();
    registerExchangeWindowServices();
}
