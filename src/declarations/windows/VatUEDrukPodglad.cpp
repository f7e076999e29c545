/*
 * Korekta selects the VAT-UEK print; sheets are only laid in here, PreviewOrPrint() is not called.
 */
#include "declarations/windows/VatUEDrukPodglad.h"

#include "declarations/vateu/VatUEDruk.h"
#include "declarations/windows/DrukPodglad.h"

bool DrukujVatUEStaraDoPodgladu(bool Korekta, const TOkresUE& Okres)
{
    return ArkuszeDoPodgladu([&] { return Korekta ? DrukujVatUEKStara(Okres) : DrukujVatUEStara(Okres); });
}
