// The window slot of the marker groups and markers (marker mode only: the main
// window shows the command only then).
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brZnaczniki.h"
#include "services/Services.h"

void registerZnacznikiWindows()
{
    services::windows().showZnaczniki = [] { ShowZnaczniki(); };
}
