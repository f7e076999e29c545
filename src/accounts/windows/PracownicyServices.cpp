// The employees' and offices' windows as the main window and the other subsystems open them.
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/brPracownik.h"
#include "accounts/windows/brUrzad.h"
#include "services/Services.h"

void registerPracownicyWindows()
{
    services::Windows& w = services::windows();
    w.showPracownicy = [] { ShowPracownicy(); };
    w.choosePracownik = [] { return ChoosePracownik(); };
    w.showUrzedy = [] { ShowUrzedy(); };
    w.chooseUrzad = [] { return ChooseUrzad(); };
}
