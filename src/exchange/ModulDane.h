// The data of a sibling module of the suite (warehouse and sales, cash and
// bank, payroll, fixed assets) as an import run reads it. Each module keeps,
// per firm, a folder of its own found through the registry's module entries:
// <RootPath>/DATA/F<firm, 5 digits>/<module code>, a location with one SQLite
// file; the warehouse module has one more location per warehouse below it
// (MAG<number, 3 digits>, ModulWH.h). Tables keep the module's names in upper case, names
// holding "&" or "." quoted in SQL.
//
// The run opens the module's location (Eksport.h); here are the checks of the
// import's entry and the grids the selection window shows of the data.
#pragma once

#include "exchange/ZoFiltr.h"
#include "services/Findings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TZoRegistry;

namespace db {
class Database;
}

// Why the module cannot be imported from ("" when it can): not installed in
// the suite (no RootPath or NetFileDir) or not set up for the firm.
QString SprawdzInstalacjeModulu(const TZoRegistry& Registry, int Modul, int Firma);

// Writes a sibling module's registry entries (the suite stand-in and the demo).
bool ZarejestrujModul(int Modul, const QString& RootPath, const QString& NetFileDir);

// ---- the selection window's grids -------------------------------------------------------

struct TKolumnaWyboru
{
    QString Pole;  // the module's column (upper case)
    QString Tytul; // the grid's title
};

// One source record as a grid shows it.
struct TWierszWyboru
{
    QString Klucz;        // the selection key
    QString Rodzic;       // the parent grid's key it belongs to (warehouse, department)
    QStringList Teksty;   // one text per column
    TRekordEksportu Rekord; // what the acceptance reads (RodzicWybrany set by the window)
    bool DataBledna = false; // a payroll list whose year and month make no date
};

struct TSiatkaWyboru
{
    QString Nazwa;  // the grid's name in the run's selection ("WXKpKw"…)
    QString Obiekt; // the grid's object name in the window; "dbg" + Nazwa when empty
    QString Tytul;
    bool Dokumenty = true; // a document grid (filter, confirm button)
    TSiatkaEksportu Rodzaj = TSiatkaEksportu::WXKpKw;
    QString Rodzic; // the parent grid's name, empty for none
    QString PlikTekstowy;
    QList<TKolumnaWyboru> Kolumny;
    QList<TWierszWyboru> Wiersze;
};

// The key of a warehouse document: the warehouse's number and the document's
// ID, unique across warehouses.
QString KluczDokumentuWH(int Magazyn, int Id);

// Reads the grids of the module's page (3 WH, 4 WX, 5 YW, 6 PX, 8 FA) from its open
// data (Dane; the payroll data variant WariantYW picks the contract tables);
// throws db::Error when a table cannot be read. A warehouse whose folder
// cannot be opened is told through Bledy and left out.
QList<TSiatkaWyboru> WczytajSiatki(int Modul, db::Database& Dane, int WariantYW, int Firma,
                                   QList<services::Finding>& Bledy);
