#include "exchange/windows/ExchangeWindowServices.h"

#include "exchange/windows/MigracjaQZWindow.h"
#include "exchange/windows/SqlEditionWindows.h"
#include "exchange/windows/frmImportFA.h"
#include "exchange/windows/frmImportJXXml.h"
#include "services/Services.h"

void registerExchangeWindowServices()
{
    services::exchange().importJXXML = [] { ImportJXXML(); };
    services::shell().eksportDoVanta = [] { EksportDoVanta(); };
    services::Exchange& x = services::exchange();
    x.createDokXML = NewDokXmlExport;
    x.exportKontrahenci = EksportKontrahentowXML;
    x.exportSymbole = EksportSymboliXML;
    x.exportPlanKont = EksportPlanuKontXML;
    x.openImportFA = [] { OpenImportFA(); };
}
