#include "patterns/windows/PatternsWindowServices.h"

#include "patterns/uZxAccountPattern.h"
#include "patterns/windows/uZxAccountMaker.h"
#include "patterns/windows/uZxAccountedDocListBr.h"
#include "patterns/windows/uZxExportImportProgress.h"
#include "patterns/windows/uZxPatternViews.h"

void registerPatternsWindowServices()
{
    RegisterExportImportProgressWindow();
    RegisterExportImportFileChooser();
    RegisterPatternViewMakers();
    SetPatternObjectMaker(INT_ZX_ACCOUNTED_DOC_LIST_VIEW, NewAccountedDocListView);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_MAKER, NewAccountMaker);
}
