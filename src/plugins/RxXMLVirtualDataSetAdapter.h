// TRxXMLVirtualDataSetAdapter: keeps the rows of any number of virtual
// datasets in one XML document (the data document), each dataset's rows being
// the children of its container element, and serves the document services of
// the program's XML files: a source document checked against an XML schema or
// transformed by an XSL(T) transformation, the result kept in memory, and an
// operation log written line by line.
//
// Documents are read the safe way of platform/xml: nothing outside a document
// is fetched, entity declarations, script blocks and document() reads are
// refused with a message. The data document is saved in Windows-1250. It is
// an xml::DataDocument, read and written as a stream: an exchange file of a
// hundred thousand rows fits in a few tens of megabytes.
#pragma once

#include "platform/xml/DataDocument.h"
#include "platform/xml/Document.h"
#include "platform/xml/Schema.h"
#include "plugins/RxAdapterInterfaces.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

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
    bool MarkDocument(const QString& mark) override;
    void DetachDataSet(TZxVirtualDataset* dataSet) override;

    // ---- IRxXMLVirtualDataSetAdapter -------------------------------------------------
    void RemoveMetadata(xml::DataNode node) override;
    void BuildMetadata(db::Dataset* dataSet, xml::DataNode node) override;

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
    xml::DataNode containerOf(const TZxVirtualDataset& dataSet);
    xml::DataNode masterRowOf(const TZxVirtualDataset& dataSet);
    xml::DataNode metadataPlace(xml::DataNode node) const;
    xml::DataNode select(const xml::DataNode& from, const QString& path);
    // Row `index` of a container (children of every kind count), from the row index.
    xml::DataNode rowAt(const xml::DataNode& container, int index);
    const QVector<xml::DataNode>& rowsOf(const xml::DataNode& container);
    // Forgets the row indexes of containers in node's subtree before it is
    // freed or its children replaced (node itself too when withNode).
    void forgetRowsBelow(const xml::DataNode& node, bool withNode);
    // Forgets what the paths selected before an element named `added` is added.
    void forgetSelections(const QString& added);
    void documentChanged(); // forgets every row index and selection
    void replaceData(QIODevice& in, const QString& url);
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

    xml::DataDocument data_;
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
    QSet<QString> documentMarks_; // of the document read last
    // The rows of recently used containers in order, so that a row is reached
    // by its number and a container counted without walking its children.
    // Kept right by the appends and deletes made here; containers inside a
    // removed subtree are forgotten before it is freed, and everything is
    // forgotten when the document is replaced or edited elsewhere.
    struct RowIndex
    {
        xml::DataNode container;
        QVector<xml::DataNode> rows;
        quint64 used = 0; // the last use, to drop the longest unused first
    };
    QHash<quint32, RowIndex> rowIndexes_;
    quint64 useClock_ = 0;
    // The nodes the datasets' paths selected, by context node and path, so
    // that reading a field does not evaluate its container's XPath again.
    // Only paths of plain child steps are kept: what they select changes only
    // when an element of one of their step names is added or anything is
    // removed (forgetSelections); stepNames_ holds every kept path's names.
    struct Selected
    {
        xml::DataNode node;
        QStringList steps;
    };
    QHash<std::pair<quint32, QString>, Selected> selected_;
    QSet<QString> stepNames_;
    QHash<QString, QStringList> pathSteps_; // a path's step names; empty: not plain steps
};
