#include "documents/windows/DocumentsWindowServices.h"

void registerRozrachWindows() {}
