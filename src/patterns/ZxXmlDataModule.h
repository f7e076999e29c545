// The data modules of the patterns engine (pattern set, accounted document,
// exchange file) are images of XML files: virtual datasets over one shared XML
// adapter, each kind of row a container of row elements under its master's
// current row, and a METADANE section describing every field. One descriptor
// per dataset (container, row element, master, fields with type, width,
// required mark, description and new-row value, the id counter) builds the
// datasets, fills new rows, draws ids and writes the metadata, so the three
// files share this code.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Types.h"
#include "plugins/RxXMLVirtualDataSetAdapter.h"
#include "plugins/uZxVirtualDataset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct ZxFieldDesc
{
    QString name;
    db::FieldType type = db::FieldType::String;
    int width = 0; // strings; a string without width is 20 wide
    bool required = false;
    QString description;
    QVariant newRow = {}; // the value a new row gets; invalid: none
};

// When a dataset's ID is drawn from its counter.
enum class ZxIdMode { None, AfterInsert, BeforePostWhenNull };

struct ZxDatasetDesc
{
    QString name; // component name, used in messages
    QString container;
    QString row;
    int master = -1; // index of the master descriptor; -1: none
    QList<ZxFieldDesc> fields;
    ZxIdMode idMode = ZxIdMode::None;
    QString counter; // counter field of the counters dataset
};

class TZxXmlDataModule
{
public:
    // counters: the index of the one-row dataset holding the id counters (-1: none).
    TZxXmlDataModule(const QList<ZxDatasetDesc>& descs, int counters);
    // Datasets in another module's document: they share its adapter, and those
    // without a master of their own follow rootMaster (may be nullptr).
    TZxXmlDataModule(const QList<ZxDatasetDesc>& descs, ZxPtr<TRxXMLVirtualDataSetAdapter> adapter,
                     db::DataSource* rootMaster);
    virtual ~TZxXmlDataModule();
    TZxXmlDataModule(const TZxXmlDataModule&) = delete;
    TZxXmlDataModule& operator=(const TZxXmlDataModule&) = delete;

    int count() const { return int(datasets_.size()); }
    TZxVirtualDataset& dataset(int index) const { return *datasets_.at(size_t(index)); }
    db::DataSource& source(int index) const { return *sources_.at(size_t(index)); }
    const ZxDatasetDesc& desc(int index) const { return descs_.at(index); }
    TRxXMLVirtualDataSetAdapter& adapter() const { return *adapter_; }
    ZxPtr<TRxXMLVirtualDataSetAdapter> adapterRef() const { return adapter_; }

    // Opens (when closed) in descriptor order, masters before details.
    void openDataSets();
    // Closes (when open) from the last descriptor to the first.
    void closeDataSets();
    bool allOpen() const;
    void setControlsEnabled(bool enabled);

    // Moves one counter of the counters row on by step and returns it; the row
    // is made (counters empty) when missing. An unknown counter fails with the
    // dataset's field-not-found error.
    int nextId(const QString& counter, int step);
    // While on, a counter's draws after its first are only counted, and switching
    // off (or saving) writes each counter's total in one step: a file filled row
    // by row gets the same counters without writing them at every row.
    void setDeferredIds(bool on);

    // Removes the METADANE section and describes the datasets in the order given.
    void writeMetadata(const QList<int>& order);

    // The fields of a descriptor added to a closed dataset (legacy attributes).
    void addField(int index, const ZxFieldDesc& field);
    void removeField(int index, const QString& name);

    // Reads the XML file into the datasets (adapter's load; the datasets re-read).
    void loadFile(const QString& fileName);
    // Writes the document: declared Windows-1250, through a temporary file.
    void saveFile(const QString& fileName);

protected:
    // A hook for the new-row rules a module adds to the descriptor's values.
    virtual void afterInsert(int /*index*/) {}

private:
    void build(db::DataSource* rootMaster);
    void bindField(TZxVirtualDataset& ds, const ZxFieldDesc& f);
    void applyNewRow(int index);
    int writeNextId(const QString& counter, int step);
    void flushDeferredIds();

    QList<ZxDatasetDesc> descs_;
    int counters_ = -1;
    ZxPtr<TRxXMLVirtualDataSetAdapter> adapter_;
    std::vector<std::unique_ptr<TZxVirtualDataset>> datasets_;
    std::vector<std::unique_ptr<db::DataSource>> sources_;
    struct DeferredId
    {
        int written = 0; // the counter's value in its row
        int pending = 0; // drawn since
    };
    bool deferIds_ = false;
    QHash<QString, DeferredId> deferred_;
};

// Shorthands for descriptor tables.
inline ZxFieldDesc fStr(const QString& name, int width, bool required = false,
                        const QString& description = {}, const QVariant& newRow = {})
{
    return {name, db::FieldType::String, width, required, description, newRow};
}
inline ZxFieldDesc fInt(const QString& name, bool required = false, const QString& description = {},
                        const QVariant& newRow = {})
{
    return {name, db::FieldType::Integer, 0, required, description, newRow};
}
inline ZxFieldDesc fSmall(const QString& name, bool required = false, const QString& description = {},
                          const QVariant& newRow = {})
{
    return {name, db::FieldType::SmallInt, 0, required, description, newRow};
}
inline ZxFieldDesc fBool(const QString& name, bool required = false, const QString& description = {},
                         const QVariant& newRow = {})
{
    return {name, db::FieldType::Logical, 0, required, description, newRow};
}
inline ZxFieldDesc fFloat(const QString& name, bool required = false, const QString& description = {})
{
    return {name, db::FieldType::Float, 0, required, description, {}};
}
inline ZxFieldDesc fMoney(const QString& name, bool required = false, const QString& description = {})
{
    return {name, db::FieldType::Money, 0, required, description, {}};
}
inline ZxFieldDesc fDate(const QString& name, bool required = false, const QString& description = {})
{
    return {name, db::FieldType::Date, 0, required, description, {}};
}
inline ZxFieldDesc fDateTime(const QString& name, bool required = false, const QString& description = {})
{
    return {name, db::FieldType::DateTime, 0, required, description, {}};
}
inline ZxFieldDesc fMemo(const QString& name, bool required = false, const QString& description = {})
{
    return {name, db::FieldType::Memo, 0, required, description, {}};
}
