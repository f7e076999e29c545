// The opening balance printouts; see repBilansOtwDruk.h.
#include "documents/windows/repBilansOtwDruk.h"

#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "documents/repBilansOtw.h"
#include "documents/txtBilansOtwarcia.h"
#include "documents/windows/repVatDruk.h"
#include "platform/db/DatasetGuards.h"
#include "services/Services.h"
#include "ui/TxtPreview.h"

// The guards are destroyed in reverse order, so the row is restored while the attached controls
// are still switched off.
void PrintBilansOtw(db::Dataset& Accounts)
{
    db::ControlsDisabled quiet(Accounts);
    db::KeepPosition keep(Accounts);
    PreviewOrPrint(new TfrmBilansOtwRep(Accounts));
}

void PrintBilansOtwTxt(db::Dataset& Accounts)
{
    // Without a settings hook there is nothing to print with, so the function leaves before
    // Accounts is touched.
    const auto& apply = services::textPrinter().applySettings;
    if (!apply) return;
    db::ControlsDisabled quiet(Accounts);
    db::KeepPosition keep(Accounts);
    TfrmTxtBO form(Accounts);
    // Without ZoFirm the name and address stay empty; the year still comes from CurrentRok.
    form.SetNaglowek(
        ZoFirm ? ZoFirm->NazwaPelna : QString(),
        ZoFirm ? TfrmTxtBO::Adres(ZoFirm->KodPocztowy, ZoFirm->Miejscowosc, ZoFirm->Ulica, ZoFirm->Dom)
               : QString(),
        CurrentRok.Rok);
    apply(form.Report);
    ShowTextPreview(form.Report);
}
