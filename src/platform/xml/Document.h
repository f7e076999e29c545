// XML documents as the program reads and writes them: files in their declared
// encoding (the Windows-1250 files of the older modules included), a small node
// handle for walking and editing the tree, XPath selection, and saving in a
// chosen encoding. Every document is parsed the safe way: nothing is fetched
// from outside (no external entities, no external DTD, no network), and a
// document that declares entities is refused before any of them is expanded,
// with a message that says why. libxml2 stays behind this header.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct _xmlDoc;
struct _xmlNode;

namespace xml {

// Where and why a document failed to parse or to validate.
struct ParseError
{
    int code = 0; // the parser's error number; 0 when nothing failed
    QString url;  // the file (or the name given for a stream)
    QString reason;
    QString srcText; // the line of the source the error lies on, when known
    int line = 0;
    int linePos = 0;
    int filePos = 0; // byte offset in the source, when known
    bool failed() const { return code != 0 || !reason.isEmpty(); }
};

class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, const ParseError& detail = {});
    const QString& message() const { return message_; }
    const ParseError& detail() const { return detail_; }

private:
    QString message_;
    ParseError detail_;
};

class Document;

// A node of a document; a plain handle that the document owns. It stays valid
// while the node is in its document and the document lives.
class Node
{
public:
    Node() = default;
    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const Node&) const = default;

    bool isElement() const;
    QString name() const;

    // Children of every kind (elements, text, comments...), in document order.
    int childCount() const;
    Node child(int index) const; // null when out of range
    Node firstChild() const;
    Node parent() const;
    Node nextSibling() const;
    Node previousSibling() const;
    // The first node the XPath selects from here; null when none. A bad
    // expression throws xml::Error.
    Node selectSingleNode(const QString& xpath) const;

    // The text of the node and its descendants; setText replaces the children by one text.
    QString text() const;
    void setText(const QString& text);

    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value); // elements only
    void removeAttribute(const QString& name);
    QStringList attributeNames() const; // in document order

    // A new element appended as the last child / inserted as the first child.
    // The name must be a valid XML name; a document node takes one element only.
    Node appendElement(const QString& name);
    Node insertElementFirst(const QString& name);

    // Takes the node and its subtree out of the document and frees them.
    void remove();

    _xmlNode* handle() const { return node_; }

private:
    friend class Document;
    explicit Node(_xmlNode* node) : node_(node) {}
    _xmlNode* node_ = nullptr;
};

struct ParseOptions
{
    // Keep text nodes of white space only; off, they are dropped between elements.
    bool preserveWhiteSpace = false;
};

class Document
{
public:
    // An empty document: no elements yet.
    Document();
    ~Document();
    Document(Document&& other) noexcept;
    Document& operator=(Document&& other) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Parses bytes in the encoding they declare; url names them in messages.
    // Throws xml::Error (with the detail) for a malformed or refused document.
    static Document parse(const QByteArray& bytes, const QString& url = QString(), ParseOptions options = {});
    // The same from a file; a missing file throws "Plik %s nie istnieje".
    static Document load(const QString& path, ParseOptions options = {});

    Document clone() const;
    bool isEmpty() const;      // no document element
    Node documentNode() const; // the node above the document element (XPath from the document)
    Node documentElement() const;
    QString url() const;

    // Whether the text began with an XML declaration (or one was written since).
    bool hasDeclaration() const { return hasDeclaration_; }
    void setHasDeclaration(bool on) { hasDeclaration_ = on; }

    // The document as bytes in the encoding (its name is written into the
    // declaration as given); characters the encoding lacks become character
    // references in texts and attribute values. An element or attribute name
    // with such a character cannot be written: the save throws Error naming it.
    // indent lays elements out one per line.
    QByteArray save(const QByteArray& encoding, bool indent = false, bool declaration = true) const;

    _xmlDoc* handle() const { return doc_; }

private:
    explicit Document(_xmlDoc* doc);
    _xmlDoc* doc_ = nullptr;
    bool hasDeclaration_ = false;
};

// How many times the parsers asked for something outside the document (an
// entity, a DTD, an included file); every such request is refused.
int externalLoadRequests();

} // namespace xml
