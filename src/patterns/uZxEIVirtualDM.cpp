// The header module and the kinds' modules of the exchange file.
#include "patterns/uZxEIVirtualDM.h"

// Builds the XML datasets of an exchange from descriptors. The header module describes one root
// dataset, while each kind module gets its descriptors by kind number and joins them to the header
// through the adapter and master source passed in.
TZxImportExportDM::TZxImportExportDM()
    : TZxXmlDataModule({{QStringLiteral("vdstHeader"),
                         QStringLiteral("ZOMU_ZX"),
                         QStringLiteral("EXPORT"),
                         -1,
                         {fInt(QStringLiteral("ID")), fDate(QStringLiteral("DATA_EKSPORTU")),
                          fStr(QStringLiteral("EKSPORTUJACY"), 25), fInt(QStringLiteral("WERSJA"))},
                         ZxIdMode::None,
                         {}}},
                       -1)
{
}

TZxEIVirtualDM::TZxEIVirtualDM(int kind, ZxPtr<TRxXMLVirtualDataSetAdapter> adapter, db::DataSource* master)
    : TZxXmlDataModule(EIKindDescriptors(kind), std::move(adapter), master), kind_(kind)
{
}

db::Dataset* TZxEIVirtualDM::GetDataSet(int index) const
{
    // An index outside 0 to count() - 1 gives nullptr, which TZxExportImportData::WriteMetadata
    // relies on to ignore a bad index.
    return index >= 0 && index < count() ? &dataset(index) : nullptr;
}

void TZxEIVirtualDM::OpenDataSets()
{
    for (int i = 0; i < count(); ++i) {
        if (dataset(i).isActive()) dataset(i).close();
        dataset(i).open();
    }
}
