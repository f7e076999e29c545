#include "documents/windows/DocumentsWindowServices.h"

void registerVatRejWindows() {}
