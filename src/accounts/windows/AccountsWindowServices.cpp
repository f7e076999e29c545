/*
 * Runs the nine registration functions one after another, so one call fills the window slots of
 * the whole accounts area.
 */
#include "accounts/windows/AccountsWindowServices.h"

void registerAccountsWindowServices()
{
    registerKartotekiWindows();
    registerPlanKontWindows();
    registerKontrahWindows();
    registerSymboleWindows();
    registerWalutyWindows();
    registerZnacznikiWindows();
    registerPracownicyWindows();
    registerBankSrodkiUdzialowcyWindows();
    registerInneKartotekiWindows();
}
