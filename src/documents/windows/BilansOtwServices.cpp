/*
 * Plugs the opening balance window, the posting from templates and the choice of descriptions into
 * shared hooks.
 */
#include "accounts/windows/edWzorceKS.h"
#include "app/DMServer.h"
#include "documents/DMDokumenty.h"
#include "documents/windows/DocumentsWindowServices.h"
#include "documents/windows/brBilansOtw.h"
#include "documents/windows/dlgWzorzecKS.h"
#include "services/Services.h"

void registerBilansOtwWindows()
{
    services::windows().showBilansOtw = [] { ShowBilansOtw(); };
    services::documentEditor().wprowadzWzorzec = [] {
        // DMDok is tested at each call, so without it the command does nothing.
        if (DMDok) WprowadzWzorzec(DMDok->awcZapis, DMDok->awcRozrach);
    };
    // The template line editor offers the standard descriptions of the document windows.
    WzorceChooseOpis() = [](QString& opis) {
        // Looked up at call time; an empty hook counts as nothing chosen.
        const auto& choose = services::documentEditor().chooseOpis;
        return choose && choose(opis);
    };
}
