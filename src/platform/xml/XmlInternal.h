// Shared by the sources of the XML layer only: the one-time set-up of the
// libraries (every outside resource refused), the collector that catches the
// libraries' error reports for the duration of one operation instead of
// letting them reach stderr, and string conversions.
#pragma once

#include "platform/xml/Document.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>
#include <libxslt/xsltutils.h>

#include <QString>
#include <QStringList>

class QIODevice;
struct _xmlParserCtxt;
struct _xmlCharEncodingHandler;

namespace xml::detail {

// Sets the libraries up once: refusing entity loader, refusing XSLT security
// checks. Called by every entry point of the layer.
void ensureInit();

inline QString fromXml(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

inline const xmlChar* toXml(const QByteArray& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.constData());
}

// printf-style error reports of the libraries, into the ErrorCollector ctx.
void genericHandler(void* ctx, const char* format, ...);

// What was refused while an operation ran (entities, DTDs, files and network
// addresses asked for by a document, a schema or a transformation).
struct Refusals
{
    QStringList resources;
};
// The collector of the running operation, nullptr outside one.
Refusals* currentRefusals();

// Catches the error reports of libxml2 and libxslt while it lives; keeps the
// first error. Nested collectors restore the outer one.
class ErrorCollector
{
public:
    ErrorCollector();
    ~ErrorCollector();
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    const ParseError& first() const { return first_; }
    bool hasError() const { return first_.failed(); }
    // The text messages of libxslt, joined.
    QString genericText() const { return generic_.trimmed(); }
    Refusals& refusals() { return refusals_; }

    // For the handlers installed in the libraries.
    void structured(const xmlError* error);
    void generic(const QString& text) { generic_ += text; }

private:
    ParseError first_;
    QString generic_;
    Refusals refusals_;
    xmlStructuredErrorFunc prevStructured_ = nullptr;
    void* prevStructuredCtx_ = nullptr;
    xmlGenericErrorFunc prevGeneric_ = nullptr;
    void* prevGenericCtx_ = nullptr;
    xmlGenericErrorFunc prevXslt_ = nullptr;
    void* prevXsltCtx_ = nullptr;
    Refusals* prevRefusals_ = nullptr;
};

// The source line `line` (1-based) of the bytes, and the byte offset of the
// position (line, column) in them; for the error blocks of parse failures.
void locate(const QByteArray& bytes, ParseError& error);

// The message for what the collector refused, empty when nothing was.
QString refusalMessage(const Refusals& refusals, const QString& what);

// What stopped the running parse: an external DTD or an entity declaration,
// with its place. Active for the parses of one thread while a GuardScope lives.
struct ParseGuard
{
    QString refusal;
    int line = 0;
    int column = 0;
};

class GuardScope
{
public:
    explicit GuardScope(ParseGuard& guard);
    ~GuardScope();
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    ParseGuard* outer_;
};

// Hooks the parser's SAX handler so that an external DTD or any entity
// declaration stops it before anything is read or expanded.
void guardParser(_xmlParserCtxt* ctxt);

// The error of a parse that failed (refused by the guard, or malformed), as
// the layer reports it; bytes (may be empty) give the source line.
Error parseFailure(const ParseGuard& guard, const ErrorCollector& errors, const QString& url,
                   const QByteArray& bytes);

// Whether the text opens with "<?xml" (after a byte-order mark, in UTF-8 or UTF-16).
bool startsWithDeclaration(const QByteArray& bytes);

// The name as UTF-8; a name that is no valid XML name throws Error.
QByteArray checkedName(const QString& name);

// Whether names come out of an encoding as they are: a name the encoding
// lacks a character of would be written with a character reference, which no
// parser reads back as a name.
class NameFit
{
public:
    explicit NameFit(const QByteArray& encoding);
    ~NameFit();
    NameFit(const NameFit&) = delete;
    NameFit& operator=(const NameFit&) = delete;
    bool fits(const QByteArray& utf8) const;
    // The error of a save refused for the name.
    static Error refusal(const QString& name, const QByteArray& encoding);

private:
    _xmlCharEncodingHandler* handler_ = nullptr;
};

// A device as libxml2's output: the writers' callbacks note a failed write.
struct Sink
{
    QIODevice* out = nullptr;
    bool failed = false;
};
int writeToDevice(void* context, const char* buffer, int len);
int closeDevice(void* context);

} // namespace xml::detail
