#include "declarations/DeclarationsServices.h"

#include "declarations/DeklaracjaPola.h"
#include "declarations/DeklaracjaRun.h"
#include "declarations/RodzajeDeklaracji.h"
#include "declarations/vat7/JpkV7Deklaracja.h"
#include "declarations/vat7/Vat7DRun.h"
#include "declarations/vat7/Vat7Run.h"
#include "declarations/vateu/VatUERun.h"
#include "services/Services.h"

void registerDeclarationsServices()
{
    // The forms' templates lie in the kinds' folders under the program's root.
    DeklaracjaWzorFolder() = [](std::uint8_t Rodzaj) { return GetWzorFolder(Rodzaj); };
    // The kinds' runs come from the makers their subsystems registered.
    services::declarationForms().create = [](std::uint8_t Rodzaj) { return MakeRegisteredDeklaracjaRun(Rodzaj); };
    vat7::RegisterVat7Runs();
    // VAT-UE, VAT-UEK and VAT-27.
    registerVatUEServices();
    vat7::RegisterVat7DRuns();
    vat7::RegisterJpkV7Runs();
}
