// The windows of the bank accounts, fixed assets and shareholders as the main
// window and the other subsystems open them.
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brBank.h"
#include "accounts/windows/brSrodkiTrwale.h"
#include "accounts/windows/brUdzialowiec.h"
#include "services/Services.h"

void registerBankSrodkiUdzialowcyWindows()
{
    services::Windows& w = services::windows();
    w.showBanki = [] { ShowBanki(); };
    w.chooseBank = [] { return ChooseBank(); };
    w.showSrodkiTrwale = [] { ShowSrodkiTrwale(); };
    w.chooseSrodekTrwaly = [] { return ChooseSrodekTrwaly(); };
    w.showUdzialowcy = [] { ShowUdzialowcy(); };
    w.chooseUdzialowiec = [] { return ChooseUdzialowiec(); };
}
