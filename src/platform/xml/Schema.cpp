// Schema compilation and validation over libxml2's XSD support, with its
// error reports caught for the caller instead of printed.
#include "platform/xml/Schema.h"

#include "platform/xml/XmlInternal.h"

#include <libxml/xmlschemas.h>

#include <utility>

namespace xml {

namespace {

// Compiles an XSD from a private copy of a document and checks other documents against the result.
// fromDocument does the compiling, also for load, and validate needs the compiled schema it leaves
// behind. Both hand libxml2 this callback, whose ctx has to be the ErrorCollector of the running
// call.
void collectStructured(void* ctx, xmlErrorPtr error)
{
    static_cast<detail::ErrorCollector*>(ctx)->structured(error);
}

} // namespace

Schema::Schema() = default;

// The body runs before the members are destroyed, so the compiled schema goes while the document
// it points into still exists.
Schema::~Schema()
{
    if (schema_) xmlSchemaFree(schema_);
}

Schema::Schema(Schema&& other) noexcept
    : source_(std::move(other.source_)), schema_(std::exchange(other.schema_, nullptr)),
      url_(std::move(other.url_))
{
}

Schema& Schema::operator=(Schema&& other) noexcept
{
    if (this != &other) {
        // Freed before source_ is assigned, because that assignment destroys the document the old
        // schema points into.
        if (schema_) xmlSchemaFree(schema_);
        schema_ = std::exchange(other.schema_, nullptr);
        source_ = std::move(other.source_);
        url_ = std::move(other.url_);
    }
    return *this;
}

Schema Schema::load(const QString& path)
{
    return fromDocument(Document::load(path));
}

Schema Schema::fromDocument(const Document& document)
{
    Schema s;
    // A clone keeps the schema independent of the caller's document; held by pointer, it stays at
    // the same address when the Schema is moved.
    s.source_ = std::make_unique<Document>(document.clone());
    s.url_ = document.url();
    detail::ErrorCollector errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(s.source_->handle());
    if (!parser) throw Error(QStringLiteral("Nie można przygotować schematu %1").arg(s.url_));
    xmlSchemaSetParserStructuredErrors(parser, collectStructured, &errors);
    s.schema_ = xmlSchemaParse(parser);
    // Freed before the result is looked at, so success and failure both release it.
    xmlSchemaFreeParserCtxt(parser);
    if (!s.schema_) {
        ParseError e = errors.first();
        QString message = detail::refusalMessage(errors.refusals(), QStringLiteral("Schemat XML"));
        // A refused resource takes precedence over the compile error it led to, and replaces the
        // reason in the attached ParseError too.
        if (message.isEmpty())
            message = QStringLiteral("Niepoprawny schemat XML %1: %2")
                          .arg(s.url_, e.failed() ? e.reason : QStringLiteral("błąd kompilacji"));
        else
            e.reason = message;
        throw Error(message, e);
    }
    return s;
}

bool Schema::validate(const Document& document, ParseError* error) const
{
    if (!schema_) throw Error(QStringLiteral("Schemat XML nie został wczytany"));
    detail::ErrorCollector errors;
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema_);
    if (!valid) throw Error(QStringLiteral("Nie można przygotować sprawdzania wg schematu %1").arg(url_));
    xmlSchemaSetValidStructuredErrors(valid, collectStructured, &errors);
    const int result = xmlSchemaValidateDoc(valid, document.handle());
    xmlSchemaFreeValidCtxt(valid);
    // Negative means the check could not run, 0 valid, and a positive result is an error code,
    // used below when the collector caught none.
    if (result < 0)
        throw Error(QStringLiteral("Nie można sprawdzić dokumentu wg schematu %1: %2")
                        .arg(url_, errors.first().reason));
    if (result == 0) return true;
    if (error) {
        *error = errors.first();
        if (!error->failed()) error->reason = QStringLiteral("dokument nie jest zgodny ze schematem");
        if (!error->code) error->code = result;
        if (error->url.isEmpty()) error->url = document.url();
    }
    return false;
}

} // namespace xml
