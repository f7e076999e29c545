#include "accounts/windows/AccountsWindowServices.h"

void registerKontrahWindows() {}
