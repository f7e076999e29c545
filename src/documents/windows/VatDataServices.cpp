#include "documents/windows/DocumentsWindowServices.h"

void registerVatDataWindows() {}
