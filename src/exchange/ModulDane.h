// The data of a sibling module of the suite (warehouse and sales, cash and
// bank, payroll, fixed assets) as an import run reads it. Each module keeps,
// per firm, a folder of its own found through the registry's module entries:
// <RootPath>/DATA/F<firm, 5 digits>/<module code>, a location with one SQLite
// file; the warehouse module has one more location per warehouse below it
// (MAG<number, 3 digits>). Tables keep the module's names in upper case, names
// holding "&" or "." quoted in SQL.
//
// Opening reports through a finding whose detail is the error number the
// module's message carries ("UM_0392" to "UM_0401"); the window shows it.
#pragma once

#include "services/Findings.h"

#include <QString>
#include <memory>

class TZoRegistry;

namespace db {
class Database;
}

// The module's folder of the firm; module 6 (register rows) reads the
// warehouse module's folder.
QString FolderDanychModulu(const QString& RootPath, int Firma, int Modul);
// One warehouse's folder of the firm.
QString FolderMagazynu(const QString& RootPath, int Firma, int Numer);

// Why the module cannot be imported from ("" when it can): not installed in
// the suite (no RootPath or NetFileDir) or not set up for the firm.
QString SprawdzInstalacjeModulu(const TZoRegistry& Registry, int Modul, int Firma);

// The data version of a location (verinf's Wersja), -1 on any failure.
int GetWersjaDanych(db::Database& Db);
// The payroll module's data generation by its version: 1 below 33, 2 from 33
// to 37, 3 from 38 on; -1 (no version) gives 1.
int WariantDanychYW(int Wersja);

// The payroll tables of each generation.
QString TabelaZlecenYW(int Wariant); // "F0002Y&W" or "FRach_YW"

struct TDaneModulu
{
    int Modul = 0;
    int Firma = 0;
    QString RootPath;
    std::unique_ptr<db::Database> Baza; // the module's firm location
    int WariantYW = 1;
    TDaneModulu();
    ~TDaneModulu();
    TDaneModulu(TDaneModulu&&) noexcept;
    TDaneModulu& operator=(TDaneModulu&&) noexcept;
};

// Opens the module's data of the firm and checks the tables the run reads.
// False with Blad (text and, in detail, the error number) when it cannot.
bool OpenModuleData(const TZoRegistry& Registry, int Modul, int Firma, TDaneModulu& Dane,
                    services::Finding& Blad);

// Opens one warehouse's location (module 3 or 6); null with Blad ("Brak dostępu
// do danych magazynu nr %d.") when it cannot.
std::unique_ptr<db::Database> OtworzMagazyn(const TDaneModulu& Dane, int Numer, services::Finding& Blad);

// Writes a sibling module's registry entries (the suite stand-in and the demo).
bool ZarejestrujModul(int Modul, const QString& RootPath, const QString& NetFileDir);
