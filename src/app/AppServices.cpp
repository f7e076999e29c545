// The shell engine's slots; see AppServices.h.
#include "app/AppServices.h"

#include "app/ZoRegistry.h"
#include "services/Services.h"

void registerAppServices()
{
    services::app().registryUserFile = [] { return RegistryUserFile(); };
}
