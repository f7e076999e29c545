/*
 * Stores callables in the shared service objects and hook slots, so that callers reach the export
 * and import windows through those objects without including the window headers.
 */
#include "exchange/windows/ExchangeWindowServices.h"

#include "accounts/Pracownicy.h"
#include "exchange/windows/MigracjaQZWindow.h"
#include "exchange/windows/SqlEditionWindows.h"
#include "exchange/windows/XmlWymianaOkna.h"
#include "exchange/windows/frmEdKontaMag.h"
#include "exchange/windows/frmExpParams.h"
#include "exchange/windows/frmImportFA.h"
#include "exchange/windows/frmImportZModulu.h"
#include "exchange/windows/frmImportJXXml.h"
#include "services/Services.h"

void registerExchangeWindowServices()
{
    // A reference, so the assignments below land in the shared object and not in a copy.
    services::Exchange& x = services::exchange();
    x.exportDokumentyXML = [](const QList<int>& ids) { ExportDokumentyXML(ids); };
    x.importDokumentyXML = [] { ImportDokumentyXML(); };
    x.importJXXML = [] { ImportJXXML(); };
    x.createDokXML = NewDokXmlExport;
    x.exportKontrahenci = EksportKontrahentowXML;
    x.exportSymbole = EksportSymboliXML;
    x.exportPlanKont = EksportPlanuKontXML;
    x.openImportFA = [] { OpenImportFA(); };
    // The lambdas fix the slot's call shape; functions whose signature already fits are assigned
    // directly.
    x.importZModulu = [](int modul) { ImportZModulu(modul); };
    RegisterExpParamsWindow();
    // The call yields a slot that can be assigned; the new function replaces what it held.
    UzupelnijKontaMagazynuHook() = EdytujKontaMagazynu;
    EksportPracownikowXMLHook() = EksportPracownikowXML;
    services::settlementCommands().eksportXML = [](const TRozrachKontekst& k) { EksportRozrachunkowXML(k); };
    services::shell().eksportDoVanta = [] { EksportDoVanta(); };
}
