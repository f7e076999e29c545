// The window slots of the user-defined dictionaries, the income sources with
// the owners' shares and the income-tax scale.
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brInneKartoteki.h"
#include "accounts/windows/brStawkiPod.h"
#include "accounts/windows/brZrodlaPrzych.h"
#include "services/Services.h"

void registerInneKartotekiWindows()
{
    services::Windows& w = services::windows();
    w.showInneKartoteki = [] { ShowInneKartoteki(); };
    w.chooseInnaKartotekaPoz = [](int kartotekaId) { return ChooseInnaKartotekaPoz(kartotekaId); };
    w.showStawkiPod = [] { ShowStawkiPod(); };
    w.showZrodlaPrzych = [] { ShowZrodlaPrzych(); };
    services::accounts().showUdzialy = [] { ShowUdzialy(); };
}
