// The libraries' set-up and error handling for the XML layer. The entity loader
// and the XSLT security checks refuse every outside resource for the whole
// process: documents come from files and streams the program reads itself, so
// nothing legitimate ever needs the loader, and a refusal is recorded for the
// message of the operation that asked.
#include "platform/xml/XmlInternal.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <QUrl>

#include <cstdarg>
#include <cstdio>

namespace xml {

namespace {

thread_local detail::Refusals* activeRefusals = nullptr;
int loadRequests = 0;

void refuse(const QString& resource)
{
    if (activeRefusals && !activeRefusals->resources.contains(resource))
        activeRefusals->resources.append(resource);
}

xmlParserInputPtr refusingLoader(const char* url, const char* id, xmlParserCtxtPtr)
{
    ++loadRequests;
    refuse(QString::fromUtf8(url ? url : (id ? id : "")));
    return nullptr;
}

bool isStylesheetItself(xsltTransformContextPtr ctxt, const QString& value)
{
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
    return 0;
}

void structuredHandler(void* ctx, xmlErrorPtr error)
{
    static_cast<detail::ErrorCollector*>(ctx)->structured(error);
}

} // namespace

int externalLoadRequests()
{
    return loadRequests;
}

namespace detail {

void ensureInit()
{
    static const bool done = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refusingLoader);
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
    if (prevRefusals_) {
        for (const QString& r : refusals_.resources)
            if (!prevRefusals_->resources.contains(r)) prevRefusals_->resources.append(r);
    }
}

void ErrorCollector::structured(const xmlError* error)
{
    if (!error || error->level < XML_ERR_ERROR || first_.failed()) return;
    first_.code = error->code ? error->code : -1;
    first_.url = QString::fromUtf8(error->file ? error->file : "");
    first_.reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
    first_.line = error->line;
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
    error.filePos = int(start) + std::max(0, error.linePos - 1);
}

QString refusalMessage(const Refusals& refusals, const QString& what)
{
    if (refusals.resources.isEmpty()) return QString();
    return QStringLiteral("%1 odwołuje się do zasobu zewnętrznego (%2). Program nie sięga po zasoby "
                          "spoza dokumentów XML.")
        .arg(what, refusals.resources.join(QStringLiteral(", ")));
}

} // namespace detail

} // namespace xml
