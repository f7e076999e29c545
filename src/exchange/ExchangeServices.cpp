#include "exchange/ExchangeServices.h"

void registerExchangeServices() {}
