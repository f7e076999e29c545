// The shell engine's slots; see AppServices.h.
#include "app/AppServices.h"

#include "app/ZoRegistry.h"
#include "services/Services.h"

// Fills two slots of services::app(); each reaches the registry code only when called, so nothing
// is read here.
void registerAppServices()
{
    services::app().registryUserFile = [] { return RegistryUserFile(); };
    services::app().readUserData = [](const QString& key) {
        QString value;
        ReadUserData(key, value);
        return value;
    };
}
