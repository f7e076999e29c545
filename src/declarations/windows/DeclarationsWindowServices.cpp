/*
 * Connects the declaration windows to the slots through which the rest of the program opens them,
 * so a caller needs the service headers and not the window classes. The commands go into
 * services::declarations(), the factories of the list windows into services::declarationLists(),
 * and two lists get a hook of their own that opens the edit form. Control then runs from a command
 * to a list and from the list through its hook to a form. The registration has to come before the
 * first use of a slot.
 */
#include "declarations/windows/DeclarationsWindowServices.h"

#include "app/DMGServer.h"
#include "declarations/Pit5LDeklaracja.h"
#include "declarations/PitRun.h"
#include "declarations/windows/BrJpkVAT7.h"
#include "declarations/windows/DeklaracjaVat7Klasyczna.h"
#include "declarations/windows/DeklaracjaVatUEStara.h"
#include "declarations/windows/DeklaracjeLaunchers.h"
#include "declarations/windows/DeklaracjePIT5.h"
#include "declarations/windows/JpkExport.h"
#include "declarations/windows/JpkVatWartosciPoczatkowe.h"
#include "declarations/windows/PreViewCIT2_V17.h"
#include "declarations/windows/PreViewPIT5L_V2.h"
#include "declarations/windows/PreViewPIT5_V15.h"
#include "declarations/windows/Vat7DrukPodglad.h"
#include "declarations/windows/WartPoczVAT.h"
#include "declarations/windows/ZoQZDeklaracjaPdf.h"
#include "declarations/windows/brDeklaracjeVAT7.h"
#include "declarations/windows/brDeklaracjeCIT2.h"
#include "declarations/windows/brDeklaracjeVAT27.h"
#include "declarations/windows/brDeklaracjeVATUEK.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"

// Only stores callbacks and creates no window. The lambdas capture nothing, so they hold no state
// that could go stale between calls.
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
    // The accessor gives the slot itself, which is assigned here. The form lives for one modal
    // call, and true is returned only when it was closed with OK.
    TfrmBrDeklaracjeCIT::FormularzCIT2() = [](bool IsNew, int Rok, int Miesiac) {
        TfrmPreViewCIT2_V17 form;
        form.Nowa = IsNew;
        form.SetOkres(Rok, Miesiac);
        return form.showModal() == mrOk;
    };
    services::declarationLists().DeklaracjePIT5 = [] { return new TfrmDeklaracjePIT5(false); };
    // One class serves both lists; the constructor's flag, true here, picks PIT-5L.
    services::declarationLists().DeklaracjePIT5L = [] { return new TfrmDeklaracjePIT5(true); };
    TfrmDeklaracjePIT5::FormularzPIT() = [](bool Pit5L, int Rok, int Miesiac, int Owner, bool IsNew) {
        // The flat-rate lookup below reads DMG->dbGlobal, so without the data module the form
        // isn't opened and the list gets false.
        if (!DMG) return false;
        if (Pit5L) return EditDeklaracjaPIT5L(Rok, Miesiac, Owner, IsNew, Pit5LEdycja(Rok));
        // A flat-rate owner's PIT-5 covers letting only.
        return EditDeklaracjaPIT5(Rok, Miesiac, Owner, IsNew,
                                  TPit5Run::OwnerFlatRate19(DMG->dbGlobal, Owner));
    };
    d.showJpkExport = [] { ShowJpkExport(); };
    // Made without a parent and not kept here, so its lifetime is up to whoever calls the slot.
    services::declarationLists().BrJpkVAT7 = [] { return new TfrmBrJpkVAT7; };
    d.showJpkVatWartosciPoczatkowe = [] { return ShowJpkVatWartosciPoczatkowe(); };
    // The VAT-7 family.
    services::declarationLists().BrDeklaracjeVAT = [] { return new TfrmBrDeklaracjeVAT; };
    d.showWartPoczVAT = [] { return ShowWartPoczVAT(); };
    // The classic VAT-7 and VAT-7D windows, for the list to open by edition.
    registerVat7KlasyczneOkna();
    // The stored VAT-7 declarations up to 2015 print on their editions' sheets.
    RegisterVat7Druki();
    // The EU VAT lists.
    services::declarationLists().BrDeklaracjeVATUE = [] { return new TfrmBrDeklaracjeVATUE; };
    services::declarationLists().BrDeklaracjeVATUEK = [] { return new TfrmBrDeklaracjeVATUEK; };
    services::declarationLists().BrDeklaracjeVAT27 = [] { return new TfrmBrDeklaracjeVAT27; };
    // The lists' VAT-UE and VAT-UEK windows of the periods before 2017.
    registerVatUEStareOkna();
}
