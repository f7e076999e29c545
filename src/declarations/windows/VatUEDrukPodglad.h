// The EU VAT lists' print of a stored VAT-UE or VAT-UEK of versions 1 to 3: the
// filled sheets laid into the shared print preview, the first sheet shown first.
#pragma once

#include "declarations/vateu/VatUELista.h"

// False when nothing was added (said to the user already).
bool DrukujVatUEStaraDoPodgladu(bool Korekta, const TOkresUE& Okres);
