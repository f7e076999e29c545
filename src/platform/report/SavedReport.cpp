// The saved-report file: a signature, a format version, then the page store field
// by field through QDataStream (images as PNG). A reader refuses what it does not
// know instead of guessing: another signature, a later version, or data that ends
// early or holds impossible counts.
#include "platform/report/SavedReport.h"

#include "platform/report/PageFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace report {

namespace {

constexpr char kSignature[] = "ZOQRP";
constexpr quint32 kVersion = 1;
// These bounds apply to counts read from a file: a damaged count above them is refused before a
// loop starts on it.
constexpr quint32 kMaxPages = 1000000;
constexpr quint32 kMaxItems = 10000000;

// The message travels as UTF-8 in what(); because the function never returns, callers need no
// return after a refusal.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The stream holds no field names, so readFont must read the same fields in the same order and
// types; a change to one alone misreads what follows.
void writeFont(QDataStream& out, const FontSpec& f)
{
    out << f.family << f.pointSize << f.bold << f.italic << f.underline << f.strikeOut;
}

void readFont(QDataStream& in, FontSpec& f)
{
    in >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline >> f.strikeOut;
}

// A null image becomes an empty array, which readItem takes as no image.
QByteArray pngOf(const QImage& image)
{
    if (image.isNull()) return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeItem(QDataStream& out, const PageItem& item)
{
    out << quint8(item.kind) << item.name << item.rect << item.text;
    writeFont(out, item.font);
    out << quint8(item.align) << item.wordWrap << item.angle << item.color << item.penWidth << item.penColor
        << item.frame << item.fill << pngOf(item.image);
}

bool readItem(QDataStream& in, PageItem& item)
{
    quint8 kind = 0, align = 0;
    in >> kind >> item.name >> item.rect >> item.text;
    readFont(in, item.font);
    QByteArray png;
    in >> align >> item.wordWrap >> item.angle >> item.color >> item.penWidth >> item.penColor >>
        item.frame >> item.fill >> png;
    // The numbers are checked before the casts, so no value above Image or Center becomes an enum.
    if (kind > quint8(PageItem::Kind::Image) || align > quint8(HAlign::Center)) return false;
    item.kind = PageItem::Kind(kind);
    item.align = HAlign(align);
    if (!png.isEmpty() && !item.image.loadFromData(png, "PNG")) return false;
    // One check covers the reads above, as the stream keeps its first error.
    return in.status() == QDataStream::Ok;
}

} // namespace

void saveReport(const PageStore& store, const QString& path)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure before
    // that leaves an earlier file at path as it was.
    QSaveFile file(path);
    const QString message = QStringLiteral("Nie można zapisać pliku \"%1\".").arg(path);
    if (!file.open(QIODevice::WriteOnly)) fail(message);
    QDataStream out(&file);
    // Writer and reader fix the same stream version, so the encoding of Qt types does not shift
    // with the Qt library in use.
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(kSignature, int(sizeof kSignature - 1));
    out << kVersion << store.title << quint8(store.orientation) << quint32(store.pages.size());
    for (const Page& page : store.pages) {
        const PageItems items(page);
        out << page.paperSize() << quint32(items->size());
        for (const PageItem& item : items)
            writeItem(out, item);
    }
    // A failed stream skips commit(), so incomplete data does not replace the file.
    if (out.status() != QDataStream::Ok || !file.commit()) fail(message);
}

PageStore loadReport(const QString& path)
{
    QFile file(path);
    if (!file.exists()) fail(QStringLiteral("Plik \"%1\" nie istnieje.").arg(path));
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Nie można odczytać pliku \"%1\".").arg(path));
    const QString garbled =
        QStringLiteral("Plik \"%1\" nie jest zapisanym wydrukiem lub jest uszkodzony.").arg(path);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    char signature[sizeof kSignature - 1];
    // The signature is 5 raw bytes with no terminator, hence the explicit lengths; a file of 3
    // bytes already fails the length test.
    if (in.readRawData(signature, int(sizeof signature)) != int(sizeof signature) ||
        QByteArray(signature, sizeof signature) != QByteArray(kSignature))
        fail(garbled);
    quint32 version = 0;
    in >> version;
    // A failed read and version 0 count as damage; version 2, being above kVersion, gets its own
    // message below.
    if (in.status() != QDataStream::Ok || version == 0) fail(garbled);
    if (version > kVersion)
        fail(QStringLiteral("Plik \"%1\" został zapisany przez nowszą wersję programu.").arg(path));

    PageStore store;
    quint8 orientation = 0;
    quint32 pages = 0;
    in >> store.title >> orientation >> pages;
    if (in.status() != QDataStream::Ok || orientation > quint8(Orientation::Landscape) || pages > kMaxPages)
        fail(garbled);
    store.orientation = Orientation(orientation);
    // A long saved printout is held as a generated one: in a page file.
    PageSpill spill;
    for (quint32 p = 0; p < pages; ++p) {
        QSizeF paper;
        quint32 items = 0;
        in >> paper >> items;
        // The size test is negated so that a NaN width or height is refused too, which a test for
        // zero or less would let through.
        if (in.status() != QDataStream::Ok || items > kMaxItems || !(paper.width() > 0 && paper.height() > 0))
            fail(garbled);
        Page page(paper);
        for (quint32 i = 0; i < items; ++i) {
            PageItem item;
            if (!readItem(in, item)) fail(garbled);
            page.items().push_back(std::move(item));
        }
        store.pages.push_back(std::move(page));
        spill.pageDone(store.pages);
    }
    // Bytes left over after the last page also make the file invalid.
    if (in.status() != QDataStream::Ok || !in.atEnd()) fail(garbled);
    return store;
}

} // namespace report
