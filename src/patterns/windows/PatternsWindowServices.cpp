#include "patterns/windows/PatternsWindowServices.h"

void registerPatternsWindowServices() {}
