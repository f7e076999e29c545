/*
 * Registers no window slots: its one function has an empty body.
 */
#include "accounts/windows/AccountsWindowServices.h"

void registerSymboleWindows() {}
