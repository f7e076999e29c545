#include "documents/windows/DocumentsWindowServices.h"

void registerOpisyWindows() {}
