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
#include <functional>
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

// The accounts a warehouse's documents are posted on (MAGAZYN).
struct TKontaMagazynu
{
    int Numer = 0;
    QString Nazwa;
    QString KontoQZ;      // goods in the warehouse
    QString KontoQZMa;    // sales
    QString KontoQZWn;    // goods sold at purchase prices
    QString KontoQZVATMa; // output VAT
    QString KontoQZVATWn; // input VAT (may stay empty)
    QString KontoPPO;     // deferred income (may stay empty)
};

// What the user decided for a warehouse with missing accounts: go on with the
// completed accounts, skip the warehouse's documents, or stop the export.
enum class TDecyzjaKontMag { Kontynuuj, Pomin, Przerwij };

// The warehouse Numer's row of MAGAZYN; false when there is none.
bool CzytajKontaMagazynu(db::Database& Modul, int Numer, TKontaMagazynu& Konta);
// Whether one of the four accounts the export needs is blank.
bool BrakKontMagazynu(const TKontaMagazynu& Konta);
// The first blank required account (0 KontoQZ, 1 KontoQZMa, 2 KontoQZWn,
// 3 KontoQZVATMa) with its message and error number; -1 when none is blank.
int BrakujaceKontoMagazynu(const TKontaMagazynu& Konta, QString& Komunikat, QString& NumerBledu);
// Writes the six accounts of the warehouse back (trimmed); throws db::Error.
void ZapiszKontaMagazynu(db::Database& Modul, const TKontaMagazynu& Konta);

// Asks the user to complete the accounts of warehouse Numer (set by the
// windows); without it a headless run skips the warehouse.
std::function<TDecyzjaKontMag(db::Database& Modul, int Numer)>& UzupelnijKontaMagazynuHook();
TDecyzjaKontMag UzupelnijKontaMagazynu(db::Database& Modul, int Numer);
