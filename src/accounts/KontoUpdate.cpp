#include "accounts/KontoUpdate.h"
