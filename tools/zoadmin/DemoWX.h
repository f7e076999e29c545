// The demo suite's sibling-module folders: the cash-and-bank module (WX) and the
// payroll module (YW) of the demo firm, with a few weeks of documents that the
// demo firm's chart can book, and the posting schemes the imports use for them.
#pragma once

#include <QString>
#include <memory>

namespace db {
class Database;
class Schema;
} // namespace db

// Creates (or brings to the catalogue) a sibling module's location in Folder.
std::unique_ptr<db::Database> CreateDemoModuleLocation(const QString& Folder, const db::Schema& Schema,
                                                       const QString& Name);

// The id of the amount kind of a module with that symbol (and, for payroll, list
// kind and column); 0 when the catalogue has none.
int DemoTypKwoty(int Modul, const QString& Symbol, int Wydarzenie = 0, const QString& Pole = QString());

// Cash documents of the demo year's first weeks: receipts from the demo's
// customers, payments to its suppliers, an advance, a receipt settling it; and the
// scheme "Kasa" in the administration database Admin.
void FillDemoWX(const QString& Root, int FirmNumber, int Rok, db::Database& Admin);
// Payroll lists of the demo year's first two months: full-time employees of two
// departments, civil-law contracts with their bills, the tax office; and the
// scheme "Płace".
void FillDemoYW(const QString& Root, int FirmNumber, int Rok, db::Database& Admin);
