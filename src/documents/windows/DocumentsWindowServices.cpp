/*
 * Gives the document editor and browser to the service slots as forwarding lambdas, then has each
 * window group register its own. Run it before anything calls those slots.
 */
#include "documents/windows/DocumentsWindowServices.h"

#include "documents/windows/brDokPrzeglad.h"
#include "documents/windows/edDokument.h"
#include "services/Services.h"

void registerDocumentsWindowServices()
{
    services::documents().editDokument = [](int& id, int mode, QChar kind, QChar origin) {
        return EditDokument(id, mode, kind, origin);
    };
    services::windows().showDokumenty = [] { ShowDokumenty(); };
    registerVatDataWindows();
    registerVatEntryWindows();
    registerRozrachWindows();
    registerOpisyWindows();
    registerBilansOtwWindows();
    registerVatRejWindows();
}
