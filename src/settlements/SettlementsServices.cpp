#include "settlements/SettlementsServices.h"

void registerSettlementsServices() {}
