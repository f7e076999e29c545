// The patterns engine joins the plug-in registry when there is one.
#include "patterns/PatternsServices.h"

#include "plugins/ZxAPI.h"

#include "patterns/uZxAccountData.h"
#include "patterns/uZxAccountPattern.h"
#include "patterns/uZxAccountedDoc.h"
#include "patterns/uZxExportImport.h"

void registerPatternsServices()
{
    AddZxRegistration(RegisterExportImportFactories);
    AddZxRegistration(RegisterAccountPatternFactories);
    SetPatternObjectMaker(INT_ZX_ACCOUNTED_DOC, NewAccountedDoc);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_DATA, NewAccountData);
}
