#include "exchange/ExchangeServices.h"

#include "exchange/EksportWX.h"

void registerExchangeServices()
{
    RegisterEksportWXYWFA();
}
