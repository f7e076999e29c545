/*
 * Fills the hook through which other modules open the VAT register window.
 */
#include "documents/windows/DocumentsWindowServices.h"

#include "documents/windows/brVatRej.h"
#include "services/Services.h"

void registerVatRejWindows()
{
    services::windows().showVatRej = [](QChar side) { ShowVatRej(side); };
}
