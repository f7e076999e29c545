// Records held in memory with fields of their own or the layout of another
// dataset: the editing copies and work lists of the windows. Closing empties
// it. Its contents can be sorted, saved to a file and loaded again.
#pragma once

#include "platform/db/MemoryDataset.h"

namespace db {

class MemTable : public MemoryDataset
{
public:
    MemTable();
    ~MemTable() override;

    // Takes the data fields (name, type, size, formats) of another dataset;
    // declared calculated and lookup fields stay. Closed tables only.
    void copyStructure(const Dataset& source);
    // Appends the records of another dataset as it is filtered (fields matched by
    // name), taking its layout first when this table has no fields. No editing
    // events run; the source keeps its place.
    void loadFrom(Dataset& source);
    // Sorts the records by the fields ("A;B"; byte-wise strings), keeping the current one.
    void sortOn(const QString& fieldNames, bool descending = false);
    void emptyTable();

    // A versioned binary file, written to a temporary name and renamed into place.
    void saveToFile(const QString& path);
    // Replaces the records by the file's; a table without fields takes the
    // file's layout, otherwise fields are matched by name.
    void loadFromFile(const QString& path);

protected:
    void doOpen() override;
    void doClose() override;
    QString objectLabel() const override { return QStringLiteral("tabela w pamięci"); }
};

} // namespace db
