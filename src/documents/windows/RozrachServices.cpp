// The settlement item editor, the account balance and the posting record
// printout of the document editor, filled into its hooks.
#include "documents/windows/DocumentsWindowServices.h"

#include "app/DMServer.h"
#include "documents/DMDokumenty.h"
#include "documents/DokumentWorkingSet.h"
#include "documents/repDekretacja.h"
#include "documents/windows/dlgSaldoKonta.h"
#include "documents/windows/edRozrach.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "ui/prnPrev.h"

void registerRozrachWindows()
{
    services::DocumentEditor& hooks = services::documentEditor();
    // The editor's working set: its postings, items and allocations.
    hooks.editRozrach = [](int IdRozr, int Mode, const QString& CzyBo, int IdDok, bool AutoAllocate,
                           bool NumerDowRequired) {
        if (!DM) return 0;
        const bool saved = EditRozrach(IdRozr, &DMDok->awcZapis, DMDok->mdRozrach, DMDok->awcRozrPoz, Mode,
                                       CzyBo, IdDok, AutoAllocate, !NumerDowRequired);
        // An exchange-difference posting made in the editor feeds an item of the document.
        if (saved) RefreshRozrachVisible();
        return saved ? 1 : 0;
    };
    hooks.showSaldoKonta = [](const QString& Konto) { SaldoKontaDokumentu(Konto); };
    hooks.printDekretacja = [](db::Dataset& Zapisy, int Rok, int Miesiac, const QString& NumerDow,
                               const QString& Numer, const QString& Symbol) {
        std::unique_ptr<report::Report> rep =
            CreateRepDekretacja(Zapisy, Rok, Miesiac, NumerDow, Numer, Symbol);
        AddPreviewReport(rep.release(), false, true);
        PrintPreviewReports();
    };
}
