// The EU VAT kinds' runs registered with the declaration forms' maker.
#include "declarations/vateu/Vat27Run.h"
#include "declarations/vateu/VatUEKRun.h"
#include "declarations/vateu/VatUERun.h"

TDeklaracjaRun* CreateVatUERun(std::uint8_t Rodzaj)
{
    if (Rodzaj == 8) return new TVat27Run;
    if (EdycjaVatUE(Rodzaj)) return new TVatUERun(Rodzaj);
    if (EdycjaVatUEK(Rodzaj)) return new TVatUEKRun(Rodzaj);
    return nullptr;
}

void registerVatUEServices()
{
    RegisterDeklaracjaRun({8, 13, 17, 30, 35}, [](std::uint8_t Rodzaj) { return CreateVatUERun(Rodzaj); });
}
