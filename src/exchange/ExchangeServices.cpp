#include "exchange/ExchangeServices.h"

#include "exchange/EksportWH.h"
#include "exchange/EksportWHDoPX.h"

void registerExchangeServices()
{
    RegisterEksportWH();
    registerEksportWHDoPX();
}
