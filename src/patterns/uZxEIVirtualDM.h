// The data modules of the exchange file: the header module (the document, its
// adapter and the one "EXPORT" row) and one module per data-set kind, whose
// datasets live in the header's document under the header row.
#pragma once

#include "patterns/ZxXmlDataModule.h"

// The descriptors of a served kind (23, 28, 58, 73, 81, 82, 89); empty for others.
QList<ZxDatasetDesc> EIKindDescriptors(int kind);

class TZxImportExportDM : public TZxXmlDataModule
{
public:
    TZxImportExportDM();
    TZxVirtualDataset& vdstHeader() const { return dataset(0); }
    db::DataSource& dseHeader() const { return source(0); }
};

class TZxEIVirtualDM : public TZxXmlDataModule
{
public:
    TZxEIVirtualDM(int kind, ZxPtr<TRxXMLVirtualDataSetAdapter> adapter, db::DataSource* master);
    int Kind() const { return kind_; }
    int GetDataSetCount() const { return count(); }
    db::Dataset* GetDataSet(int index) const;
    // Closes (when open) and opens every dataset, so they show what the document now holds.
    void OpenDataSets();
    void AfterLoad() {}

private:
    int kind_;
};
