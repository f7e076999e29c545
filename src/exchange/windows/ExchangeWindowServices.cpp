#include "exchange/windows/ExchangeWindowServices.h"

void registerExchangeWindowServices()
{
}
