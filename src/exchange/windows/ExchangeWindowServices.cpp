#include "exchange/windows/ExchangeWindowServices.h"

#include "exchange/windows/MigracjaQZWindow.h"
#include "exchange/windows/frmImportJXXml.h"
#include "services/Services.h"

void registerExchangeWindowServices()
{
    services::exchange().importJXXML = [] { ImportJXXML(); };
    services::shell().eksportDoVanta = [] { EksportDoVanta(); };
}
