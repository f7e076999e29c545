// An XSL transformation compiled from a document and run over other documents.
// Transformations run shut in: no script blocks (a stylesheet carrying one is
// refused), no document() reads of other files, no files written, nothing
// fetched from the network; a stylesheet that needs any of these fails with a
// message saying what it asked for.
#pragma once

#include "platform/xml/Document.h"

struct _xsltStylesheet;

namespace xml {

class Stylesheet
{
public:
    Stylesheet();
    ~Stylesheet();
    Stylesheet(Stylesheet&& other) noexcept;
    Stylesheet& operator=(Stylesheet&& other) noexcept;

    // Throws xml::Error for a stylesheet that does not compile or is refused.
    static Stylesheet compile(const Document& document);

    bool isNull() const { return style_ == nullptr; }

    // The result serialised as the stylesheet's output settings say. Throws
    // xml::Error when the transformation fails or asks for an outside resource.
    QByteArray apply(const Document& source) const;

private:
    _xsltStylesheet* style_ = nullptr;
};

} // namespace xml
