// An XML schema (XSD) compiled once and used to check documents against it.
// The schema file is read like any other document, so it may fetch nothing
// from outside: a schema that includes or imports other files is refused with
// a message naming them.
#pragma once

#include "platform/xml/Document.h"

#include <memory>

struct _xmlSchema;

namespace xml {

class Schema
{
public:
    Schema();
    ~Schema();
    Schema(Schema&& other) noexcept;
    Schema& operator=(Schema&& other) noexcept;

    // Throws xml::Error (missing file, malformed or refused schema).
    static Schema load(const QString& path);
    static Schema fromDocument(const Document& document);

    bool isNull() const { return schema_ == nullptr; }
    QString url() const { return url_; }

    // True when the document is valid; otherwise the first error goes to *error.
    // Throws xml::Error when the check itself cannot run.
    bool validate(const Document& document, ParseError* error = nullptr) const;

private:
    std::unique_ptr<Document> source_; // the compiled schema points into it
    _xmlSchema* schema_ = nullptr;
    QString url_;
};

} // namespace xml
