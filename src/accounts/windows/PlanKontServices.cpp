#include "accounts/windows/AccountsWindowServices.h"

void registerPlanKontWindows() {}
