// The compact data document. Reading lets libxml2's own tree builder run
// under the layer's guard (so white space, character references and refusals
// are exactly xml::Document's), but each element is moved into the compact
// store when it ends and its libxml2 children and attributes are freed at
// once: what stays of the libxml2 tree is one bare node per element still
// needed by the builder's white-space rules. Writing walks the records and
// emits what libxml2's serializer emits for the same tree, through libxml2's
// output buffer and encoder, so characters an encoding lacks come out as the
// same character references.
#include "platform/xml/DataDocument.h"

#include "platform/xml/XmlInternal.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xpath.h>

#include <QBuffer>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

namespace {

// Keeps an XML tree as one flat vector of records that refer to each other by index, with names
// held once in a table and DataNode as a store pointer plus an index. read feeds a libxml2 push
// parser, whose end-element hook hands each closed element to Builder, which copies it into the
// store. Edits relink records and raise a generation counter; XPath beyond plain child steps runs
// on a libxml2 copy, rebuilt when that counter has moved. write checks element and attribute names
// against the encoding first, then walks the records into an output buffer.
constexpr quint32 kNone = 0xFFFFFFFFu;
constexpr qint64 kChunk = 256 * 1024;

enum class Kind : quint8 { Free, Document, Element, Text, CData, Comment, Pi, Raw };

// An element's attributes are one block of entries: name id, value length,
// value bytes (UTF-8).
struct Rec
{
    // Links are indexes into the node vector, not pointers, so they survive its growth; kNone ends
    // a chain. Children form a doubly linked list with both ends kept, so appending, inserting
    // first and unlinking take a fixed number of steps however many siblings there are.
    quint32 parent = kNone;
    quint32 first = kNone;
    quint32 last = kNone;
    quint32 prev = kNone;
    quint32 next = kNone;
    quint32 name = kNone; // elements and processing instructions
    Kind kind = Kind::Free;
    bool hasContent = true; // a processing instruction may have none
    std::string data;       // attributes of an element; the content of the others
};

std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

QString fromView(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// memcpy because entries are packed without padding: after a three-byte value the next entry
// starts at offset 11, where a direct 32-bit read could be misaligned.
quint32 readU32(const char* at)
{
    quint32 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Both numbers go in with the machine's own byte order, which is enough for a block that stays in
// memory. The length prefix makes an empty value valid: its entry is just the 8 bytes of the two
// numbers.
void appendAttr(std::string& block, quint32 name, std::string_view value)
{
    const quint32 len = quint32(value.size());
    block.append(reinterpret_cast<const char*>(&name), sizeof name);
    block.append(reinterpret_cast<const char*>(&len), sizeof len);
    block.append(value);
}

// Calls f(name, value) for each attribute in order; stops when f returns false.
template <typename F> void eachAttr(const std::string& block, F f)
{
    // An entry takes 8 bytes plus its value: with a three-byte value and then an empty one, the
    // entries start at 0 and 11 and the walk ends at 19. The view given to f points into the
    // block, so f must not change that block.
    size_t pos = 0;
    while (pos + 8 <= block.size()) {
        const quint32 name = readU32(block.data() + pos);
        const quint32 len = readU32(block.data() + pos + 4);
        if (!f(name, std::string_view(block.data() + pos + 8, len))) return;
        pos += 8 + len;
    }
}

// The names of a path of plain child steps ("A", "A/B", "/A/B"); false for
// anything else (predicates, axes, wildcards, prefixes, functions).
bool childSteps(const QString& path, QList<QByteArray>& steps, bool& absolute)
{
    // Letters are judged one UTF-16 unit at a time, so a name with a surrogate pair is refused
    // here and goes to XPath instead.
    const auto isName = [](QStringView part) {
        if (part.isEmpty() || !(part.front().isLetter() || part.front() == u'_')) return false;
        for (QChar c : part)
            if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-')) return false;
        return true;
    };
    // "/A/B" splits into "", "A" and "B": the empty first part makes the path absolute and is
    // skipped. "A//B" has an empty part in the middle and "/" one at the end, so both are left to
    // XPath. steps may already hold some names when the result is false.
    const QStringList parts = path.split(u'/');
    absolute = parts.size() > 1 && parts.front().isEmpty();
    for (qsizetype i = absolute ? 1 : 0; i < parts.size(); ++i) {
        if (!isName(parts[i])) return false;
        steps.append(parts[i].toUtf8());
    }
    return !steps.isEmpty();
}

} // namespace

// The store behind a document and its nodes. Code that adds a record must look others up by index
// afterwards, since growth of the vector can move them.
struct DataNode::Impl
{
    std::vector<Rec> nodes;
    // An id is a position in this list; names are never taken out, so an id stays valid after the
    // last node using it is gone.
    std::vector<QByteArray> names;
    QHash<QByteArray, quint32> nameIds;
    bool hasDeclaration = false;
    QByteArray version = QByteArrayLiteral("1.0");
    int standalone = -1;
    // A libxml2 copy for the XPath this store does not follow itself, kept
    // until the next change.
    quint64 generation = 0;
    xmlDocPtr mirror = nullptr;
    quint64 mirrorGeneration = 0;
    std::vector<xmlNodePtr> mirrored;

    Impl()
    {
        nodes.emplace_back();
        nodes[0].kind = Kind::Document;
    }
    ~Impl() { dropMirror(); }

    void dropMirror()
    {
        if (mirror) xmlFreeDoc(mirror);
        mirror = nullptr;
        mirrored.clear();
    }
    // An edit that skips this would let a later XPath query run on a copy of the old tree.
    void changed() { ++generation; }

    // Gives a name its id, adding it when it is new: the first name gets 0, the next 1. Equal
    // names share one id, which lets searches compare numbers instead of text.
    quint32 intern(const QByteArray& utf8)
    {
        const auto it = nameIds.constFind(utf8);
        if (it != nameIds.constEnd()) return *it;
        const quint32 id = quint32(names.size());
        names.push_back(utf8);
        nameIds.insert(utf8, id);
        return id;
    }
    quint32 find(const QByteArray& utf8) const { return nameIds.value(utf8, kNone); }

    quint32 add(Kind kind, quint32 name, std::string data = {})
    {
        const quint32 index = quint32(nodes.size());
        Rec& r = nodes.emplace_back();
        r.kind = kind;
        r.name = name;
        r.data = std::move(data);
        return index;
    }
    // child must be unlinked: its old links are overwritten, not repaired. For an empty parent,
    // first and last both become the child.
    void append(quint32 parent, quint32 child)
    {
        Rec& p = nodes[parent];
        Rec& c = nodes[child];
        c.parent = parent;
        c.prev = p.last;
        c.next = kNone;
        if (p.last != kNone)
            nodes[p.last].next = child;
        else
            p.first = child;
        p.last = child;
    }
    void insertFirst(quint32 parent, quint32 child)
    {
        Rec& p = nodes[parent];
        Rec& c = nodes[child];
        c.parent = parent;
        c.prev = kNone;
        c.next = p.first;
        if (p.first != kNone)
            nodes[p.first].prev = child;
        else
            p.last = child;
        p.first = child;
    }
    // Mends the neighbours, or the parent's first or last at the ends of the list. The node keeps
    // its own children, so a subtree comes out whole; a node without a parent is left alone.
    void unlink(quint32 n)
    {
        Rec& r = nodes[n];
        if (r.parent == kNone) return;
        Rec& p = nodes[r.parent];
        if (r.prev != kNone)
            nodes[r.prev].next = r.next;
        else
            p.first = r.next;
        if (r.next != kNone)
            nodes[r.next].prev = r.prev;
        else
            p.last = r.prev;
        r.parent = r.prev = r.next = kNone;
    }
    // Frees the records of a subtree already unlinked (its record slots stay unused).
    void release(quint32 n)
    {
        std::vector<quint32> pending{n};
        while (!pending.empty()) {
            const quint32 i = pending.back();
            pending.pop_back();
            for (quint32 c = nodes[i].first; c != kNone; c = nodes[c].next)
                pending.push_back(c);
            // The blank record keeps its slot, so an index still held by a node handle meets
            // Kind::Free and not some other node.
            nodes[i] = Rec();
        }
    }
    void clearChildren(quint32 n)
    {
        while (nodes[n].first != kNone) {
            const quint32 c = nodes[n].first;
            unlink(c);
            release(c);
        }
    }
    bool hasElementChild(quint32 n) const
    {
        for (quint32 c = nodes[n].first; c != kNone; c = nodes[c].next)
            if (nodes[c].kind == Kind::Element) return true;
        return false;
    }

    // value is set only on a match and points into the element's block, so it must be used before
    // the attributes are changed.
    bool findAttr(quint32 element, quint32 name, std::string_view& value) const
    {
        bool found = false;
        eachAttr(nodes[element].data, [&](quint32 n, std::string_view v) {
            if (n != name) return true;
            value = v;
            found = true;
            return false;
        });
        return found;
    }

    // Searches depth first and can step back: for A/B where the first A has no B, the loop goes on
    // to the second A. The first match in document order wins, and the recursion is only as deep
    // as the path has steps.
    quint32 selectPlain(quint32 from, const std::vector<quint32>& steps, size_t at) const
    {
        for (quint32 c = nodes[from].first; c != kNone; c = nodes[c].next) {
            if (nodes[c].kind != Kind::Element || nodes[c].name != steps[at]) continue;
            if (at + 1 == steps.size()) return c;
            const quint32 found = selectPlain(c, steps, at + 1);
            if (found != kNone) return found;
        }
        return kNone;
    }

    void buildMirror();
    quint32 selectXPath(quint32 from, const QString& path);
    void writeTo(xmlOutputBufferPtr out, quint32 start) const;
};

// ---- the XPath copy ---------------------------------------------------------------------

void DataNode::Impl::buildMirror()
{
    // Both counters start at 0, so the pointer has to be tested too: on a first call without edits
    // they match although no copy exists.
    if (mirror && mirrorGeneration == generation) return;
    dropMirror();
    mirror = xmlNewDoc(BAD_CAST "1.0");
    mirrored.assign(nodes.size(), nullptr);
    mirrored[0] = reinterpret_cast<xmlNodePtr>(mirror);
    std::vector<quint32> pending;
    // Pushed from last to first, so nodes come off the stack in document order, and a parent
    // before its children, which need its entry in mirrored.
    for (quint32 c = nodes[0].last; c != kNone; c = nodes[c].prev)
        pending.push_back(c);
    while (!pending.empty()) {
        const quint32 i = pending.back();
        pending.pop_back();
        const Rec& r = nodes[i];
        const auto name = [&](quint32 id) { return detail::toXml(names[id]); };
        xmlNodePtr n = nullptr;
        switch (r.kind) {
        case Kind::Element:
            // The stored name goes in whole, prefix included, with no namespace attached, and
            // namespace declarations become plain attributes of the copy.
            n = xmlNewDocNode(mirror, nullptr, name(r.name), nullptr);
            eachAttr(r.data, [&](quint32 a, std::string_view v) {
                const std::string value(v);
                xmlNewProp(n, name(a), BAD_CAST value.c_str());
                return true;
            });
            break;
        case Kind::Text:
            n = xmlNewDocTextLen(mirror, BAD_CAST r.data.data(), int(r.data.size()));
            break;
        case Kind::CData:
            n = xmlNewCDataBlock(mirror, BAD_CAST r.data.data(), int(r.data.size()));
            break;
        case Kind::Comment:
            n = xmlNewDocComment(mirror, BAD_CAST r.data.c_str());
            break;
        case Kind::Pi:
            n = xmlNewDocPI(mirror, name(r.name), r.hasContent ? BAD_CAST r.data.c_str() : nullptr);
            break;
        default:
            continue; // a document type declaration is nothing a path selects here
        }
        // One is added so that an index of 0 could not be mistaken for an empty _private;
        // selectXPath takes it off again.
        n->_private = reinterpret_cast<void*>(quintptr(i) + 1);
        xmlAddChild(mirrored[r.parent], n);
        mirrored[i] = n;
        for (quint32 c = r.last; c != kNone; c = nodes[c].prev)
            pending.push_back(c);
    }
    mirrorGeneration = generation;
}

quint32 DataNode::Impl::selectXPath(quint32 from, const QString& path)
{
    buildMirror();
    detail::ErrorCollector errors;
    xmlXPathContextPtr ctx = xmlXPathNewContext(mirror);
    ctx->node = mirrored[from];
    const QByteArray utf8 = path.toUtf8();
    xmlXPathObjectPtr result = xmlXPathEval(detail::toXml(utf8), ctx);
    xmlXPathFreeContext(ctx);
    if (!result) throw Error(QStringLiteral("Niepoprawne wyrażenie XPath: %1").arg(path), errors.first());
    quint32 found = kNone;
    // An expression that yields a number, a string, a boolean or an empty set counts as nothing
    // found. So does one whose first node is an attribute, such as A/@b, because attributes have
    // no record of their own.
    if (result->type == XPATH_NODESET && result->nodesetval && result->nodesetval->nodeNr > 0) {
        const xmlNodePtr n = result->nodesetval->nodeTab[0];
        if (n->type == XML_DOCUMENT_NODE)
            found = 0;
        else if (n->type != XML_NAMESPACE_DECL && n->type != XML_ATTRIBUTE_NODE && n->_private)
            found = quint32(reinterpret_cast<quintptr>(n->_private) - 1);
    }
    xmlXPathFreeObject(result);
    return found;
}

// ---- DataNode -------------------------------------------------------------------------------

bool DataNode::isElement() const
{
    return doc_ && doc_->nodes[index_].kind == Kind::Element;
}

// Nodes without a name of their own answer with a fixed word; the document, a document type
// declaration and a null handle give an empty string.
QString DataNode::name() const
{
    if (!doc_) return QString();
    const Rec& r = doc_->nodes[index_];
    switch (r.kind) {
    case Kind::Element:
    case Kind::Pi:
        return QString::fromUtf8(doc_->names[r.name]);
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::CData:
        return QStringLiteral("cdata");
    case Kind::Comment:
        return QStringLiteral("comment");
    default:
        return QString();
    }
}

// Moving from a null handle gives a null handle, here and in nextSibling and parent, so a walk can
// be chained and tested once at its end.
DataNode DataNode::firstChild() const
{
    if (!doc_) return {};
    const quint32 c = doc_->nodes[index_].first;
    return c == kNone ? DataNode() : DataNode(doc_, c);
}

DataNode DataNode::nextSibling() const
{
    if (!doc_) return {};
    const quint32 c = doc_->nodes[index_].next;
    return c == kNone ? DataNode() : DataNode(doc_, c);
}

DataNode DataNode::parent() const
{
    if (!doc_) return {};
    const quint32 c = doc_->nodes[index_].parent;
    return c == kNone ? DataNode() : DataNode(doc_, c);
}

// Plain child paths are followed in the store itself, which spares building the libxml2 copy; the
// rest goes through selectXPath, which throws when the expression cannot be evaluated.
DataNode DataNode::selectSingleNode(const QString& path) const
{
    if (!doc_) return {};
    QList<QByteArray> names;
    bool absolute = false;
    if (!childSteps(path, names, absolute)) {
        const quint32 found = doc_->selectXPath(index_, path);
        return found == kNone ? DataNode() : DataNode(doc_, found);
    }
    std::vector<quint32> steps;
    for (const QByteArray& n : std::as_const(names)) {
        const quint32 id = doc_->find(n);
        // A name that was never interned is on no element, so the search can stop before it
        // starts.
        if (id == kNone) return {};
        steps.push_back(id);
    }
    const quint32 found = doc_->selectPlain(absolute ? 0 : index_, steps, 0);
    return found == kNone ? DataNode() : DataNode(doc_, found);
}

// Joins the text and CDATA below the node in document order, with an explicit stack instead of
// recursion; comments and processing instructions inside are left out. Asked of such a node
// itself, it gives that node's content.
QString DataNode::text() const
{
    if (!doc_) return QString();
    const Rec& r = doc_->nodes[index_];
    if (r.kind != Kind::Element && r.kind != Kind::Document) return QString::fromStdString(r.data);
    std::string text;
    std::vector<quint32> pending;
    for (quint32 c = r.last; c != kNone; c = doc_->nodes[c].prev)
        pending.push_back(c);
    while (!pending.empty()) {
        const Rec& n = doc_->nodes[pending.back()];
        pending.pop_back();
        if (n.kind == Kind::Text || n.kind == Kind::CData) text += n.data;
        if (n.kind == Kind::Element)
            for (quint32 c = n.last; c != kNone; c = doc_->nodes[c].prev)
                pending.push_back(c);
    }
    return QString::fromStdString(text);
}

// On an element the whole content is replaced, child elements included. An empty text still adds a
// text record, so the element is then written with a start and an end tag, not as one self-closing
// tag. The document node keeps its content.
void DataNode::setText(const QString& text)
{
    if (!doc_) return;
    const QByteArray utf8 = text.toUtf8();
    Rec& r = doc_->nodes[index_];
    doc_->changed();
    if (r.kind == Kind::Element) {
        doc_->clearChildren(index_);
        doc_->append(index_, doc_->add(Kind::Text, kNone, std::string(view(utf8))));
    } else if (r.kind != Kind::Document) {
        r.data.assign(utf8.constData(), size_t(utf8.size()));
        r.hasContent = true;
    }
}

// value is left as it was when the attribute is missing, which is how attribute() comes to return
// an empty string then.
bool DataNode::readAttribute(const QString& name, QString& value) const
{
    if (!isElement()) return false;
    const quint32 id = doc_->find(name.toUtf8());
    std::string_view v;
    if (id == kNone || !doc_->findAttr(index_, id, v)) return false;
    value = fromView(v);
    return true;
}

bool DataNode::hasAttribute(const QString& name) const
{
    QString ignored;
    return readAttribute(name, ignored);
}

QString DataNode::attribute(const QString& name) const
{
    QString value;
    readAttribute(name, value);
    return value;
}

void DataNode::setAttribute(const QString& name, const QString& value)
{
    setAttributes({{name, value}}, false);
}

// Builds a new block in one pass: attributes already there keep their place with the new value,
// new ones follow in the order given. From a=1 b=2, setting c=3 and a=9 gives a=9 b=2 c=3, or a=9
// c=3 with removeOthers. The element's block is replaced only at the end, so an exception on the
// way leaves the old attributes.
void DataNode::setAttributes(const QList<std::pair<QString, QString>>& values, bool removeOthers)
{
    if (!isElement()) {
        throw Error(QStringLiteral("Atrybut %1 można ustawić tylko w elemencie XML")
                        .arg(values.isEmpty() ? QString() : values.front().first));
    }
    struct Given
    {
        quint32 name;
        QByteArray value;
        bool used = false;
    };
    std::vector<Given> given;
    given.reserve(size_t(values.size()));
    const std::string& old = doc_->nodes[index_].data;
    for (const auto& [name, value] : values) {
        quint32 id = doc_->find(name.toUtf8());
        std::string_view present;
        // A name new to the element must be a valid XML name.
        if (id == kNone || !doc_->findAttr(index_, id, present)) id = doc_->intern(detail::checkedName(name));
        // The same name given twice: the later value.
        auto same = std::find_if(given.begin(), given.end(), [id](const Given& g) { return g.name == id; });
        if (same != given.end())
            same->value = value.toUtf8();
        else
            given.push_back({id, value.toUtf8()});
    }
    std::string block;
    block.reserve(old.size() + 64);
    eachAttr(old, [&](quint32 name, std::string_view v) {
        for (Given& g : given) {
            if (g.name == name) {
                g.used = true;
                appendAttr(block, name, view(g.value));
                return true;
            }
        }
        if (!removeOthers) appendAttr(block, name, v);
        return true;
    });
    for (const Given& g : given)
        if (!g.used) appendAttr(block, g.name, view(g.value));
    block.shrink_to_fit();
    doc_->nodes[index_].data = std::move(block);
    doc_->changed();
}

void DataNode::removeAttribute(const QString& name)
{
    if (!isElement()) return;
    const quint32 id = doc_->find(name.toUtf8());
    if (id == kNone) return;
    std::string block;
    bool removed = false;
    eachAttr(doc_->nodes[index_].data, [&](quint32 n, std::string_view v) {
        if (n == id && !removed)
            removed = true;
        else
            appendAttr(block, n, v);
        return true;
    });
    // Without a match the rebuilt block is dropped and the generation stays, so an existing XPath
    // copy remains usable.
    if (!removed) return;
    doc_->nodes[index_].data = std::move(block);
    doc_->changed();
}

QStringList DataNode::attributeNames() const
{
    QStringList names;
    if (isElement()) {
        eachAttr(doc_->nodes[index_].data, [&](quint32 n, std::string_view) {
            names.append(QString::fromUtf8(doc_->names[n]));
            return true;
        });
    }
    return names;
}

// The name and the place are checked before the store is touched. The document takes a single
// element, though comments or other nodes may already be there.
DataNode DataNode::appendElement(const QString& name)
{
    if (!doc_) throw Error(QStringLiteral("Brak węzła XML, do którego można dodać element %1").arg(name));
    const QByteArray n = detail::checkedName(name);
    const Kind kind = doc_->nodes[index_].kind;
    if (kind == Kind::Document && doc_->hasElementChild(index_))
        throw Error(
            QStringLiteral("Dokument XML ma już element główny; nie można dodać elementu %1").arg(name));
    if (kind != Kind::Document && kind != Kind::Element)
        throw Error(QStringLiteral("Element %1 można dodać tylko do elementu XML").arg(name));
    const quint32 child = doc_->add(Kind::Element, doc_->intern(n));
    doc_->append(index_, child);
    doc_->changed();
    return DataNode(doc_, child);
}

// A node with no children goes to appendElement, so an empty document can get its root this way
// too; a document that already has some node is refused.
DataNode DataNode::insertElementFirst(const QString& name)
{
    if (!doc_ || doc_->nodes[index_].first == kNone) return appendElement(name);
    if (doc_->nodes[index_].kind != Kind::Element)
        throw Error(QStringLiteral("Element %1 można dodać tylko do elementu XML").arg(name));
    const QByteArray n = detail::checkedName(name);
    const quint32 child = doc_->add(Kind::Element, doc_->intern(n));
    doc_->insertFirst(index_, child);
    doc_->changed();
    return DataNode(doc_, child);
}

// The handle becomes null afterwards, so later calls on it act as on no node.
void DataNode::remove()
{
    if (!doc_ || doc_->nodes[index_].kind == Kind::Document) return;
    // unlink has to come first: release blanks the record, and with it the links needed to mend
    // the neighbours.
    doc_->unlink(index_);
    doc_->release(index_);
    doc_->changed();
    doc_ = nullptr;
}

// ---- reading --------------------------------------------------------------------------------

namespace {

// Moves finished elements from libxml2's tree into the store.
struct Builder
{
    DataNode::Impl* doc;

    quint32 leaf(xmlNodePtr n)
    {
        const auto content = [n] {
            return n->content ? std::string(reinterpret_cast<const char*>(n->content)) : std::string();
        };
        switch (n->type) {
        case XML_TEXT_NODE:
            return doc->add(Kind::Text, kNone, content());
        case XML_CDATA_SECTION_NODE:
            return doc->add(Kind::CData, kNone, content());
        case XML_COMMENT_NODE:
            return doc->add(Kind::Comment, kNone, content());
        case XML_PI_NODE: {
            const quint32 i = doc->add(
                Kind::Pi, doc->intern(QByteArray(reinterpret_cast<const char*>(n->name))), content());
            // Tells an instruction without content from one whose content is empty, since only the
            // former is written without a space after its name.
            doc->nodes[i].hasContent = n->content != nullptr;
            return i;
        }
        case XML_DTD_NODE: {
            xmlBufferPtr buffer = xmlBufferCreate();
            xmlNodeDump(buffer, n->doc, n, 0, 0);
            const quint32 i = doc->add(Kind::Raw, kNone,
                                       std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                                   size_t(xmlBufferLength(buffer))));
            xmlBufferFree(buffer);
            return i;
        }
        case XML_ELEMENT_NODE:
            // finish left the index here when this element ended, which was before the end of its
            // parent.
            if (n->_private) return quint32(reinterpret_cast<quintptr>(n->_private) - 1);
            return kNone;
        default:
            return kNone; // entity references cannot pass the guard
        }
    }

    static QByteArray qualified(const xmlChar* prefix, const xmlChar* local)
    {
        QByteArray name;
        if (prefix) name = QByteArray(reinterpret_cast<const char*>(prefix)) + ':';
        return name + reinterpret_cast<const char*>(local);
    }

    // Child elements end before their parent, so they are in the store already; text is added only
    // now. For a root a holding text x and then element b, b gets index 1, a 2 and x 3: the links,
    // not the indexes, carry the document order.
    void finish(xmlNodePtr cur)
    {
        const quint32 index =
            doc->add(Kind::Element, doc->intern(qualified(cur->ns ? cur->ns->prefix : nullptr, cur->name)));
        std::string block;
        // Namespace declarations come first, as libxml2 writes them.
        for (xmlNsPtr ns = cur->nsDef; ns; ns = ns->next) {
            const QByteArray name = ns->prefix ? qualified(BAD_CAST "xmlns", ns->prefix) : "xmlns";
            appendAttr(block, doc->intern(name),
                       ns->href ? std::string_view(reinterpret_cast<const char*>(ns->href))
                                : std::string_view());
        }
        for (xmlAttrPtr a = cur->properties; a; a = a->next) {
            const quint32 name = doc->intern(qualified(a->ns ? a->ns->prefix : nullptr, a->name));
            xmlNodePtr c = a->children;
            // A value that is one text node is read in place; a value in several nodes is put
            // together by libxml2 into a string that has to be freed here. No child at all means
            // an empty value.
            if (!c || (c->type == XML_TEXT_NODE && !c->next)) {
                appendAttr(block, name,
                           c && c->content ? std::string_view(reinterpret_cast<const char*>(c->content))
                                           : std::string_view());
            } else {
                xmlChar* value = xmlNodeListGetString(cur->doc, c, 1);
                appendAttr(block, name,
                           value ? std::string_view(reinterpret_cast<const char*>(value))
                                 : std::string_view());
                xmlFree(value);
            }
        }
        block.shrink_to_fit();
        doc->nodes[index].data = std::move(block);
        for (xmlNodePtr c = cur->children; c; c = c->next) {
            // leaf can grow the node vector, so the parent is kept as an index here and not as a
            // reference.
            const quint32 child = leaf(c);
            if (child != kNone) doc->append(index, child);
        }
        // All of this is copied by now. The pointers are cleared so that neither the parser nor a
        // later free of the tree reaches freed nodes. The element node itself stays until its
        // parent ends or, for the root, until the document is freed.
        xmlFreeNodeList(cur->children);
        cur->children = cur->last = nullptr;
        xmlFreePropList(cur->properties);
        cur->properties = nullptr;
        cur->_private = reinterpret_cast<void*>(quintptr(index) + 1);
    }
};

// Runs in place of libxml2's own handler and calls it. ctxt->node is read first because that
// handler pops the element and leaves its parent there.
void endElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    xmlNodePtr cur = ctxt->node;
    xmlSAX2EndElementNs(ctx, localname, prefix, uri);
    if (cur && ctxt->_private) static_cast<Builder*>(ctxt->_private)->finish(cur);
}

} // namespace

DataDocument::DataDocument() : d_(std::make_unique<DataNode::Impl>())
{
    detail::ensureInit();
}

DataDocument::~DataDocument() = default;
// A move hands over the store itself, so node handles taken before it stay valid and now depend on
// the new owner.
DataDocument::DataDocument(DataDocument&& other) noexcept = default;
DataDocument& DataDocument::operator=(DataDocument&& other) noexcept = default;

// The checks after the loop go in a fixed order: a device error, then empty input, then a refusal
// or malformed text. Each frees the partial libxml2 tree before it throws.
DataDocument DataDocument::read(QIODevice& in, const QString& url, ParseOptions options)
{
    detail::ErrorCollector errors;
    detail::ParseGuard guard;
    const detail::GuardScope guarding(guard);
    // The place to return to for the error report; a sequential device cannot seek back, so its
    // report gets no source text.
    const qint64 start = in.isSequential() ? -1 : in.pos();
    DataDocument result;
    Builder builder{result.d_.get()};
    const QByteArray name = url.toUtf8();
    xmlParserCtxtPtr ctxt =
        xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, url.isEmpty() ? nullptr : name.constData());
    if (!ctxt) throw Error(QStringLiteral("Brak pamięci na analizę dokumentu XML"));
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | (options.preserveWhiteSpace ? 0 : XML_PARSE_NOBLANKS));
    detail::guardParser(ctxt);
    ctxt->sax->endElementNs = endElement;
    ctxt->_private = &builder;

    QByteArray chunk(kChunk, Qt::Uninitialized);
    bool first = true;
    qint64 n = 0;
    while ((n = in.read(chunk.data(), kChunk)) > 0) {
        if (first) result.d_->hasDeclaration = detail::startsWithDeclaration(chunk.left(n));
        first = false;
        xmlParseChunk(ctxt, chunk.constData(), int(n), 0);
        if (!guard.refusal.isEmpty() || !ctxt->wellFormed) break;
    }
    chunk = QByteArray();
    const bool readFailed = n < 0;
    // The closing call with no data makes the parser report what only the end can show, such as an
    // element left open; wellFormed is read after it for that reason.
    if (!readFailed && guard.refusal.isEmpty() && ctxt->wellFormed) xmlParseChunk(ctxt, nullptr, 0, 1);
    // The flag and the tree are taken out before the context is freed; from here on the tree has
    // to be freed by this function.
    const bool wellFormed = ctxt->wellFormed != 0;
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    ctxt->_private = nullptr;
    xmlFreeParserCtxt(ctxt);

    const auto freeDoc = [](xmlDocPtr d) {
        if (d) xmlFreeDoc(d);
    };
    if (readFailed) {
        freeDoc(doc);
        throw Error(QStringLiteral("Nie można odczytać dokumentu XML %1: %2").arg(url, in.errorString()));
    }
    if (first) {
        // Nothing at all: the push parser words that otherwise than the whole-text one.
        freeDoc(doc);
        Document::parse(QByteArray(), url, options);
        throw Error(QStringLiteral("Dokument XML %1 jest pusty").arg(url));
    }
    if (!guard.refusal.isEmpty() || !doc || !wellFormed) {
        freeDoc(doc);
        // The source line of the error, read again only now that it is needed.
        QByteArray bytes;
        if (start >= 0 && in.seek(start)) bytes = in.readAll();
        throw detail::parseFailure(guard, errors, url, bytes);
    }
    DataNode::Impl& d = *result.d_;
    // The root element is already in the store and is only linked here; comments, instructions and
    // a document type declaration around it get their records now.
    for (xmlNodePtr c = doc->children; c; c = c->next) {
        const quint32 child = builder.leaf(c);
        if (child != kNone) d.append(0, child);
    }
    d.version = doc->version ? QByteArray(reinterpret_cast<const char*>(doc->version)) : QByteArray("1.0");
    d.standalone = doc->standalone;
    freeDoc(doc);
    return result;
}

DataDocument DataDocument::parse(const QByteArray& bytes, const QString& url, ParseOptions options)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, url, options);
}

bool DataDocument::isEmpty() const
{
    return !d_->hasElementChild(0);
}

DataNode DataDocument::documentNode() const
{
    return DataNode(d_.get(), 0);
}

DataNode DataDocument::documentElement() const
{
    for (quint32 c = d_->nodes[0].first; c != kNone; c = d_->nodes[c].next)
        if (d_->nodes[c].kind == Kind::Element) return DataNode(d_.get(), c);
    return {};
}

bool DataDocument::hasDeclaration() const
{
    return d_->hasDeclaration;
}

void DataDocument::setHasDeclaration(bool on)
{
    d_->hasDeclaration = on;
}

// ---- writing --------------------------------------------------------------------------------

namespace {

using detail::closeDevice;
using detail::Sink;
using detail::writeToDevice;

// Write errors are not looked at here: write checks the sink and the result of the close once, at
// the end.
void put(xmlOutputBufferPtr out, std::string_view text)
{
    if (!text.empty()) xmlOutputBufferWrite(out, int(text.size()), text.data());
}

// Text content: what libxml2 escapes in it.
void putText(xmlOutputBufferPtr out, std::string_view text, std::string& scratch)
{
    if (text.find_first_of("<>&\r") == std::string_view::npos) return put(out, text);
    scratch.clear();
    for (char c : text) {
        switch (c) {
        case '<':
            scratch += "&lt;";
            break;
        case '>':
            scratch += "&gt;";
            break;
        case '&':
            scratch += "&amp;";
            break;
        case '\r':
            // A bare carriage return would come back as a line feed, because XML parsers normalise
            // line ends.
            scratch += "&#13;";
            break;
        default:
            scratch += c;
        }
    }
    put(out, scratch);
}

// An attribute value between double quotes: what libxml2 escapes in it.
void putAttr(xmlOutputBufferPtr out, std::string_view text, std::string& scratch)
{
    if (text.find_first_of("<>&\"\r\n\t") == std::string_view::npos) return put(out, text);
    scratch.clear();
    for (char c : text) {
        switch (c) {
        case '<':
            scratch += "&lt;";
            break;
        case '>':
            scratch += "&gt;";
            break;
        case '&':
            scratch += "&amp;";
            break;
        case '"':
            scratch += "&quot;";
            break;
        case '\r':
            scratch += "&#13;";
            break;
        case '\n':
            // Written raw, a line feed or tab in an attribute would be read back as a space; as a
            // reference it survives.
            scratch += "&#10;";
            break;
        case '\t':
            scratch += "&#9;";
            break;
        default:
            scratch += c;
        }
    }
    put(out, scratch);
}

// Namespace declarations and the version are written as libxml2 quotes them:
// in double quotes, in single ones when the text holds a double quote.
void putQuoted(xmlOutputBufferPtr out, std::string_view text)
{
    if (text.find('"') == std::string_view::npos) {
        put(out, "\"");
        put(out, text);
        put(out, "\"");
    } else if (text.find('\'') == std::string_view::npos) {
        put(out, "'");
        put(out, text);
        put(out, "'");
    } else {
        put(out, "\"");
        for (char c : text)
            put(out, c == '"' ? std::string_view("&quot;") : std::string_view(&c, 1));
        put(out, "\"");
    }
}

bool isNamespaceDecl(const QByteArray& name)
{
    return name == "xmlns" || name.startsWith("xmlns:");
}

} // namespace

// Writes start and all below it in document order without recursion, so deep trees do not use up
// the call stack. For an element a holding b and then text x: open a, go down to b, on to x, then
// up to a, which writes its end tag and ends the walk.
void DataNode::Impl::writeTo(xmlOutputBufferPtr out, quint32 start) const
{
    std::string scratch;
    const auto closeTag = [&](const Rec& r) {
        put(out, "</");
        put(out, view(names[r.name]));
        put(out, ">");
    };
    quint32 cur = start;
    for (;;) {
        const Rec& r = nodes[cur];
        bool descended = false;
        switch (r.kind) {
        case Kind::Element:
            put(out, "<");
            put(out, view(names[r.name]));
            eachAttr(r.data, [&](quint32 name, std::string_view value) {
                put(out, " ");
                put(out, view(names[name]));
                put(out, "=");
                if (isNamespaceDecl(names[name])) {
                    putQuoted(out, value);
                } else {
                    put(out, "\"");
                    putAttr(out, value, scratch);
                    put(out, "\"");
                }
                return true;
            });
            if (r.first != kNone) {
                put(out, ">");
                cur = r.first;
                descended = true;
            } else {
                put(out, "/>");
            }
            break;
        case Kind::Text:
            putText(out, r.data, scratch);
            break;
        case Kind::CData: {
            if (r.data.empty()) {
                put(out, "<![CDATA[]]>");
                break;
            }
            // "]]>" inside ends one section and starts the next, as libxml2 splits it.
            const std::string_view text(r.data);
            size_t from = 0;
            for (size_t end = 0; end < text.size(); ++end) {
                if (text.compare(end, 3, "]]>") == 0) {
                    // Moves end onto the closing bracket character, so this section keeps the two
                    // square brackets and the next one starts with that character. For a]]>b the
                    // match at 1 moves end to 3: the first section holds a]] and the second >b.
                    end += 2;
                    put(out, "<![CDATA[");
                    put(out, text.substr(from, end - from));
                    put(out, "]]>");
                    from = end;
                }
            }
            if (from < text.size()) {
                put(out, "<![CDATA[");
                put(out, text.substr(from));
                put(out, "]]>");
            }
            break;
        }
        case Kind::Comment:
            put(out, "<!--");
            put(out, r.data);
            put(out, "-->");
            break;
        case Kind::Pi:
            put(out, "<?");
            put(out, view(names[r.name]));
            if (r.hasContent) {
                put(out, " ");
                put(out, r.data);
            }
            put(out, "?>");
            break;
        case Kind::Raw:
            put(out, r.data);
            break;
        default:
            break;
        }
        if (descended) continue;
        for (;;) {
            // Tested before the siblings, so a walk from one node does not run on into the nodes
            // beside it.
            if (cur == start) return;
            if (nodes[cur].next != kNone) {
                cur = nodes[cur].next;
                break;
            }
            cur = nodes[cur].parent;
            closeTag(nodes[cur]);
        }
    }
}

// A character the encoding lacks can be written as a reference in text, but not in a name. Names
// are therefore tested first, and a refusal leaves the device untouched.
void DataDocument::write(QIODevice& out, const QByteArray& encoding, bool declaration) const
{
    const DataNode::Impl& d = *d_;
    {
        // Every name the document uses, checked once before anything is written.
        const detail::NameFit fit(encoding);
        std::vector<char> checked(d.names.size(), 0);
        const auto check = [&](quint32 id) {
            if (checked[id]) return;
            checked[id] = 1;
            if (!fit.fits(d.names[id]))
                throw detail::NameFit::refusal(QString::fromUtf8(d.names[id]), encoding);
        };
        // Goes through the records, not the name table, because the table keeps names no longer in
        // use; released records are Kind::Free and drop out.
        for (const Rec& r : d.nodes) {
            if (r.kind != Kind::Element) continue;
            check(r.name);
            eachAttr(r.data, [&](quint32 name, std::string_view) {
                check(name);
                return true;
            });
        }
    }
    detail::ErrorCollector errors;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.constData());
    if (!handler)
        throw Error(QStringLiteral("Nieznane kodowanie znaków %1").arg(QString::fromLatin1(encoding)));
    Sink sink{&out};
    // On success the buffer owns the handler and closes it; on failure it has to be closed here.
    // sink must outlive the buffer, which may still write through it during the close.
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(writeToDevice, closeDevice, &sink, handler);
    if (!buffer) {
        xmlCharEncCloseFunc(handler);
        throw Error(QStringLiteral("Brak pamięci na zapis dokumentu XML"));
    }
    if (declaration) {
        put(buffer, "<?xml version=");
        putQuoted(buffer, view(d.version));
        put(buffer, " encoding=");
        putQuoted(buffer, view(encoding));
        if (d.standalone == 0) put(buffer, " standalone=\"no\"");
        if (d.standalone == 1) put(buffer, " standalone=\"yes\"");
        put(buffer, "?>\n");
    }
    for (quint32 c = d.nodes[0].first; c != kNone; c = d.nodes[c].next) {
        d.writeTo(buffer, c);
        put(buffer, "\n");
    }
    // The close sends out what is still buffered, so both results are known only after it. A
    // device failure is reported first, with the device's own message.
    const int closed = xmlOutputBufferClose(buffer);
    if (sink.failed)
        throw Error(QStringLiteral("Nie można zapisać do strumienia: %1").arg(out.errorString()));
    if (closed < 0)
        throw Error(QStringLiteral("Nie można zapisać dokumentu XML: %1").arg(errors.first().reason));
}

QByteArray DataDocument::save(const QByteArray& encoding, bool declaration) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer, encoding, declaration);
    return buffer.data();
}

Document DataDocument::toDocument() const
{
    // Without a root element the saved text would not parse, so an empty Document is returned;
    // comments or instructions the store may hold are not carried over.
    if (isEmpty()) {
        Document empty;
        empty.setHasDeclaration(hasDeclaration());
        return empty;
    }
    Document copy = Document::parse(save(QByteArrayLiteral("UTF-8")), QString(), {true});
    copy.setHasDeclaration(hasDeclaration());
    return copy;
}

} // namespace xml
