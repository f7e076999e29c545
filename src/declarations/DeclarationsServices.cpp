#include "declarations/DeclarationsServices.h"

#include "declarations/DeklaracjaPola.h"
#include "declarations/RodzajeDeklaracji.h"

void registerDeclarationsServices()
{
    // The forms' templates lie in the kinds' folders under the program's root.
    DeklaracjaWzorFolder() = [](std::uint8_t Rodzaj) { return GetWzorFolder(Rodzaj); };
}
