// The interfaces of the adapters that keep the rows of virtual datasets: the
// record hooks a TZxVirtualDataset calls, the metadata operations of an XML
// adapter, and the document services (load, schema validation, XSL
// transformation, operation log) of the XML adapter.
#pragma once

#include "platform/xml/DataDocument.h"
#include "platform/xml/Document.h"
#include "plugins/ZxUnknown.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class TZxVirtualDataset;
namespace db {
class Dataset;
class Field;
} // namespace db

class IRxXMLDocumentAdapter;

// The hooks of the virtual dataset: rows are addressed by their index in the
// dataset's container (0-based).
class IRxVirtualDataSetAdapter : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{8FA2714A-06E6-4E91-B754-E4E3DEC58D27}");

    virtual void DeleteRecord(db::Dataset* dataSet, int rowIndex) = 0;
    // A missing container, row, attribute or element leaves value as it was.
    virtual void ReadField(db::Dataset* dataSet, db::Field* field, int rowIndex, QVariant& value) = 0;
    // -1 when the dataset has no container.
    virtual int GetRecordCount(db::Dataset* dataSet) = 0;
    virtual void LoadFromFile(const QString& fileName) = 0;
    virtual void LoadFromStream(QIODevice* stream) = 0;
    // Writes the dataset's current record to row rowIndex (a new row when inserting).
    virtual void PostRecord(db::Dataset* dataSet, int rowIndex) = 0;
    virtual void SaveToFile(const QString& fileName, bool silent, const QString& errorText, bool indent) = 0;
    virtual void SaveToStream(QIODevice* stream) = 0;

    // The datasets showing this adapter's rows, so that a replaced document
    // makes them read their rows again. TZxVirtualDataset calls these itself.
    virtual void AttachDataSet(TZxVirtualDataset* dataSet) = 0;
    virtual void DetachDataSet(TZxVirtualDataset* dataSet) = 0;

    // Sets a mark on the document the rows come from, for work a reader makes on
    // the rows once per document read; false when the document carried it
    // already. A replaced document carries no marks.
    virtual bool MarkDocument(const QString& mark) = 0;
};

class IRxXMLVirtualDataSetAdapter : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{A7F5303E-9C7C-4474-B8D4-1007FBDF8BDE}");

    // A null node stands for the first child of the data document's first child.
    virtual void RemoveMetadata(xml::DataNode node) = 0;
    virtual void BuildMetadata(db::Dataset* dataSet, xml::DataNode node) = 0;
};

class IRxXMLDocumentAdapter : public virtual IUnknown
{
public:
    static constexpr QUuid IID = ZxGuid("{A5C3F191-C039-4770-B015-BE86EC7C3949}");

    // Replaces LoadFromFile's own reading of the data document.
    using LoadHandler = std::function<void(const QString& fileName)>;

    virtual ZxPtr<IRxXMLDocumentAdapter> SetLoadHandler(LoadHandler handler) = 0;
    // 0 the data document, 1 the transformation result, 2 transform, then the result.
    virtual ZxPtr<IRxXMLDocumentAdapter> SetSaveOption(uint8_t option) = 0;
    virtual bool LoadDocumentFromFile(const QString& fileName) = 0;
    virtual bool LoadDocumentFromStream(QIODevice* stream) = 0;
    virtual bool LoadDocumentFromDOM(std::shared_ptr<xml::Document> document) = 0;
    virtual bool LoadSchemaFromFile(const QString& fileName) = 0;
    virtual bool LoadTransformFromFile(const QString& fileName) = 0;
    virtual bool LoadTransformFromStream(QIODevice* stream) = 0;
    virtual bool LoadTransformFromDOM(std::shared_ptr<xml::Document> document) = 0;
    virtual bool Validate() = 0;
    virtual bool Transform(QString* errorText = nullptr) = 0;
    // The parse or validation error of the last failed load or validation.
    virtual void GetLastObject(xml::ParseError& error) = 0;
    virtual bool SaveTransformedToFile(const QString& fileName) = 0;
    virtual bool SaveTransformedToStream(QIODevice* stream) = 0;
    // The result rewound to its start (the adapter keeps it); nullptr when no
    // transformation succeeded.
    virtual QIODevice* GetResultStream() = 0;
    virtual void SetPreserveWhiteSpace(bool value) = 0;
    virtual bool OpenLog(const QString& fileName) = 0;
    virtual void WriteLog(const QString& line) = 0;
    virtual void ResetDocuments() = 0;
};
