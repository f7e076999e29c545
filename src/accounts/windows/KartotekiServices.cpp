#include "accounts/windows/AccountsWindowServices.h"

void registerKartotekiWindows() {}
