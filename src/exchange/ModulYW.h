// The personnel-and-payroll module's tables that the import reads. Per firm the
// module keeps the payroll rows of full-time employees, the civil-law contracts
// and their bills, employees, departments and the issue dates of the monthly
// lists; the tax offices live in the module's common folder. The import writes
// back only the booked flag ZAKSIEGOWANE.
//
// Older data generations of the module named a few columns differently; one
// catalogue holds the union, and the generation decides which column is read
// (KolumnaKasyChorych, KolumnaKCH, KolumnaNumeruRachunku). Table and column names
// are the module's own in upper case; "&" in a name is quoted by the data layer.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Schema;
} // namespace db

// The firm folder's tables: F0001Y&W, F0002Y&W, FRACH_YW, FZLEC, F0003Y&W,
// F0004Y&W, F0012Y&W and the data version VERINF.
const db::Schema& ModuleCatalogueYW();
// The common folder's tax offices, D0015Y&W.
const db::Schema& ModuleCatalogueYWWspolne();

// The module's data folder of firm FirmNumber under the suite's folder Root.
QString FolderYW(const QString& Root, int FirmNumber);
// The module's common data folder (tax offices) under the suite's folder Root.
QString FolderYWWspolne(const QString& Root);

// The amount columns of a full-time payroll row and of a contract or bill, in
// the module's spelling (the names a template's amount kind may give).
const QStringList& KolumnyKwotEtaty();
const QStringList& KolumnyKwotZlecenia();

// The column read under the name KwotaKasyChorych (full-time rows), KwotaKCH
// (contracts and bills of generation 1 contracts) and the bill number of a
// contract, by the module's data generation (1, 2 or 3).
QString KolumnaKasyChorych(int Generacja);
QString KolumnaKCH(int Generacja, bool Rachunek);
QString KolumnaNumeruRachunku(int Generacja);
