// The data document of the XML-backed datasets: an exchange file of a hundred
// thousand contractors is read, edited and written whole, and a libxml2 tree
// of it takes several hundred bytes per attribute. Here a node is one small
// record, names are stored once per document and an element's attributes are
// one packed block, so such a file costs little more than its own size.
//
// A file is read as a stream (the same guarded parser as xml::Document: no
// external DTD, no entity declarations, nothing fetched) and written as a
// stream, with the very bytes libxml2 writes for the same tree. Paths of plain
// child steps ("A/B", "/A/B") are followed here; any other XPath is evaluated
// by libxml2 on a copy of the document made for it.
#pragma once

#include "platform/xml/Document.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class QIODevice;

namespace xml {

class DataDocument;

// A node of a data document; a plain handle that the document owns. It stays
// valid while the node is in its document and the document lives.
class DataNode
{
public:
    DataNode() = default;
    bool isNull() const { return doc_ == nullptr; }
    explicit operator bool() const { return doc_ != nullptr; }
    bool operator==(const DataNode&) const = default;
    // Unique among the nodes of one document, for keeping nodes in hashes.
    quint32 id() const { return index_; }

    bool isElement() const;
    QString name() const;

    // Children of every kind (elements, text, comments...), in document order.
    DataNode firstChild() const;
    DataNode nextSibling() const;
    DataNode parent() const;
    // The first node the path selects from here (in document order); null
    // when none. A bad expression throws xml::Error.
    DataNode selectSingleNode(const QString& path) const;

    // The text of the node and its descendants; setText replaces the children by one text.
    QString text() const;
    void setText(const QString& text);

    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name) const;
    // The value, when the element has the attribute.
    bool readAttribute(const QString& name, QString& value) const;
    void setAttribute(const QString& name, const QString& value); // elements only
    void removeAttribute(const QString& name);
    QStringList attributeNames() const; // in document order
    // Sets each attribute given, in that order (one the element has keeps its
    // place, a new one goes last), and with removeOthers drops the attributes
    // not given: a row written in one step.
    void setAttributes(const QList<std::pair<QString, QString>>& values, bool removeOthers);

    // A new element appended as the last child / inserted as the first child.
    // The name must be a valid XML name; a document node takes one element only.
    DataNode appendElement(const QString& name);
    DataNode insertElementFirst(const QString& name);

    // Takes the node and its subtree out of the document and frees them.
    void remove();

    struct Impl; // the document's store, private to DataDocument.cpp

private:
    friend class DataDocument;
    DataNode(Impl* doc, quint32 index) : doc_(doc), index_(index) {}
    Impl* doc_ = nullptr;
    quint32 index_ = 0;
};

class DataDocument
{
public:
    // An empty document: no elements yet.
    DataDocument();
    ~DataDocument();
    DataDocument(DataDocument&& other) noexcept;
    DataDocument& operator=(DataDocument&& other) noexcept;
    DataDocument(const DataDocument&) = delete;
    DataDocument& operator=(const DataDocument&) = delete;

    // Reads the document from the device in pieces, in the encoding it
    // declares; url names it in messages. Throws xml::Error (with the detail)
    // for a malformed or refused document, or one the device fails to give.
    static DataDocument read(QIODevice& in, const QString& url = QString(), ParseOptions options = {});
    static DataDocument parse(const QByteArray& bytes, const QString& url = QString(),
                              ParseOptions options = {});

    bool isEmpty() const;          // no document element
    DataNode documentNode() const; // the node above the document element
    DataNode documentElement() const;

    // Whether the text began with an XML declaration (or one was written since).
    bool hasDeclaration() const;
    void setHasDeclaration(bool on);

    // Writes the document as xml::Document::save writes the same tree, not
    // indented: the declaration names the encoding as given, characters the
    // encoding lacks become character references in texts and attribute
    // values, and a name with such a character throws Error naming it. A
    // device that fails throws Error too.
    void write(QIODevice& out, const QByteArray& encoding, bool declaration = true) const;
    QByteArray save(const QByteArray& encoding, bool declaration = true) const;

    // A libxml2 copy, for what needs one (transformations, the indented save).
    Document toDocument() const;

private:
    std::unique_ptr<DataNode::Impl> d_;
};

} // namespace xml
