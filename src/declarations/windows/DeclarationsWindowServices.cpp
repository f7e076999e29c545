#include "declarations/windows/DeclarationsWindowServices.h"

#include "declarations/windows/BrJpkVAT7.h"
#include "declarations/windows/DeklaracjeLaunchers.h"
#include "declarations/windows/DeklaracjePIT5.h"
#include "declarations/windows/PreViewCIT2_V17.h"
#include "declarations/windows/brDeklaracjeCIT2.h"
#include "declarations/windows/JpkExport.h"
#include "declarations/windows/JpkVatWartosciPoczatkowe.h"
#include "services/Services.h"

void registerDeclarationsWindowServices()
{
    // The main window's declaration commands open their lists.
    auto& d = services::declarations();
    d.openCIT2 = [] { OpenDeklaracjeCIT2(); };
    d.openPIT5 = [] { OpenDeklaracjePIT5(); };
    d.openPIT5L = [] { OpenDeklaracjePIT5L(); };
    d.openVAT7 = [] { OpenDeklaracjeVAT7(); };
    d.openVATUE = [] { OpenDeklaracjeVATUE(); };
    d.openVATUEK = [] { OpenDeklaracjeVATUEK(); };
    d.openVAT27 = [] { OpenDeklaracjeVAT27(); };
    d.openJpkVAT7 = [] { OpenDeklaracjeJpkVAT7(); };

    // The income-tax lists.
    services::declarationLists().BrDeklaracjeCIT = [] { return new TfrmBrDeklaracjeCIT; };
    TfrmBrDeklaracjeCIT::FormularzCIT2() = [](bool IsNew, int Rok, int Miesiac) {
        TfrmPreViewCIT2_V17 form;
        form.Nowa = IsNew;
        form.SetOkres(Rok, Miesiac);
        return form.showModal() == mrOk;
    };
    services::declarationLists().DeklaracjePIT5 = [] { return new TfrmDeklaracjePIT5(false); };
    services::declarationLists().DeklaracjePIT5L = [] { return new TfrmDeklaracjePIT5(true); };
    d.showJpkExport = [] { ShowJpkExport(); };
    services::declarationLists().BrJpkVAT7 = [] { return new TfrmBrJpkVAT7; };
    d.showJpkVatWartosciPoczatkowe = [] { return ShowJpkVatWartosciPoczatkowe(); };
}
