// The window slots of the VAT register names, the dictionary kind chooser, the
// account groups and the currencies with their rate kinds and rate tables.
#include "accounts/windows/AccountsWindowServices.h"
#include "accounts/windows/WyborKart.h"
#include "accounts/windows/brGrupyKont.h"
#include "accounts/windows/brPrzedmiot.h"
#include "accounts/windows/brWaluty.h"
#include "platform/sys/Dates.h"
#include "services/Services.h"

void registerKartotekiWindows()
{
    services::Windows& w = services::windows();
    w.showPrzedmioty = [](QChar side) { ShowPrzedmioty(side); };
    w.choosePrzedmiot = [](QChar side, int& id) {
        const ModalResult result = ChoosePrzedmiot(side, id);
        if (result == mrOk) id = ChosenPrzedmiot();
        return result;
    };
    w.showGrupyKont = [] { ShowGrupyKont(); };
    w.chooseGrupaKont = [] { return ChooseGrupaKont(); };
    w.showWaluty = [] { ShowWaluty(); };
    w.showRodzajeKursow = [] { ShowRodzajeKursow(); };
    w.showTabeleKursow = [] { ShowTabeleKursow(); };
    w.chooseWaluta = [] { return ChooseWaluta(); };
    w.chooseRodzajKursu = [] { return ChooseRodzajKursu(); };
    // The day comes as a day number; 0 means today.
    w.chooseTabelaKursow = [](const QString& kodWal, double date) {
        return ModalResult(
            ChooseTabelaKursow(kodWal, date == 0 ? QDate() : sys::dateFromDayNumber(int(date))));
    };
    services::accounts().chooseKartoteka = [](int& kind, int& id) { return ChooseKartotekaKind(kind, id); };
}
