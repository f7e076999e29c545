#include "patterns/windows/PatternsWindowServices.h"

#include "patterns/windows/uZxExportImportProgress.h"
#include "patterns/windows/uZxPatternViews.h"

void registerPatternsWindowServices()
{
    RegisterExportImportProgressWindow();
    RegisterPatternViewMakers();
}
