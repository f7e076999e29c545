// Dataset routines every subsystem calls: the largest value of a column, saving
// the cached changes of several datasets at once, closing the sessions and
// datasets of a data module, looking a value up without moving the user's
// record, and the sums of the two sides of a document's postings.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <variant>

namespace db {
class Dataset;
class Session;
class Table;
} // namespace db

// MAX(FieldName) over the table, on the table's own database and session; 0 for
// no rows or null. The table and the field must be known to the location (its
// catalogue, else its file) and be plain identifiers; Where is a condition written
// in code, its values given as :NAME parameters in Params. Throws db::Error.
qint64 SelectMaxValue(db::Table& Table, const QString& FieldName, const QString& Where = QString(),
                      const QVariantMap& Params = {});

// With Apply, writes the cached changes of the open datasets in ONE transaction of
// the first one's database; a failure is rolled back whole and shown in the error
// window. Then every dataset drops what is left in its cache (after a failure: the
// changes that were not written). With Ask and without Apply, first asks whether
// to leave without saving. Each dataset keeps its record. True when the changes
// were written (or, without Apply, dropped); false when the apply failed or the
// user answered No, so that the caller stays where it is.
[[nodiscard]] bool SaveCachedUpdates(const QList<db::Dataset*>& DataSets, bool Apply, bool Ask);

// A component of a data module, in the module's creation order.
using DataModuleComponent = std::variant<db::Session*, db::Dataset*>;
// Deactivates every active session and closes every active dataset, in order;
// false at the first failure (the rest stay as they are).
bool CloseDataModuleSets(const QList<DataModuleComponent>& Components);

// ResultField of the record whose KeyFields ("A;B") hold KeyValues (a value or a
// QVariantList), null when there is none. A pending edit is posted first; the
// dataset stays on its record and goes back into edit mode when it was editing.
QVariant LookupFieldValue(db::Dataset& DataSet, const QString& KeyFields, const QVariant& KeyValues,
                          const QString& ResultField);

// Sums of a document's postings (a dataset with KONTOWN, KONTOMA, KWOTA, on a year
// location): each amount rounded to 2 decimals goes to Wn when KONTOWN is set and
// to Ma when KONTOMA is set, and also to WnOff / MaOff when that account is an
// off-balance one (RODZAJ 'P' in R00013QZ). Any error gives -1, 0, -1, 0.
void SumPostingSides(db::Dataset& Query, double& Wn, double& Ma, double& WnOff, double& MaOff);
