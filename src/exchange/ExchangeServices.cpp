#include "exchange/ExchangeServices.h"

#include "exchange/EksportWH.h"

void registerExchangeServices()
{
    RegisterEksportWH();
}
