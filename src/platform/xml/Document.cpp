// Parsing, walking, editing and saving documents over libxml2. The parser runs
// with the network off, without entity substitution or DTD loading, and with
// SAX hooks that stop it at the first entity declaration or external DTD, so a
// hostile document (external entities, nested entity bombs) is refused before
// any of its entities is read or expanded.
#include "platform/xml/Document.h"

#include "platform/xml/XmlInternal.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <QFile>
#include <QHash>

#include <algorithm>
#include <climits>

namespace xml {

// The what() text is the UTF-8 form of message, since toStdString encodes so; message() keeps the
// QString itself for display. Where no parser detail is passed, detail().failed() is false.
Error::Error(const QString& message, const ParseError& detail)
    : std::runtime_error(message.toStdString()), message_(message), detail_(detail)
{
}

namespace {

using detail::checkedName;
using detail::fromXml;
using detail::toXml;

// ---- XPath ----------------------------------------------------------------------------

// Compiled expressions by their text; the same few paths are asked for every row.
class XPathCache
{
public:
    // The cache owns the compiled expressions: QHash would drop only the pointers, so each one
    // must be freed through libxml2.
    ~XPathCache() { clear(); }
    xmlXPathCompExprPtr find(const QString& xpath) const { return cache_.value(xpath, nullptr); }
    // Takes ownership of expr. The text must not be in the cache yet, because overwriting an entry
    // would lose the old pointer without freeing it; compiled() inserts only after find() has
    // missed.
    void insert(const QString& xpath, xmlXPathCompExprPtr expr)
    {
        constexpr int kMaxCached = 512;
        // A full cache is emptied whole rather than entry by entry: with 512 expressions held, the
        // next insert frees them all and leaves a cache of one. Any pointer handed out earlier is
        // dead after that.
        if (cache_.size() >= kMaxCached) clear();
        cache_.insert(xpath, expr);
    }

private:
    void clear()
    {
        for (xmlXPathCompExprPtr c : std::as_const(cache_))
            xmlXPathFreeCompExpr(c);
        cache_.clear();
    }
    QHash<QString, xmlXPathCompExprPtr> cache_;
};

// Gives the expression from the cache or compiles and stores it. The cache keeps ownership, so
// callers must not free the result and should use it before calling compiled() again, which may
// empty the cache. A bad expression is not stored and throws on every request.
xmlXPathCompExprPtr compiled(const QString& xpath)
{
    static XPathCache cache;
    if (xmlXPathCompExprPtr c = cache.find(xpath)) return c;
    // The collector has to exist before the compilation, as the message of a failure is taken from
    // it afterwards.
    detail::ErrorCollector errors;
    const QByteArray utf8 = xpath.toUtf8();
    xmlXPathCompExprPtr c = xmlXPathCompile(toXml(utf8));
    if (!c) throw Error(QStringLiteral("Niepoprawne wyrażenie XPath: %1").arg(xpath), errors.first());
    cache.insert(xpath, c);
    return c;
}

// One XPath context per document, kept in the document's private pointer.
xmlXPathContextPtr contextOf(xmlDocPtr doc)
{
    // Created at the first XPath query and reused by later ones. The document's _private field is
    // therefore taken: code working through handle() must not put anything else there.
    if (!doc->_private) doc->_private = xmlXPathNewContext(doc);
    return static_cast<xmlXPathContextPtr>(doc->_private);
}

// The one way to free a tree that may have been queried: xmlFreeDoc knows nothing of the context
// in _private, so that goes first, while the document it refers to still exists. Null is accepted.
void freeDoc(xmlDocPtr doc)
{
    if (!doc) return;
    if (doc->_private) xmlXPathFreeContext(static_cast<xmlXPathContextPtr>(doc->_private));
    doc->_private = nullptr;
    xmlFreeDoc(doc);
}

// ---- names and attributes ------------------------------------------------------------------

QString qualifiedName(const xmlNode* node)
{
    const QString local = fromXml(node->name);
    // Only elements and attributes have a namespace field; the document node and
    // the DTD and its declarations hold other fields at that place.
    const bool hasNs = node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE;
    if (hasNs && node->ns && node->ns->prefix) return fromXml(node->ns->prefix) + u':' + local;
    return local;
}

// Compares the raw UTF-8 bytes: a row's attributes are looked up by the million.
bool nameIs(const xmlNode* node, const QByteArray& name)
{
    const char* local = reinterpret_cast<const char*>(node->name);
    const xmlNs* ns = node->ns;
    if (!ns || !ns->prefix) return name == local;
    const char* prefix = reinterpret_cast<const char*>(ns->prefix);
    const qsizetype p = qsizetype(qstrlen(prefix));
    // For "x:id" and the prefix "x", p is 1: the byte at 1 is the colon and the rest from 2 is
    // compared with "id". The size test comes first so that at(p) stays within the name.
    return name.size() > p && name.startsWith(QByteArrayView(prefix, p)) && name.at(p) == ':' &&
           name.mid(p + 1) == local;
}

xmlAttrPtr findAttribute(const xmlNode* node, const QString& name)
{
    if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
    // Converted once here, so the loop compares bytes and makes no QString per attribute.
    const QByteArray utf8 = name.toUtf8();
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        if (nameIs(reinterpret_cast<const xmlNode*>(a), utf8)) return a;
    }
    return nullptr;
}

// A name the encoding lacks a character of would be written with a character
// reference, which no parser reads back as a name: such a save is refused.
void checkNamesFit(xmlDocPtr doc, const QByteArray& encoding)
{
    if (!doc) return;
    const detail::NameFit names(encoding);
    QString refused;
    const auto fits = [&names](const QString& name) { return names.fits(name.toUtf8()); };
    // Walked without recursion: a document may nest deeply.
    for (xmlNodePtr n = doc->children; n && refused.isEmpty();) {
        if (n->type == XML_ELEMENT_NODE) {
            if (!fits(qualifiedName(n))) refused = qualifiedName(n);
            for (xmlAttrPtr a = n->properties; a && refused.isEmpty(); a = a->next) {
                const QString name = qualifiedName(reinterpret_cast<const xmlNode*>(a));
                if (!fits(name)) refused = name;
            }
            // Only elements are entered, so the declarations under a DTD node are passed over.
            if (n->children) {
                n = n->children;
                continue;
            }
        }
        // Climbs to the nearest ancestor with a next sibling, stopping at the top level. In
        // <a><b/><c/></a> the walk goes a, b, c; c has no sibling, so it climbs to a, whose parent
        // is the document, and a's missing sibling ends the loop.
        while (n && !n->next && n->parent != reinterpret_cast<xmlNodePtr>(doc))
            n = n->parent;
        n = n ? n->next : nullptr;
    }
    if (!refused.isEmpty()) throw detail::NameFit::refusal(refused, encoding);
}

QString nodeText(xmlNodePtr node)
{
    // libxml2 returns a newly allocated string that the caller must free, hence the conversion
    // before xmlFree.
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = fromXml(content);
    xmlFree(content);
    return text;
}

} // namespace

// ---- Node -----------------------------------------------------------------------------------

bool Node::isElement() const
{
    return node_ && node_->type == XML_ELEMENT_NODE;
}

QString Node::name() const
{
    return node_ ? qualifiedName(node_) : QString();
}

int Node::childCount() const
{
    int n = 0;
    if (node_)
        for (xmlNodePtr c = node_->children; c; c = c->next)
            ++n;
    return n;
}

// Walks the sibling list from the start, so a loop over child(i) costs quadratic time;
// firstChild() and nextSibling() visit the same nodes in one pass. Past the end the pointer is
// null, which gives a null Node.
Node Node::child(int index) const
{
    if (!node_ || index < 0) return Node();
    xmlNodePtr c = node_->children;
    for (; c && index > 0; c = c->next)
        --index;
    return Node(c);
}

Node Node::firstChild() const
{
    return Node(node_ ? node_->children : nullptr);
}

// The parent of the document element is the document node, not null; a climb to the top has to
// allow for it.
Node Node::parent() const
{
    return Node(node_ ? node_->parent : nullptr);
}

Node Node::nextSibling() const
{
    return Node(node_ ? node_->next : nullptr);
}

Node Node::previousSibling() const
{
    return Node(node_ ? node_->prev : nullptr);
}

Node Node::selectSingleNode(const QString& xpath) const
{
    if (!node_ || !node_->doc) return Node();
    xmlXPathCompExprPtr expr = compiled(xpath);
    detail::ErrorCollector errors;
    xmlXPathContextPtr ctx = contextOf(node_->doc);
    // The context is shared by all queries on the document, so the starting node must be set
    // before each evaluation; otherwise a relative path would start from the node of the previous
    // query.
    ctx->node = node_;
    xmlXPathObjectPtr result = xmlXPathCompiledEval(expr, ctx);
    if (!result) throw Error(QStringLiteral("Niepoprawne wyrażenie XPath: %1").arg(xpath), errors.first());
    xmlNodePtr found = nullptr;
    // An expression that yields a number, string or boolean, such as count(a), is valid but
    // selects no node, so the result is a null Node and not an error.
    if (result->type == XPATH_NODESET && result->nodesetval && result->nodesetval->nodeNr > 0)
        found = result->nodesetval->nodeTab[0];
    // A namespace node is a copy freed with the result, and no node of the tree.
    if (found && found->type == XML_NAMESPACE_DECL) found = nullptr;
    xmlXPathFreeObject(result);
    return Node(found);
}

QString Node::text() const
{
    return node_ ? nodeText(node_) : QString();
}

void Node::setText(const QString& text)
{
    if (!node_) return;
    const QByteArray utf8 = text.toUtf8();
    if (node_->type != XML_ELEMENT_NODE) {
        // Text, comment and attribute contents are stored as they are.
        xmlNodeSetContentLen(node_, toXml(utf8), int(utf8.size()));
        return;
    }
    // Unlinking moves node_->children on to the next child, so the loop ends when none is left.
    // Handles to the old children or their descendants are invalid afterwards.
    while (xmlNodePtr c = node_->children) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    // The text is stored literally, not parsed for references: "a&b" stays three characters in the
    // tree and is escaped when saved.
    xmlAddChild(node_, xmlNewDocTextLen(node_->doc, toXml(utf8), int(utf8.size())));
}

bool Node::hasAttribute(const QString& name) const
{
    return findAttribute(node_, name) != nullptr;
}

// A missing attribute gives a null string; hasAttribute() is the way to tell it from one with an
// empty value.
QString Node::attribute(const QString& name) const
{
    xmlAttrPtr a = findAttribute(node_, name);
    return a ? nodeText(reinterpret_cast<xmlNodePtr>(a)) : QString();
}

void Node::setAttribute(const QString& name, const QString& value)
{
    if (!isElement()) throw Error(QStringLiteral("Atrybut %1 można ustawić tylko w elemencie XML").arg(name));
    const QByteArray v = value.toUtf8();
    if (xmlAttrPtr a = findAttribute(node_, name)) {
        // Passing the attribute's own namespace and local name changes the value in place; the
        // qualified name given by the caller would not match the local name of a prefixed
        // attribute.
        xmlSetNsProp(node_, a->ns, a->name, toXml(v));
        return;
    }
    const QByteArray n = checkedName(name);
    // The new attribute has no namespace: a name like "x:id" is stored whole as its local name.
    // findAttribute() still finds it, because nameIs() compares the whole name when there is no
    // prefix.
    xmlNewProp(node_, toXml(n), toXml(v));
}

// Does nothing for a null node, a node that is no element or an attribute that is absent.
void Node::removeAttribute(const QString& name)
{
    if (xmlAttrPtr a = findAttribute(node_, name)) xmlRemoveProp(a);
}

QStringList Node::attributeNames() const
{
    QStringList names;
    if (isElement())
        for (xmlAttrPtr a = node_->properties; a; a = a->next)
            names.append(qualifiedName(reinterpret_cast<const xmlNode*>(a)));
    return names;
}

Node Node::appendElement(const QString& name)
{
    if (!node_) throw Error(QStringLiteral("Brak węzła XML, do którego można dodać element %1").arg(name));
    const QByteArray n = checkedName(name);
    xmlDocPtr doc = node_->type == XML_DOCUMENT_NODE ? reinterpret_cast<xmlDocPtr>(node_) : node_->doc;
    // Comments and processing instructions beside the root do not count here, only an existing
    // element.
    if (node_->type == XML_DOCUMENT_NODE && xmlDocGetRootElement(doc))
        throw Error(
            QStringLiteral("Dokument XML ma już element główny; nie można dodać elementu %1").arg(name));
    if (node_->type != XML_DOCUMENT_NODE && node_->type != XML_ELEMENT_NODE)
        throw Error(QStringLiteral("Element %1 można dodać tylko do elementu XML").arg(name));
    return Node(xmlAddChild(node_, xmlNewDocNode(doc, nullptr, toXml(n), nullptr)));
}

Node Node::insertElementFirst(const QString& name)
{
    // Without children, first and last are the same place, and appendElement() also does the
    // checks for a null node and an empty document.
    if (!node_ || !node_->children) return appendElement(name);
    if (node_->type != XML_ELEMENT_NODE)
        throw Error(QStringLiteral("Element %1 można dodać tylko do elementu XML").arg(name));
    const QByteArray n = checkedName(name);
    return Node(xmlAddPrevSibling(node_->children, xmlNewDocNode(node_->doc, nullptr, toXml(n), nullptr)));
}

// The document node is left alone, since the Document owns it. Only this handle becomes null:
// copies of it and handles to nodes in the subtree are left dangling and must not be used.
void Node::remove()
{
    if (!node_ || node_->type == XML_DOCUMENT_NODE) return;
    xmlUnlinkNode(node_);
    xmlFreeNode(node_);
    node_ = nullptr;
}

// ---- Document -------------------------------------------------------------------------------------

Document::Document()
{
    detail::ensureInit();
    doc_ = xmlNewDoc(BAD_CAST "1.0");
}

Document::Document(_xmlDoc* doc) : doc_(doc) {}

Document::~Document()
{
    freeDoc(doc_);
}

// The tree itself is handed over, not copied, so Node handles taken from other stay valid under
// the new owner. The source is left with a null tree, which the methods here accept.
Document::Document(Document&& other) noexcept
    : doc_(std::exchange(other.doc_, nullptr)), hasDeclaration_(other.hasDeclaration_)
{
}

Document& Document::operator=(Document&& other) noexcept
{
    if (this != &other) {
        // Frees the tree held so far, and with it the validity of every handle into it. The
        // self-assignment test keeps this from destroying the tree about to be taken.
        freeDoc(doc_);
        doc_ = std::exchange(other.doc_, nullptr);
        hasDeclaration_ = other.hasDeclaration_;
    }
    return *this;
}

Document Document::parse(const QByteArray& bytes, const QString& url, ParseOptions options)
{
    detail::ErrorCollector errors;
    // The libxml2 call below takes the length as an int, so larger input is refused before the
    // cast could cut it.
    if (bytes.size() > INT_MAX) throw Error(QStringLiteral("Dokument XML %1 jest za duży").arg(url));
    // The guard records why a parse was refused. Its scope must be open before the parser runs and
    // last until the refusal has been read.
    detail::ParseGuard guard;
    const detail::GuardScope guarding(guard);
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) throw Error(QStringLiteral("Brak pamięci na analizę dokumentu XML"));
    detail::guardParser(ctxt);
    const int flags = XML_PARSE_NONET | (options.preserveWhiteSpace ? 0 : XML_PARSE_NOBLANKS);
    const QByteArray name = url.toUtf8();
    // No encoding is passed, so the parser goes by the document's own mark or declaration. The
    // name given becomes the document's URL, which url() returns.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()),
                                      url.isEmpty() ? nullptr : name.constData(), nullptr, flags);
    // Must be read before the context is freed.
    const bool wellFormed = ctxt->wellFormed != 0;
    xmlFreeParserCtxt(ctxt);

    if (!guard.refusal.isEmpty() || !doc || !wellFormed) {
        // A refused or malformed parse may still leave a tree, which no Document owns yet, so it
        // is freed before the throw.
        freeDoc(doc);
        throw detail::parseFailure(guard, errors, url, bytes);
    }
    Document d(doc);
    // Taken from the source bytes and only kept for callers: save() does not look at it, so
    // keeping the source's form means passing hasDeclaration() to it.
    d.hasDeclaration_ = detail::startsWithDeclaration(bytes);
    return d;
}

Document Document::load(const QString& path, ParseOptions options)
{
    QFile file(path);
    if (!file.exists()) throw Error(QStringLiteral("Plik %1 nie istnieje").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Nie można odczytać pliku %1: %2").arg(path, file.errorString()));
    return parse(file.readAll(), path, options);
}

Document Document::clone() const
{
    Document copy(doc_ ? xmlCopyDoc(doc_, 1) : xmlNewDoc(BAD_CAST "1.0"));
    // A context belongs to a single document; shared with the copy, it would be freed twice. The
    // copy makes its own at its first query.
    copy.doc_->_private = nullptr;
    copy.hasDeclaration_ = hasDeclaration_;
    return copy;
}

bool Document::isEmpty() const
{
    return !doc_ || !xmlDocGetRootElement(doc_);
}

Node Document::documentNode() const
{
    return Node(reinterpret_cast<xmlNodePtr>(doc_));
}

Node Document::documentElement() const
{
    return Node(doc_ ? xmlDocGetRootElement(doc_) : nullptr);
}

QString Document::url() const
{
    return doc_ ? fromXml(doc_->URL) : QString();
}

QByteArray Document::save(const QByteArray& encoding, bool indent, bool declaration) const
{
    // Runs before anything is allocated, so its exception leaves nothing to free.
    checkNamesFit(doc_, encoding);
    detail::ErrorCollector errors;
    xmlBufferPtr buffer = xmlBufferCreate();
    const int flags = (indent ? XML_SAVE_FORMAT : 0) | (declaration ? 0 : XML_SAVE_NO_DECL);
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, encoding.constData(), flags);
    if (!save) {
        xmlBufferFree(buffer);
        throw Error(QStringLiteral("Nieznane kodowanie znaków %1").arg(QString::fromLatin1(encoding)));
    }
    const long written = doc_ ? xmlSaveDoc(save, doc_) : 0;
    // Closing flushes the output still held by the save context, so the buffer is complete only
    // after this call. Its bytes are then copied before it is freed.
    xmlSaveClose(save);
    QByteArray out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    if (written < 0)
        throw Error(QStringLiteral("Nie można zapisać dokumentu XML: %1").arg(errors.first().reason));
    return out;
}

} // namespace xml
