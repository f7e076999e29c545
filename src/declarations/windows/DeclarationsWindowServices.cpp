#include "declarations/windows/DeclarationsWindowServices.h"

void registerDeclarationsWindowServices() {}
