/*
 * Plugs export routines into the exchange engine by calling their registration functions in turn.
 */
#include "exchange/ExchangeServices.h"

#include "exchange/EksportWH.h"
#include "exchange/EksportWHDoPX.h"
#include "exchange/EksportWX.h"

void registerExchangeServices()
{
    RegisterEksportWH();
    registerEksportWHDoPX();
    RegisterEksportWXYWFA();
}
