// The table catalogue: every table of the global, firm and fiscal-year locations
// with its fields, key and orders, declared once here and nowhere else. Opening a
// location brings it to the catalogue's version: missing tables, columns and
// orders are added by comparison, then the numbered upgrade steps run. The id
// counter kinds of R00016QZ are listed here too, next to the tables they number.
#pragma once

#include "platform/db/Schema.h"

#include <QList>
#include <QString>

namespace db {
class Database;
}

enum class LocationKind { Global, Firm, Year };

// Raised with every change to any of the three schemas or their upgrade steps.
// 2: the unique orders of numbers and codes (UniqueOrders.h).
// 3: the counter rows of the marker groups and markers in every year.
// 4: the named counters of the declarations (GENERATOR_ID) in every firm.
// 5: the JPK-V7 declaration parts' sending and amount columns; orders of the VAT
//    entries by VAT date and of their amounts by entry.
// 6: the PIT-5 and PIT-5/A positions; PIT-5 position 4 as text.
// 7: the PIT-5L positions; PIT-5L position 4 as text.
// 8: the VAT-7 family's edition tables in full and their sending columns; the
//    VAT-UE, VAT-UEK and VAT-27 form positions, e-declaration data and sending state.
// 9: the boxes of the additional information of VAT-7 (16) to (20) and the VAT-ZD count.
// 10: the VAT-UE and VAT-UEK positions and rows of form versions 1 to 3; an order of
//     the documents by their own number and date.
constexpr int kCatalogueVersion = 10;

const db::Schema& GlobalCatalogue(); // D000nnQZ, UZKFIR, UZKOPC
const db::Schema& FirmCatalogue();   // F000nnQZ, the declaration tables, plikiJPK
const db::Schema& YearCatalogue();   // R000nnQZ, OchronaDanych
const db::Schema& Catalogue(LocationKind kind);

// The changes comparison cannot find, per location kind, in version order.
QList<db::UpgradeStep> CatalogueUpgradeSteps(LocationKind kind);

// Makes the location follow its catalogue and brings an empty or older one to
// kCatalogueVersion; rows already there are kept. Throws db::Error.
void BringToCatalogue(db::Database& db, LocationKind kind);

// One table declared in the catalogue's notation:
//   key     "ID" or "IDWLASCICIELA;ROKID;MIESIACID" (empty: no key)
//   orders  "NAZWA polish, ROK;IDWLASCICIELA;IDZRODLA" (orders separated by commas,
//           "polish" compares the order's strings in the Polish collation)
//   fields  "ID integer, NAZWA string 30, Poz_19..Poz_65 integer, DATA date-time"
// Types: string n, integer, smallint, largeint, float, money, logical, date,
// date-time, memo, blob. A notation error is a programming error: std::logic_error.
db::TableDef CatalogueTable(const QString& name, const QString& key, const QString& orders,
                            const QString& fields);

// A counter row of R00016QZ: its kind (the row's ID) and the year table whose
// ids it hands out. Kinds 7 and 25 both number R00026QZ (ids up to 100 and
// above 100).
struct IdCounterKind
{
    int kind;
    int tableNumber;
};

// The counters of the marker groups (R00042QZ) and the markers (R00043QZ).
constexpr int kMarkerGroupCounter = 26;
constexpr int kMarkerCounter = 27;

// The 27 counters in the order they are synchronised when the year connects.
const QList<IdCounterKind>& IdCounterKinds();
// "R" + the number in five digits + "QZ": 26 gives "R00026QZ".
QString IdCounterTableName(int tableNumber);
