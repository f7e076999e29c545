// The streaming writer over libxml2's text writer: one output buffer on the
// device, names and texts handed over as UTF-8, the encoder of the chosen
// encoding turning them into bytes.
#include "platform/xml/StreamWriter.h"

#include "platform/xml/XmlInternal.h"

#include <libxml/encoding.h>
#include <libxml/xmlwriter.h>

#include <QIODevice>

namespace xml {

namespace {

using detail::closeDevice;
using detail::Sink;
using detail::writeToDevice;

// Streams XML to a device through a libxml2 text writer, with Impl holding the writer, its sink
// and the options. Names and values become UTF-8, values pass through xmlSafe first, and libxml2
// escapes and encodes them. The write calls hand their return code to Impl::check, which turns a
// libxml2 error or a failed device write into a thrown Error. Output is buffered, so endDocument
// or flush has to run before the device can be taken to hold everything. This helper decides which
// single characters xmlSafe keeps.
bool allowed(char32_t c)
{
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

struct StreamWriter::Impl
{
    Sink sink;
    xmlTextWriterPtr writer = nullptr;
    QIODevice* out = nullptr;
    Options options;

    // The sink is tested even when rc reports success, and its failure is preferred because the
    // device can say why. Nothing here resets the flag, so after one failed write each later
    // checked call throws as well. With buffering, the call that throws may come after the one
    // whose bytes were lost.
    void check(int rc, const char* what)
    {
        if (rc >= 0 && !sink.failed) return;
        if (sink.failed)
            throw Error(QStringLiteral("Nie można zapisać do strumienia: %1").arg(out->errorString()));
        throw Error(QStringLiteral("Błąd zapisu XML (%1)").arg(QString::fromLatin1(what)));
    }
};

StreamWriter::StreamWriter(QIODevice& out) : StreamWriter(out, Options{}) {}

StreamWriter::StreamWriter(QIODevice& out, const Options& options) : d_(std::make_unique<Impl>())
{
    detail::ensureInit();
    d_->out = &out;
    d_->sink.out = &out;
    d_->options = options;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(options.encoding.constData());
    if (!handler)
        throw Error(
            QStringLiteral("Nieznane kodowanie znaków %1").arg(QString::fromLatin1(options.encoding)));
    // The buffer keeps the sink's address, which holds because Impl lives on the heap for as long
    // as the writer. From here the buffer owns the encoding handler.
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(writeToDevice, closeDevice, &d_->sink, handler);
    if (!buffer) {
        // No buffer took the handler over, so it is released here.
        xmlCharEncCloseFunc(handler);
        throw Error(QStringLiteral("Brak pamięci na zapis dokumentu XML"));
    }
    d_->writer = xmlNewTextWriter(buffer); // owns the buffer from here
    if (!d_->writer) {
        // A constructor that throws gets no destructor call, so the buffer has to be closed by
        // hand.
        xmlOutputBufferClose(buffer);
        throw Error(QStringLiteral("Brak pamięci na zapis dokumentu XML"));
    }
    if (options.indent) {
        xmlTextWriterSetIndent(d_->writer, 1);
        xmlTextWriterSetIndentString(d_->writer, BAD_CAST "  ");
    }
}

StreamWriter::~StreamWriter()
{
    // Freeing the writer also flushes and closes its buffer, which still uses the sink, so it has
    // to happen before d_ is destroyed. A write that fails here is not reported.
    if (d_->writer) xmlFreeTextWriter(d_->writer);
}

void StreamWriter::startDocument()
{
    d_->check(xmlTextWriterStartDocument(d_->writer, "1.0", d_->options.encoding.constData(), nullptr),
              "startDocument");
}

void StreamWriter::endDocument()
{
    d_->check(xmlTextWriterEndDocument(d_->writer), "endDocument");
    d_->check(xmlTextWriterFlush(d_->writer), "flush");
}

void StreamWriter::startElement(const QString& name)
{
    // The temporary UTF-8 array lives until the end of the full expression, so the pointer from
    // toXml is valid throughout the call.
    d_->check(xmlTextWriterStartElement(d_->writer, detail::toXml(name.toUtf8())), "startElement");
}

void StreamWriter::startElement(const char* name)
{
    d_->check(xmlTextWriterStartElement(d_->writer, BAD_CAST name), "startElement");
}

void StreamWriter::endElement()
{
    // Full end tags: an element written empty still reads <a></a>, as the
    // ministry's samples show them.
    d_->check(xmlTextWriterFullEndElement(d_->writer), "endElement");
}

void StreamWriter::attribute(const QString& name, const QString& value)
{
    d_->check(xmlTextWriterWriteAttribute(d_->writer, detail::toXml(name.toUtf8()),
                                          detail::toXml(xmlSafe(value).toUtf8())),
              "attribute");
}

void StreamWriter::attribute(const char* name, const QString& value)
{
    d_->check(xmlTextWriterWriteAttribute(d_->writer, BAD_CAST name, detail::toXml(xmlSafe(value).toUtf8())),
              "attribute");
}

// Written as an ordinary attribute: prefix "tns" gives xmlns:tns, an empty one plain xmlns. Like
// any attribute it has to come before the element's first text or child, otherwise libxml2 returns
// an error and check throws.
void StreamWriter::namespaceDeclaration(const QString& prefix, const QString& uri)
{
    attribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix, uri);
}

void StreamWriter::text(const QString& value)
{
    d_->check(xmlTextWriterWriteString(d_->writer, detail::toXml(xmlSafe(value).toUtf8())), "text");
}

void StreamWriter::element(const QString& name, const QString& value)
{
    startElement(name);
    text(value);
    endElement();
}

void StreamWriter::element(const char* name, const QString& value)
{
    d_->check(xmlTextWriterWriteElement(d_->writer, BAD_CAST name, detail::toXml(xmlSafe(value).toUtf8())),
              "element");
}

// Unlike text, nothing is escaped or dropped. The bytes have to be UTF-8 whatever the output
// encoding, since they still pass through the encoder.
void StreamWriter::raw(const QByteArray& bytes)
{
    d_->check(xmlTextWriterWriteRawLen(d_->writer, detail::toXml(bytes), int(bytes.size())), "raw");
}

void StreamWriter::flush()
{
    d_->check(xmlTextWriterFlush(d_->writer), "flush");
}

// Works in two passes over the UTF-16 units: the first looks for a unit to drop, the second builds
// the filtered copy. For "A", U+0001, "B" the first stops at i = 1 and the second returns "AB".
QString StreamWriter::xmlSafe(const QString& value)
{
    const auto* u = value.utf16();
    const qsizetype n = value.size();
    qsizetype i = 0;
    // Most texts need nothing: find the first character to drop before copying.
    for (; i < n; ++i) {
        const char16_t c = u[i];
        if (c >= 0x20 && c < 0xD800) continue;
        // Pairs are recognised before allowed is asked, as it refuses each half: U+1F600 is D83D
        // DE00 and both are kept. A high surrogate at the very end fails i + 1 < n and counts as
        // lone.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            ++i;
            continue;
        }
        if (!allowed(c)) break;
    }
    // Reached with i == n only when nothing has to go; the returned QString then shares the
    // caller's data.
    if (i == n) return value;
    QString out;
    out.reserve(n);
    // Starts again from 0, since the first pass copied nothing.
    for (qsizetype j = 0; j < n; ++j) {
        const char16_t c = u[j];
        if (QChar::isHighSurrogate(c) && j + 1 < n && QChar::isLowSurrogate(u[j + 1])) {
            out.append(QChar(c));
            out.append(QChar(u[++j]));
            continue;
        }
        if (allowed(c)) out.append(QChar(c));
    }
    return out;
}

} // namespace xml
