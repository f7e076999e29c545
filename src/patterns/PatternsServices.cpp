#include "patterns/PatternsServices.h"

void registerPatternsServices() {}
