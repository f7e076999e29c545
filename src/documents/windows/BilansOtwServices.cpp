#include "documents/windows/DocumentsWindowServices.h"

void registerBilansOtwWindows() {}
