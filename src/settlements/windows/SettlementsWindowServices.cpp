#include "settlements/windows/SettlementsWindowServices.h"

void registerSettlementsWindowServices() {}
