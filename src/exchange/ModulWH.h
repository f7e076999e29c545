// The warehouse and sales module's data as this program reads it. The module
// keeps, per firm, its warehouses (MAGAZYN) and contractors (KONTRAH) in the
// firm's folder, and every warehouse's documents in a folder of its own
// (MAGnnn under the firm's folder): customer documents (FAKTURY) with their
// issue documents and lines, supplier documents (DOKIN) with their lines,
// supplier corrections (FKZ, with per-rate totals stored in the row) and the
// article descriptions (ARTOPIS). The module's own tables hold more columns;
// the catalogues name only what the exports read and mark.
//
// Names follow the module's spelling in upper case; the supplier corrections'
// table is FKZ (the module's file name without its extension).
#pragma once

#include <QString>
#include <memory>

namespace db {
class Database;
class Schema;
} // namespace db

// The firm folder's tables: MAGAZYN, KONTRAH.
const db::Schema& ModuleCatalogueWH();
// One warehouse folder's tables: FAKTURY, DOKOUT, ARTOUT, ARTKOR, DOKIN, ARTIN, FKZ, ARTOPIS.
const db::Schema& WarehouseCatalogueWH();

// The module's data folder of firm FirmNumber under the suite's folder Root.
QString FolderWH(const QString& Root, int FirmNumber);
// The folder of warehouse Magazyn of that firm.
QString FolderMagazynWH(const QString& Root, int FirmNumber, int Magazyn);

// Opens the firm folder of the module (database "dbWHWX" in Session). With
// Create the folder and its tables are made when missing (demo suite, tests).
// Nothing and Message (what and why) when it cannot be opened.
std::unique_ptr<db::Database> OpenModuleWH(const QString& Root, int FirmNumber, QString& Message,
                                           const QString& Session = QStringLiteral("ssnModExp"), bool Create = false);
// Opens one warehouse's folder the same way (database "dbMAGnnn").
std::unique_ptr<db::Database> OpenMagazynWH(const QString& Root, int FirmNumber, int Magazyn, QString& Message,
                                            const QString& Session = QStringLiteral("ssnModExp"), bool Create = false);
