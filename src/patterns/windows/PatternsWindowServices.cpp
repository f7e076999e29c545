/*
 * Connects the posting pattern windows to the rest of the program by handing over functions. The
 * progress window, file chooser and view makers go in through their own register calls, while the
 * message callback and the two object makers are set here directly.
 */
#include "patterns/windows/PatternsWindowServices.h"

#include "patterns/uZxAccountPattern.h"
#include "patterns/windows/uZxAccountMaker.h"
#include "patterns/windows/uZxAccountedDocListBr.h"
#include "patterns/windows/uZxExportImportProgress.h"
#include "patterns/windows/uZxPatternViews.h"
#include "patterns/windows/uZxPatternWindowHelpers.h"
#include "services/Services.h"

void registerPatternsWindowServices()
{
    RegisterExportImportProgressWindow();
    RegisterExportImportFileChooser();
    // The information box the report windows' search reports a miss in.
    services::patterns().showInfo = [](const QString& text, QWidget* control) {
        ShowPatternInfo(text, control);
    };
    RegisterPatternViewMakers();
    // Only the function is handed over here; no list view is built by this call.
    SetPatternObjectMaker(INT_ZX_ACCOUNTED_DOC_LIST_VIEW, NewAccountedDocListView);
    SetPatternObjectMaker(INT_ZX_ACCOUNT_MAKER, NewAccountMaker);
}
