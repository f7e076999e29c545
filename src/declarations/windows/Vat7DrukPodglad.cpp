/*
 * Adds one closure for each edition table to the registry; when called, it opens the preview or
 * print only if ArkuszeDoPodgladu() returned true.
 */
#include "declarations/windows/Vat7DrukPodglad.h"

#include "declarations/vat7/Vat7Druk.h"
#include "declarations/vat7/Vat7Rejestr.h"
#include "declarations/windows/DrukPodglad.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

namespace {

bool DrukujVat7(const QString& tabela, int Rok, int Miesiac)
{
    if (!ArkuszeDoPodgladu([&] { return vat7::DrukujDeklaracjeVat7(tabela, Rok, Miesiac); })) return false;
    PreviewOrPrint();
    return true;
}

} // namespace

void RegisterVat7Druki()
{
    for (const vat7::TZestawDrukuVat7& z : vat7::ZestawyDrukuVat7()) {
        const QString tabela = z.Tabela;
        // The closure captures its own copy of the table name, so it does not depend on the loop's
        // variables.
        vat7::DrukiEdycji()[tabela] = [tabela](int Rok, int Miesiac) { return DrukujVat7(tabela, Rok, Miesiac); };
    }
}
