// The accounted-document file: the result of posting source documents through
// patterns (documents with their postings, settlement items and payments, VAT
// rows with rate positions and markers, tax-book and lump-sum rows, and the
// contractors they refer to), as thirteen datasets over one XML document. The
// document export and the import of posted sales documents read and write the
// same file.
#pragma once

#include "patterns/ZxXmlDataModule.h"

class TZxAccountedDocDm : public TZxXmlDataModule
{
public:
    // In the order the datasets are opened: masters before details.
    enum {
        Header,
        IDValues,
        Document,
        Contact,
        Settlements,
        Payments,
        Accounts,
        VatRegister,
        Procedury,
        GTU,
        VatRegisterPos,
        KsiegaPodat,
        Ryczalt
    };

    TZxAccountedDocDm();

    void OpenDataSets();
    void CloseDataSets();
    int NextID(const QString& counterName, int step) { return nextId(counterName, step); }
    void EnsureHeader();
    void UpdateHeader();
    // Nothing when any dataset is closed.
    void WriteMetadata();
    // Files of version "1.0" get the ids of their postings, VAT rows and rate
    // positions and become "2.0"; other versions are left as they are.
    void UpgradeFile();

    // The owner's calling order for a load and a save.
    void Load(const QString& fileName);
    void Save(const QString& fileName);
};
