// XSL transformations over libxslt. The stylesheet and the source are copied,
// so a transformation never changes the caller's documents (libxslt strips
// white space in its input in place). The security checks installed by the
// layer refuse every read and write outside the documents given.
#include "platform/xml/Stylesheet.h"

#include "platform/xml/XmlInternal.h"

#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <utility>

namespace xml {

namespace {

xmlDocPtr copyOf(const Document& document)
{
    xmlDocPtr copy = xmlCopyDoc(document.handle(), 1);
    if (!copy) throw Error(QStringLiteral("Brak pamięci na kopię dokumentu XML"));
    copy->_private = nullptr;
    return copy;
}

// Script blocks stand at the top level of a stylesheet, in a namespace of
// their own; libxslt would ignore them and fail later on the calls into them.
void refuseScripts(const Document& document)
{
    const Node root = document.documentElement();
    if (!root) throw Error(QStringLiteral("Transformata XSL(T) jest pusta"));
    for (Node c = root.firstChild(); c; c = c.nextSibling()) {
        if (c.isElement() && detail::fromXml(c.handle()->name) == QLatin1String("script"))
            throw Error(
                QStringLiteral("Transformata zawiera skrypt (element %1), którego program nie wykonuje.")
                    .arg(c.name()));
    }
}

} // namespace

Stylesheet::Stylesheet() = default;

Stylesheet::~Stylesheet()
{
    if (style_) xsltFreeStylesheet(style_);
}

Stylesheet::Stylesheet(Stylesheet&& other) noexcept : style_(std::exchange(other.style_, nullptr)) {}

Stylesheet& Stylesheet::operator=(Stylesheet&& other) noexcept
{
    if (this != &other) {
        if (style_) xsltFreeStylesheet(style_);
        style_ = std::exchange(other.style_, nullptr);
    }
    return *this;
}

Stylesheet Stylesheet::compile(const Document& document)
{
    detail::ErrorCollector errors;
    refuseScripts(document);
    xmlDocPtr doc = copyOf(document);
    Stylesheet s;
    s.style_ = xsltParseStylesheetDoc(doc);
    if (!s.style_) {
        xmlFreeDoc(doc); // a failed compile leaves the document to its caller
        QString message = detail::refusalMessage(errors.refusals(), QStringLiteral("Transformata XSL(T)"));
        if (message.isEmpty()) {
            const QString text = errors.hasError() ? errors.first().reason : errors.genericText();
            message = QStringLiteral("Niepoprawna transformata XSL(T): %1")
                          .arg(text.isEmpty() ? QStringLiteral("błąd kompilacji") : text);
        }
        throw Error(message, errors.first());
    }
    return s;
}

QByteArray Stylesheet::apply(const Document& source) const
{
    if (!style_) throw Error(QStringLiteral("Transformata XSL(T) nie została określona"));
    detail::ErrorCollector errors;
    xmlDocPtr src = copyOf(source);
    xsltTransformContextPtr ctxt = xsltNewTransformContext(style_, src);
    if (!ctxt) {
        xmlFreeDoc(src);
        throw Error(QStringLiteral("Brak pamięci na transformację XSL(T)"));
    }
    xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), ctxt);
    xsltSetTransformErrorFunc(ctxt, &errors, detail::genericHandler);
    xmlDocPtr result = xsltApplyStylesheetUser(style_, src, nullptr, nullptr, nullptr, ctxt);
    bool failed = !result || ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED;
    QByteArray out;
    if (!failed) {
        xmlChar* text = nullptr;
        int length = 0;
        if (xsltSaveResultToString(&text, &length, result, style_) == 0) {
            if (text) out = QByteArray(reinterpret_cast<const char*>(text), length);
        } else {
            failed = true;
        }
        xmlFree(text);
    }
    if (result) xmlFreeDoc(result);
    xsltFreeTransformContext(ctxt);
    xmlFreeDoc(src);

    const QString refusal = detail::refusalMessage(errors.refusals(), QStringLiteral("Transformata XSL(T)"));
    if (!refusal.isEmpty()) throw Error(refusal);
    if (failed) {
        const QString text = errors.genericText();
        throw Error(text.isEmpty() ? QStringLiteral("Błąd w trakcie transformacji dokumentu.") : text,
                    errors.first());
    }
    return out;
}

} // namespace xml
