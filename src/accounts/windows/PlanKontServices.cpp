// The chart of accounts' window slots: the main window's chart action and the
// account chooser of every account field.
#include "accounts/windows/AccountsWindowServices.h"

#include "accounts/windows/BrowsePlanKont.h"
#include "services/Services.h"

void registerPlanKontWindows()
{
    services::Windows& w = services::windows();
    w.showPlanKont = [] { ShowPlanKont(); };
    w.chooseKonto = [](const QString& numer, int mode) { return ChooseKonto(numer, mode); };
}
