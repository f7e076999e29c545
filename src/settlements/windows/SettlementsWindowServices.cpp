#include "settlements/windows/SettlementsWindowServices.h"

#include "services/Services.h"
#include "settlements/RozrachStan.h"
#include "settlements/windows/OdsetkiRozrachWindow.h"
#include "settlements/windows/OdsetkiTabWindow.h"
#include "settlements/windows/PrzelewDruk.h"
#include "settlements/windows/PrzeniesWindow.h"
#include "settlements/windows/RoznKursWindow.h"
#include "settlements/windows/RozrachPolecenia.h"
#include "settlements/windows/WiekowanieWindow.h"
#include "settlements/windows/brRozrachWybor.h"
#include "settlements/windows/frmRozrach.h"

void registerSettlementsWindowServices()
{
    services::Transfers& t = services::transfers();
    t.editPrzelew = [](TPrzelew& przelew, const services::PrzelewDruk& druk) {
        return EditPrzelew(przelew, druk);
    };
    t.printPrzelew = [](const TPrzelew& przelew, const services::PrzelewDruk& druk) {
        PrintPrzelew(przelew, druk);
    };

    services::Windows& w = services::windows();
    w.showRozrachunki = [] { ShowRozrachunki(); };
    w.chooseRozrachunki = [](db::Dataset* allocations, const QString& konto, double kwota,
                             const QString& side) {
        return ChooseRozrachunki(allocations, konto, kwota, side);
    };

    w.showOdsetkiTab = [] { ShowOdsetkiTab(); };
    services::SettlementCommands& c = services::settlementCommands();
    c.odsetkiRozrach = [](const TRozrachKontekst& k) { ShowRozrachOdsetki(k); };
    c.wiekowanie = [](const TRozrachKontekst&) { ShowWiekowanie(); };
    c.rozniceKursowe = [](const TRozrachKontekst& k) { RozniceKursowe(k); };
    c.importPoprzedniRok = [](const TRozrachKontekst& k) { ImportPoprzedniRok(k); };
    c.importBO = [](const TRozrachKontekst& k) { ImportBO(k); };
    c.przelewBankowy = [](const TRozrachKontekst& k) { PrzelewZRozrachunkow(k, false); };
    c.przelewPodatkowy = [](const TRozrachKontekst& k) { PrzelewZRozrachunkow(k, true); };
    c.wezwanieDoZaplaty = [](const TRozrachKontekst& k) { WezwanieZRozrachunkow(k); };
    c.potwierdzenieSald = [](const TRozrachKontekst& k) { PotwierdzenieZRozrachunkow(k); };
    c.notaOdsetkowa = [](const TRozrachKontekst& k) { NotaOdsetkowaZRozrachunkow(k); };
}
