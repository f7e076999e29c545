// The suite's catalogue of plug-in packages and the interfaces each serves, as
// the registry's RegisterAll would enter it: one procedure per interface unit
// of the suite, each registering its packages and then its interface rows. This
// program loads no package and never calls RegisterAll, so the catalogue is
// carried empty; the walk stays so that a build that does call it knows the rows.
#pragma once

#include "plugins/untZxAPI.h"

#include <QList>

struct TZxCataloguePackage
{
    QUuid PackageID;
    QString FileName; // a bare file name with the extension ".bpl"
};

struct TZxCatalogueInterface
{
    QUuid InterfaceID;
    QUuid PackageID;
    QString Name;     // "INT_ZX_…"
    uint8_t Kind = 0; // 0, or the registry's kind list 1..3
    bool Flag = true; // not used by the registry
};

// One registration procedure: its packages first, then its rows.
struct TZxCatalogueProc
{
    QList<TZxCataloguePackage> Packages;
    QList<TZxCatalogueInterface> Interfaces;
};

// The procedures in their fixed order (empty in this program).
const QList<TZxCatalogueProc>& ZxCatalogue();

// Runs the procedures against the registry: RegisterPackage for each package of a
// procedure, then RegisterInterface for each of its rows.
void RegisterZxCatalogue(IZxAPI& api, const QList<TZxCatalogueProc>& procs = ZxCatalogue());
