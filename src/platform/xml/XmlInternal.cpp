// The libraries' set-up and error handling for the XML layer. The entity loader
// and the XSLT security checks refuse every outside resource for the whole
// process: documents come from files and streams the program reads itself, so
// nothing legitimate ever needs the loader, and a refusal is recorded for the
// message of the operation that asked.
#include "platform/xml/XmlInternal.h"

#include <QIODevice>

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <QUrl>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace xml {

namespace {

// Points into the innermost ErrorCollector alive on this thread: its constructor sets it and its
// destructor puts the outer one back. While it is null, refuse() drops the name, but the access is
// refused all the same.
thread_local detail::Refusals* activeRefusals = nullptr;
// Counts calls of the entity loader only; what the XSLT checks refuse is not in it.
int loadRequests = 0;

// A resource asked for repeatedly is kept once, so the message built from the list names it once,
// in the order of first requests.
void refuse(const QString& resource)
{
    if (activeRefusals && !activeRefusals->resources.contains(resource))
        activeRefusals->resources.append(resource);
}

xmlParserInputPtr refusingLoader(const char* url, const char* id, xmlParserCtxtPtr)
{
    ++loadRequests;
    // The system address is preferred; the public identifier stands in when there is no address.
    refuse(QString::fromUtf8(url ? url : (id ? id : "")));
    return nullptr;
}

bool isStylesheetItself(xsltTransformContextPtr ctxt, const QString& value)
{
    // A stylesheet without an address of its own matches nothing, so whatever it asks for is
    // recorded.
    if (!ctxt || !ctxt->style || !ctxt->style->doc || !ctxt->style->doc->URL) return false;
    const QString own = detail::fromXml(ctxt->style->doc->URL);
    return value == own || value == QUrl(own).toLocalFile();
}

// document('') reads the stylesheet itself, which libxslt then takes from
// memory; everything else is refused and recorded.
int refusingCheck(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char* value)
{
    const QString resource = QString::fromUtf8(value ? value : "");
    if (!isStylesheetItself(ctxt, resource)) refuse(resource);
    // Zero forbids the access, for the stylesheet's own address too. That case differs only in
    // leaving no record, which matters because Stylesheet::apply() turns any record into an error.
    return 0;
}

void structuredHandler(void* ctx, xmlErrorPtr error)
{
    static_cast<detail::ErrorCollector*>(ctx)->structured(error);
}

// ---- the parser's guard ----------------------------------------------------------

thread_local detail::ParseGuard* activeGuard = nullptr;

// Ends the parse from inside a SAX callback, where ctx is the parser context. The first refusal
// wins, so the text and the place belong to the same declaration; parseFailure() reads them
// afterwards. With no GuardScope alive the parse still stops, but no reason is kept.
void stopWith(void* ctx, const QString& message)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (activeGuard && activeGuard->refusal.isEmpty()) {
        activeGuard->refusal = message;
        if (ctxt->input) {
            activeGuard->line = ctxt->input->line;
            activeGuard->column = ctxt->input->col;
        }
    }
    xmlStopParser(ctxt);
}

// A DOCTYPE with only an internal subset goes on to libxml2's usual handler, so the document still
// gets its DTD node. One with a public or system identifier stops here, before the external subset
// is asked for.
void guardedInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId)
{
    if (externalId || systemId) {
        stopWith(ctx, QStringLiteral("Dokument XML wskazuje zewnętrzną definicję typu dokumentu (DTD) %1. "
                                     "Program nie wczytuje zasobów zewnętrznych.")
                          .arg(detail::fromXml(systemId ? systemId : externalId)));
        return;
    }
    xmlSAX2InternalSubset(ctx, name, externalId, systemId);
}

// Both branches stop the parse; only the wording differs. <!ENTITY a "b"> has neither identifier
// and takes the second message, <!ENTITY a SYSTEM "f.txt"> the first. Refusing internal entities
// too keeps nested ones from growing in memory.
void refuseEntity(void* ctx, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId)
{
    if (publicId || systemId) {
        stopWith(ctx, QStringLiteral("Dokument XML deklaruje encję zewnętrzną %1 (%2). Program nie wczytuje "
                                     "encji zewnętrznych.")
                          .arg(detail::fromXml(name), detail::fromXml(systemId ? systemId : publicId)));
    } else {
        stopWith(ctx, QStringLiteral("Dokument XML deklaruje własną encję %1. Program nie rozwija encji "
                                     "deklarowanych w dokumencie.")
                          .arg(detail::fromXml(name)));
    }
}

// The entity type is ignored, so parameter entities are refused like general ones.
void refusedEntityDecl(void* ctx, const xmlChar* name, int, const xmlChar* publicId, const xmlChar* systemId,
                       xmlChar*)
{
    refuseEntity(ctx, name, publicId, systemId);
}

void refusedUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar* publicId,
                               const xmlChar* systemId, const xmlChar*)
{
    refuseEntity(ctx, name, publicId, systemId);
}

} // namespace

int externalLoadRequests()
{
    return loadRequests;
}

namespace detail {

void ensureInit()
{
    // The initialisation of a local static runs once even when several threads arrive together;
    // the others wait until it is finished.
    static const bool done = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refusingLoader);
        // Not freed here: libxslt keeps this pointer as its default, and Stylesheet::apply() hands
        // the same preferences to each transformation.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        for (xsltSecurityOption option :
             {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
              XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(prefs, option, refusingCheck);
        xsltSetDefaultSecurityPrefs(prefs);
        return true;
    }();
    (void)done;
}

// The libraries may report one message in several calls; the pieces are appended as they come,
// with no separator. A piece longer than 1023 bytes is cut to fit the buffer.
void genericHandler(void* ctx, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<ErrorCollector*>(ctx)->generic(QString::fromUtf8(buffer));
}

Refusals* currentRefusals()
{
    return activeRefusals;
}

// The libraries hold one handler of each kind, so the current ones are read before this collector
// installs itself. Collectors must therefore end in the reverse order of their creation, as local
// objects do.
ErrorCollector::ErrorCollector()
{
    ensureInit();
    prevStructured_ = xmlStructuredError;
    prevStructuredCtx_ = xmlStructuredErrorContext;
    prevGeneric_ = xmlGenericError;
    prevGenericCtx_ = xmlGenericErrorContext;
    prevXslt_ = xsltGenericError;
    prevXsltCtx_ = xsltGenericErrorContext;
    prevRefusals_ = activeRefusals;
    xmlSetStructuredErrorFunc(this, structuredHandler);
    xmlSetGenericErrorFunc(this, genericHandler);
    xsltSetGenericErrorFunc(this, genericHandler);
    activeRefusals = &refusals_;
}

ErrorCollector::~ErrorCollector()
{
    xmlSetStructuredErrorFunc(prevStructuredCtx_, prevStructured_);
    xmlSetGenericErrorFunc(prevGenericCtx_, prevGeneric_);
    xsltSetGenericErrorFunc(prevXsltCtx_, prevXslt_);
    activeRefusals = prevRefusals_;
    // What an inner operation was refused also counts for the outer one, without repeats. Its
    // errors and texts are not passed on.
    if (prevRefusals_) {
        for (const QString& r : refusals_.resources)
            if (!prevRefusals_->resources.contains(r)) prevRefusals_->resources.append(r);
    }
}

void ErrorCollector::structured(const xmlError* error)
{
    // Warnings are passed over, and later errors are usually consequences of the first.
    if (!error || error->level < XML_ERR_ERROR || first_.failed()) return;
    // An error reported with code 0 gets -1, so it is not mistaken for no error.
    first_.code = error->code ? error->code : -1;
    first_.url = QString::fromUtf8(error->file ? error->file : "");
    first_.reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
    first_.line = error->line;
    // For parser errors libxml2 keeps the column in int2.
    first_.linePos = error->int2;
}

void locate(const QByteArray& bytes, ParseError& error)
{
    if (error.line <= 0) return;
    qsizetype start = 0;
    for (int line = 1; line < error.line && start >= 0; ++line) {
        start = bytes.indexOf('\n', start);
        if (start >= 0) ++start;
    }
    if (start < 0) return;
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray text = bytes.mid(start, end - start);
    if (text.endsWith('\r')) text.chop(1);
    error.srcText = QString::fromUtf8(text).left(200);
    // Column 0, meaning unknown, gives the start of the line instead of the byte before it.
    error.filePos = int(start) + std::max(0, error.linePos - 1);
}

QString refusalMessage(const Refusals& refusals, const QString& what)
{
    // Callers take the empty result as "nothing was refused" and go on to other errors.
    if (refusals.resources.isEmpty()) return QString();
    return QStringLiteral("%1 odwołuje się do zasobu zewnętrznego (%2). Program nie sięga po zasoby "
                          "spoza dokumentów XML.")
        .arg(what, refusals.resources.join(QStringLiteral(", ")));
}

// The outer guard is kept and put back at the end, so a nested parse writes its refusal into its
// own guard.
GuardScope::GuardScope(ParseGuard& guard) : outer_(std::exchange(activeGuard, &guard)) {}

GuardScope::~GuardScope()
{
    activeGuard = outer_;
}

// Call this after the context is created and before parsing starts. The handlers left alone keep
// building the tree as usual.
void guardParser(xmlParserCtxtPtr ctxt)
{
    ctxt->sax->internalSubset = guardedInternalSubset;
    ctxt->sax->entityDecl = refusedEntityDecl;
    ctxt->sax->unparsedEntityDecl = refusedUnparsedEntityDecl;
}

Error parseFailure(const ParseGuard& guard, const ErrorCollector& errors, const QString& url,
                   const QByteArray& bytes)
{
    ParseError e;
    QString message;
    // The guard comes first: it knows why the parse was stopped, while the collector may hold
    // nothing or only the library's account of the stop.
    if (!guard.refusal.isEmpty()) {
        e.code = XML_ERR_USER_STOP;
        e.reason = guard.refusal;
        e.line = guard.line;
        e.linePos = guard.column;
        message = guard.refusal;
    } else {
        e = errors.first();
        // A parse can fail with no error caught; the report still needs a reason and a code.
        if (!e.failed()) e.reason = QStringLiteral("dokument nie jest poprawnym XML");
        if (!e.code) e.code = -1;
        message = QStringLiteral("Błąd w dokumencie XML %1: %2 (linia %3, pozycja %4)")
                      .arg(url, e.reason)
                      .arg(e.line)
                      .arg(e.linePos);
    }
    e.url = url;
    // Needs the line and column set above, whichever branch set them.
    locate(bytes, e);
    return Error(message, e);
}

bool startsWithDeclaration(const QByteArray& bytes)
{
    QByteArray head = bytes.left(12);
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) head.remove(0, 2);
    if (head.size() >= 10 && (head.at(0) == 0 || head.at(1) == 0)) {
        QByteArray narrow;
        for (char c : head)
            if (c != 0) narrow += c;
        head = narrow;
    }
    // The sixth character must be white space: "<?xml version" is a declaration,
    // "<?xml-stylesheet" is not.
    return head.startsWith("<?xml") && head.size() > 5 && QChar(QLatin1Char(head.at(5))).isSpace();
}

QByteArray checkedName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // With 0 as its second argument the check allows no spaces around the name; any result but 0
    // means invalid.
    if (name.isEmpty() || xmlValidateName(toXml(utf8), 0) != 0)
        throw Error(QStringLiteral("Niepoprawna nazwa elementu lub atrybutu XML: \"%1\"").arg(name));
    return utf8;
}

// A null handler makes fits() accept every name.
NameFit::NameFit(const QByteArray& encoding)
{
    // UTF encodings write every name; an unknown encoding is reported by the save itself.
    if (!encoding.toUpper().startsWith("UTF")) handler_ = xmlFindCharEncodingHandler(encoding.constData());
}

NameFit::~NameFit()
{
    if (handler_) xmlCharEncCloseFunc(handler_);
}

// libxml2's own encoder tells, since it is the one that writes the file; the
// '&' it would put in a name cannot be there otherwise.
bool NameFit::fits(const QByteArray& utf8) const
{
    // Every encoding the files use writes ASCII as it is: the common case asks nothing.
    if (!handler_ || std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; }))
        return true;
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    xmlBufferAdd(in, toXml(utf8), int(utf8.size()));
    // The encoder writes a character it lacks as a reference: "Ω" in windows-1250 comes out as
    // "&#937;", and the '&' gives it away. A negative result means the conversion itself failed.
    const int ret = xmlCharEncOutFunc(handler_, out, in);
    const bool whole = ret >= 0 && !QByteArrayView(reinterpret_cast<const char*>(xmlBufferContent(out)),
                                                   xmlBufferLength(out))
                                        .contains('&');
    xmlBufferFree(in);
    xmlBufferFree(out);
    return whole;
}

Error NameFit::refusal(const QString& name, const QByteArray& encoding)
{
    return Error(QStringLiteral("Nazwy elementu lub atrybutu XML \"%1\" nie można zapisać w kodowaniu %2: "
                                "brak w nim niektórych jej znaków.")
                     .arg(name, QString::fromLatin1(encoding)));
}

int writeToDevice(void* context, const char* buffer, int len)
{
    auto* sink = static_cast<Sink*>(context);
    // A short write counts as a failure. The flag stays in the sink, so the caller can tell a
    // device fault from an error of the document.
    if (sink->out->write(buffer, len) != len) {
        sink->failed = true;
        return -1;
    }
    return len;
}

// The device belongs to the caller, who may still have to commit or go on writing; libxml2 only
// needs to hear of success.
int closeDevice(void*)
{
    return 0;
}

} // namespace detail

} // namespace xml
