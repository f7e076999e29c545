#include "accounts/windows/AccountsWindowServices.h"

void registerWalutyWindows() {}
