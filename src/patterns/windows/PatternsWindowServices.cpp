#include "patterns/windows/PatternsWindowServices.h"

#include "patterns/windows/uZxExportImportProgress.h"

void registerPatternsWindowServices()
{
    RegisterExportImportProgressWindow();
}
