#include "documents/windows/DocumentsWindowServices.h"
#include "documents/windows/brSymbole.h"
#include "documents/windows/brVat.h"
#include "services/Services.h"

// The symbol windows need the document kinds of the documents engine, so they
// live with the documents' windows and are registered here.
void registerVatDataWindows()
{
    services::documents().showStawkiVat = [](int rateSets) { ShowStawkiVat(rateSets); };
    services::windows().showSymbole = [] { ShowSymbole(); };
    services::windows().chooseSymbol = [] { return ChooseSymbol(); };
}
