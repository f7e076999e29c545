// The tables of the administration database and the data-version table of a firm
// location. The administration database belongs to the suite's administration
// program; zoadmin stands in for it and is the one that creates these tables,
// so this catalogue is the stand-in's layout: the fields this program reads
// (and the two tables it writes, the station register and the last firm and
// year), with widths wide enough for what the stand-in stores (whole password
// hashes). The program itself never brings an administration database to a
// version; it only names the tables.
#pragma once

#include "platform/db/Schema.h"

namespace db {
class Database;
}

// Raised with every change to the administration tables.
constexpr int kAdminCatalogueVersion = 2;

// D00001UM archive dates, D00002UM firms, D00003UM group rights, D00004UM
// modules in use, D00005UM groups, D00006UM membership, D00008UM user rights,
// D00011UM station register, D00012UM last firm and year, D00013UM users,
// D00007UM posting schemes, D00014UM their templates, D00015UM amount kinds.
const db::Schema& AdminCatalogue();

// Makes or completes an administration database (zoadmin only). Throws db::Error.
void BringToAdminCatalogue(db::Database& db);

// The one table a firm location holds for the login's version check:
// verinf (Wersja integer), its first row being the firm data's version. The
// schema has version 0, so that bringing the firm location to the table
// catalogue afterwards still runs all of its own steps.
const db::Schema& FirmVersionSchema();
