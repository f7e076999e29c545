// The window slots of the VAT register names, the dictionary kind chooser, the
// account groups and the currencies with their rate kinds and rate tables.
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/WyborKart.h"
#include "accounts/windows/brPrzedmiot.h"
#include "services/Services.h"

void registerKartotekiWindows()
{
    services::Windows& w = services::windows();
    w.showPrzedmioty = [](QChar side) { ShowPrzedmioty(side); };
    w.choosePrzedmiot = [](QChar side, int value) { return ModalResult(ChoosePrzedmiot(side, value)); };
    services::accounts().chooseKartoteka = [](int& kind, int& id) { return ChooseKartotekaKind(kind, id); };
}
