#include "settlements/windows/SettlementsWindowServices.h"

#include "services/Services.h"
#include "settlements/windows/brRozrachWybor.h"
#include "settlements/windows/frmRozrach.h"

void registerSettlementsWindowServices()
{
    services::Windows& w = services::windows();
    w.showRozrachunki = [] { ShowRozrachunki(); };
    w.chooseRozrachunki = [](db::Dataset* allocations, const QString& konto, double kwota,
                             const QString& side) {
        return ChooseRozrachunki(allocations, konto, kwota, side);
    };
}
