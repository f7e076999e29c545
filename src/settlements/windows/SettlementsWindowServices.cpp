#include "settlements/windows/SettlementsWindowServices.h"

#include "services/Services.h"
#include "settlements/windows/OdsetkiTabWindow.h"

void registerSettlementsWindowServices()
{
    services::windows().showOdsetkiTab = [] { ShowOdsetkiTab(); };
}
