#include "documents/windows/DocumentsWindowServices.h"

void registerVatEntryWindows() {}
