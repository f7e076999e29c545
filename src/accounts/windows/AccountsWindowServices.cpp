#include "accounts/windows/AccountsWindowServices.h"

void registerAccountsWindowServices()
{
    registerKartotekiWindows();
    registerPlanKontWindows();
    registerKontrahWindows();
    registerSymboleWindows();
    registerWalutyWindows();
    registerInneKartotekiWindows();
}
