#include "exchange/windows/ExchangeWindowServices.h"

#include "exchange/windows/XmlWymianaOkna.h"
#include "services/Services.h"

void registerExchangeWindowServices()
{
    services::Exchange& x = services::exchange();
    x.exportDokumentyXML = [](const QList<int>& ids) { ExportDokumentyXML(ids); };
    x.importDokumentyXML = [] { ImportDokumentyXML(); };
}
