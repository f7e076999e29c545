#include "declarations/DeclarationsServices.h"

void registerDeclarationsServices() {}
