// The contractors' windows as the main window and the other subsystems open them.
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brKontrahent.h"
#include "services/Services.h"

void registerKontrahWindows()
{
    services::Windows& w = services::windows();
    w.showKontrahenci = [] { ShowKontrahenci(); };
    w.chooseKontrahent = [] { return ChooseKontrahent(); };
}
