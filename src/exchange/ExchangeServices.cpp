#include "exchange/ExchangeServices.h"

#include "exchange/EksportWHDoPX.h"

void registerExchangeServices()
{
    registerEksportWHDoPX();
}
