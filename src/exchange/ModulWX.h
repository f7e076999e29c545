// The cash-and-bank module's tables that the import reads. The module keeps its
// cash documents (KP receipts, KW payments) and its contractors per firm in its
// own data folder; the import reads them and writes back only the booked flag.
// Table and column names are the module's own, in upper case.
#pragma once

#include <QString>

namespace db {
class Schema;
} // namespace db

// KPKW (cash documents) and KONTRAH (the module's contractors).
const db::Schema& ModuleCatalogueWX();

// The module's data folder of firm FirmNumber under the suite's folder Root.
QString FolderWX(const QString& Root, int FirmNumber);
