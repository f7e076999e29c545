// The suite's package catalogue: carried empty, walked only by RegisterAll.
#include "plugins/ZxCatalogue.h"

const QList<TZxCatalogueProc>& ZxCatalogue()
{
    // The static is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    static const QList<TZxCatalogueProc> procs;
    return procs;
}

void RegisterZxCatalogue(IZxAPI& api, const QList<TZxCatalogueProc>& procs)
{
    // With the empty default list the registry receives no call at all.
    for (const TZxCatalogueProc& proc : procs) {
        for (const TZxCataloguePackage& p : proc.Packages)
            api.RegisterPackage(p.PackageID, p.FileName);
        for (const TZxCatalogueInterface& row : proc.Interfaces)
            api.RegisterInterface(row.InterfaceID, row.PackageID, row.Name, row.Kind, row.Flag);
    }
}
