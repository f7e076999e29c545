/*
 * Fills two window slots, so callers can open these windows without including brWzorceKS.h.
 */
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brWzorceKS.h"
#include "services/Services.h"

void registerWalutyWindows()
{
    auto& w = services::windows();
    w.showWzorceKS = [] { ShowWzorceKS(); };
    w.chooseWzorzecKS = [] { return ChooseWzorzecKS(); };
}
