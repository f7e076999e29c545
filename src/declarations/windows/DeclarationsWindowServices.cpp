#include "declarations/windows/DeclarationsWindowServices.h"

#include "declarations/windows/BrJpkVAT7.h"
#include "declarations/windows/DeklaracjeLaunchers.h"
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
    d.showJpkExport = [] { ShowJpkExport(); };
    services::declarationLists().BrJpkVAT7 = [] { return new TfrmBrJpkVAT7; };
    d.showJpkVatWartosciPoczatkowe = [] { return ShowJpkVatWartosciPoczatkowe(); };
}
