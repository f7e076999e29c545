// TRxXMLVirtualDataSetAdapter: keeps the rows of any number of virtual
// datasets in one XML document (the data document), each dataset's rows being
// the children of its container element, and serves the document services of
// the program's XML files: a source document checked against an XML schema or
// transformed by an XSL(T) transformation, the result kept in memory, and an
// operation log written line by line.
//
// Documents are read the safe way of platform/xml: nothing outside a document
// is fetched, entity declarations, script blocks and document() reads are
// refused with a message. The data document is saved in Windows-1250.
#pragma once

#include "platform/xml/Document.h"
#include "platform/xml/Schema.h"
#include "plugins/RxAdapterInterfaces.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

// One master of the chain above a dataset, as a path lookup collects it.
struct TRxMasterDatasetInfo
{
    QString RootElementName;
    QString ElementName;
    int RecordIndex = -1;
};

class TRxXMLVirtualDataSetAdapter : public TInterfacedObject,
                                    public IRxXMLDocumentAdapter,
                                    public IRxXMLVirtualDataSetAdapter,
                                    public IRxVirtualDataSetAdapter
{
public:
    TRxXMLVirtualDataSetAdapter();
    ~TRxXMLVirtualDataSetAdapter() override;

    // ---- IRxVirtualDataSetAdapter ---------------------------------------------------
    void DeleteRecord(db::Dataset* dataSet, int rowIndex) override;
    void ReadField(db::Dataset* dataSet, db::Field* field, int rowIndex, QVariant& value) override;
    int GetRecordCount(db::Dataset* dataSet) override;
    void LoadFromFile(const QString& fileName) override;
    void LoadFromStream(QIODevice* stream) override;
    void PostRecord(db::Dataset* dataSet, int rowIndex) override;
    void SaveToFile(const QString& fileName, bool silent, const QString& errorText, bool indent) override;
    void SaveToStream(QIODevice* stream) override;
    void AttachDataSet(TZxVirtualDataset* dataSet) override;
    void DetachDataSet(TZxVirtualDataset* dataSet) override;

    // ---- IRxXMLVirtualDataSetAdapter -------------------------------------------------
    void RemoveMetadata(xml::Node node) override;
    void BuildMetadata(db::Dataset* dataSet, xml::Node node) override;

    // ---- IRxXMLDocumentAdapter ---------------------------------------------------------
    ZxPtr<IRxXMLDocumentAdapter> SetLoadHandler(LoadHandler handler) override;
    ZxPtr<IRxXMLDocumentAdapter> SetSaveOption(uint8_t option) override;
    bool LoadDocumentFromFile(const QString& fileName) override;
    bool LoadDocumentFromStream(QIODevice* stream) override;
    bool LoadDocumentFromDOM(std::shared_ptr<xml::Document> document) override;
    bool LoadSchemaFromFile(const QString& fileName) override;
    bool LoadTransformFromFile(const QString& fileName) override;
    bool LoadTransformFromStream(QIODevice* stream) override;
    bool LoadTransformFromDOM(std::shared_ptr<xml::Document> document) override;
    bool Validate() override;
    bool Transform(QString* errorText = nullptr) override;
    void GetLastObject(xml::ParseError& error) override;
    bool SaveTransformedToFile(const QString& fileName) override;
    bool SaveTransformedToStream(QIODevice* stream) override;
    QIODevice* GetResultStream() override;
    void SetPreserveWhiteSpace(bool value) override;
    bool OpenLog(const QString& fileName) override;
    void WriteLog(const QString& line) override;
    void ResetDocuments() override;

protected:
    bool GetOwnInterface(const QUuid& iid, void** obj) override;

private:
    class LogScope;
    TZxVirtualDataset& virtualOf(db::Dataset* dataSet) const;
    void collectMasters(const TZxVirtualDataset& dataSet);
    xml::Node containerOf(const TZxVirtualDataset& dataSet);
    xml::Node masterRowOf(const TZxVirtualDataset& dataSet);
    xml::Node metadataPlace(xml::Node node) const;
    // Row `index` of a container, walked from the row asked for last in it.
    xml::Node rowAt(const xml::Node& container, int index);
    void replaceData(const QByteArray& bytes, const QString& url);
    // A load that failed keeps the rows the document had and bars every save of
    // the data document until a load succeeds, so that a file that could not be
    // read is never written over with what happened to be in memory.
    void loadFailed(const QString& fileName);
    void refuseSaveAfterFailedLoad(bool silent);
    void documentReplaced(); // the datasets read their rows again
    void logParseError(const xml::ParseError& error);
    // Loads a file into one of the adapter's documents (the data or the transform),
    // logging under the operation's title with its own failure and success lines.
    bool loadFileInto(const QString& fileName, std::shared_ptr<xml::Document>& target, bool& loaded,
                      QString& loadedName, const QString& title, const QString& failed, const QString& done);
    void closeLog();

    xml::Document data_;
    std::shared_ptr<xml::Document> source_;
    std::shared_ptr<xml::Document> transform_;
    xml::Schema schema_;
    QByteArray result_;
    QBuffer resultStream_;
    bool DocumentLoaded = false;
    bool SchemaLoaded = false;
    bool TransformLoaded = false;
    bool TransformDone = false;
    QString documentFileName_;
    QString schemaFileName_;
    QString transformFileName_;
    xml::ParseError LastError;
    LoadHandler loadHandler_;
    uint8_t SaveOption = 0;
    bool preserveWhiteSpace_ = false;
    bool loadFailed_ = false;
    QString failedFileName_;
    QFile log_;
    bool logOpen_ = false;
    QList<TRxMasterDatasetInfo> masters_;
    QList<TZxVirtualDataset*> dataSets_;
    // The last row asked for per container, so that reading rows in turn does
    // not walk the container from its start each time; emptied by every change.
    struct RowCursor
    {
        xml::Node row;
        int index = 0;
    };
    QHash<const void*, RowCursor> cursors_;
};
