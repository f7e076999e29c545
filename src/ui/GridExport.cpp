// The grid lists' export writers. The workbook goes through libxlsxwriter; the
// TIFF file is written here, because Qt's image writer puts one image in a file
// and a printout has many pages.
#include "ui/GridExport.h"

#include "platform/report/Export.h"
#include "platform/report/Page.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

// Turns a grid table, or the pages printed from it, into files. Text, HTML and XML are built whole
// in memory and handed to writeFile; the workbook is written by its library under a temporary name
// and renamed; the TIFF is laid out first and then streamed into a QSaveFile. For the printout
// GridExportModel wraps the table as a model, and WriteTiffPages draws finished pages into images
// for WriteTiff. Write failures end in cannotWrite, which throws.
constexpr int kXlsxMaxText = 32767; // characters of one workbook cell
constexpr double kMmPerInch = 25.4;

[[noreturn]] void cannotWrite(const QString& path, const QString& reason = QString())
{
    throw std::runtime_error(report::cannotWriteText(path, reason).toStdString());
}

// A short write or a failed commit throws; the uncommitted QSaveFile then discards its temporary
// file, and a file already at path stays as it was.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) cannotWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) cannotWrite(path, file.errorString());
}

// Goes by the stored type, not by whether the value could be converted, so a string such as
// "00123" stays text and keeps its zeros. A null number is no number either and falls back to the
// cell's text.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return !value.isNull();
    default:
        return false;
    }
}

// Keeps its own copy of the table, so the model may outlive the one it was made from. The copy
// never changes, so no change signals are needed.
class TableModel : public QAbstractTableModel
{
public:
    explicit TableModel(const TGridExportTable& table) : table_(table) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent has no children; this keeps the model flat for views that ask about
        // subtrees.
        return parent.isValid() ? 0 : int(table_.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(table_.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= table_.rows.size()) return {};
        const TGridExportRow& row = table_.rows[index.row()];
        if (role == Qt::DisplayRole) {
            if (row.group) return index.column() == 0 ? row.texts.value(0) : QString();
            // value() gives an empty string when a row has fewer texts than there are columns.
            return row.texts.value(index.column());
        }
        if (role == Qt::TextAlignmentRole && !row.group)
            return QVariant::fromValue(int(table_.columns.value(index.column()).alignment));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return table_.columns.value(section).caption;
        return {};
    }

private:
    TGridExportTable table_;
};

// ---- TIFF ----------------------------------------------------------------------------------

enum TiffType : quint16 { Short = 3, Long = 4, Rational = 5 };

// Low byte first, as the "II" mark in the file header promises: 42 becomes 2A 00.
void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xFF));
}

// One directory entry of 12 bytes. Data of up to four bytes sits in the value itself; anything
// longer is stored elsewhere and value is its file offset, as with the three 16-bit sample sizes,
// which take 6 bytes.
void putEntry(QByteArray& out, quint16 tag, TiffType type, quint32 count, quint32 value)
{
    put16(out, tag);
    put16(out, type);
    put32(out, count);
    put32(out, value); // a short value sits in the low bytes, as little-endian TIFF wants it
}

// Must equal the number of putEntry calls per page in WriteTiff: the count is written into the
// directory and also fixes its size, on which the offsets of all later pages depend.
constexpr int kTiffEntries = 15;
// Entry count, entries and the offset of the next directory: 2 + 180 + 4 = 186 bytes. Being even,
// like the 22 bytes of extras, it keeps the following offsets even.
constexpr qint64 kTiffIfdSize = 2 + kTiffEntries * 12 + 4;
constexpr qint64 kTiffExtrasSize = 6 + 8 + 8; // bits per sample, X and Y resolution

} // namespace

// ---- text, HTML, XML ---------------------------------------------------------------------------

void ExportGridToText(const TGridExportTable& table, const QString& path)
{
    QString out;
    QStringList captions;
    for (const TGridExportColumn& c : table.columns)
        captions << c.caption;
    out += captions.join(u'\t') + QStringLiteral("\r\n");
    for (const TGridExportRow& row : table.rows)
        out += (row.group ? row.texts.value(0) : row.texts.join(u'\t')) + QStringLiteral("\r\n");
    writeFile(path, out.toUtf8());
}

void ExportGridToHtml(const TGridExportTable& table, const QString& path, const QString& title)
{
    auto cell = [](const QString& text) {
        // Escaping comes first, or the inserted <br> would be escaped too: "a<b", a line break and
        // "c" become "a&lt;b<br>c".
        QString escaped = text.toHtmlEscaped();
        escaped.replace(u'\n', QStringLiteral("<br>"));
        return escaped;
    };
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                  title.toHtmlEscaped() +
                  QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\">\n<tr>");
    for (const TGridExportColumn& c : table.columns)
        out += QStringLiteral("<th>") + cell(c.caption) + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const TGridExportRow& row : table.rows) {
        if (row.group) {
            // arg() is applied to the literal alone, before the group's text is added, so a "%1"
            // in that text is left as it is. A table without columns still gets a span of 1.
            out += QStringLiteral("<tr><td colspan=\"%1\"><b>")
                       .arg(std::max<qsizetype>(table.columns.size(), 1)) +
                   cell(row.texts.value(0)) + QStringLiteral("</b></td></tr>\n");
            continue;
        }
        out += QStringLiteral("<tr>");
        for (int c = 0; c < table.columns.size(); ++c) {
            const Qt::Alignment a = table.columns[c].alignment;
            out += a & Qt::AlignRight     ? QStringLiteral("<td align=\"right\">")
                   : a & Qt::AlignHCenter ? QStringLiteral("<td align=\"center\">")
                                          : QStringLiteral("<td>");
            out += cell(row.texts.value(c)) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    writeFile(path, out.toUtf8());
}

void ExportGridToXml(const TGridExportTable& table, const QString& path)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Tabela"));
    xml.writeStartElement(QStringLiteral("Kolumny"));
    for (const TGridExportColumn& c : table.columns) {
        xml.writeStartElement(QStringLiteral("Kolumna"));
        xml.writeAttribute(QStringLiteral("Pole"), c.fieldName);
        xml.writeCharacters(c.caption);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Wiersze"));
    for (const TGridExportRow& row : table.rows) {
        // Group rows are siblings of the record rows, not their parents; only Poziom tells how
        // deep a group lies.
        if (row.group) {
            xml.writeStartElement(QStringLiteral("Grupa"));
            xml.writeAttribute(QStringLiteral("Poziom"), QString::number(row.level));
            xml.writeCharacters(row.texts.value(0));
            xml.writeEndElement();
            continue;
        }
        xml.writeStartElement(QStringLiteral("Wiersz"));
        for (int c = 0; c < table.columns.size(); ++c) {
            xml.writeStartElement(QStringLiteral("Pole"));
            // The field name goes into an attribute, so it need not be a valid XML element name.
            xml.writeAttribute(QStringLiteral("Nazwa"), table.columns[c].fieldName);
            xml.writeCharacters(row.texts.value(c));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    writeFile(path, bytes);
}

// ---- XLSX --------------------------------------------------------------------------------------

void ExportGridToXlsx(const TGridExportTable& table, const QString& path)
{
    // The library writes the whole file at close; it goes to a name of its own
    // beside the real one and replaces it only when complete.
    const QString temp = path + QStringLiteral(".~tmp");
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book) cannotWrite(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Arkusz1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");

    // Once false it stays false and the remaining cells are skipped, but control still reaches
    // workbook_close, which has to run to free the workbook.
    bool ok = sheet != nullptr;
    auto writeText = [&](lxw_row_t r, lxw_col_t c, const QString& text, lxw_format* format) {
        // An empty text writes no cell at all and does not count as a failure.
        if (text.isEmpty()) return;
        // Cut before writing, because the library refuses a longer string with an error and that
        // would fail the whole export.
        const QByteArray utf8 = text.left(kXlsxMaxText).toUtf8();
        ok = ok && worksheet_write_string(sheet, r, c, utf8.constData(), format) == LXW_NO_ERROR;
    };
    if (ok) {
        for (int c = 0; c < table.columns.size(); ++c)
            writeText(0, lxw_col_t(c), table.columns[c].caption, bold);
        lxw_row_t r = 1;
        for (const TGridExportRow& row : table.rows) {
            if (row.group) {
                writeText(r++, 0, row.texts.value(0), bold);
                continue;
            }
            for (int c = 0; c < table.columns.size(); ++c) {
                // A row with too few values yields an invalid QVariant here, which is not a
                // number, so the text is written instead.
                const QVariant value = row.values.value(c);
                if (isNumber(value))
                    ok = ok &&
                         worksheet_write_number(sheet, r, lxw_col_t(c), value.toDouble(),
                                                table.columns[c].amount ? amount : nullptr) == LXW_NO_ERROR;
                else
                    writeText(r, lxw_col_t(c), row.texts.value(c), nullptr);
            }
            ++r;
        }
    }
    // Closed whatever happened before, and ahead of the test below, since this call both writes
    // the file and releases the library's memory.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    // The order matters: the rename is tried only when every cell and the close succeeded, so an
    // incomplete workbook never gets the real name.
    if (!ok || !closed || std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        cannotWrite(path);
    }
}

// ---- the printout ------------------------------------------------------------------------------

std::unique_ptr<QAbstractItemModel> GridExportModel(const TGridExportTable& table)
{
    return std::make_unique<TableModel>(table);
}

void WriteTiffPages(const report::PageStore& store, const QString& path, int dpi)
{
    QList<QImage> images;
    for (const report::Page& page : store.pages) {
        const QSizeF mm = page.paperSize();
        // Millimetres to pixels, rounded to the nearest: A4 at 200 dpi gives 210 / 25.4 * 200 =
        // 1653.5, so 1654, by 2339.
        QImage image(int(std::lround(mm.width() / kMmPerInch * dpi)),
                     int(std::lround(mm.height() / kMmPerInch * dpi)), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is put in the list; an image
            // should not be copied while it is being painted on.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // The scale is in pixels per millimetre, about 7.87 at 200 dpi.
            page.paint(painter, dpi / kMmPerInch);
        }
        images << image;
    }
    WriteTiff(images, path, dpi);
}

// Works in two passes, because the header and the directories hold offsets of data that comes
// later. The first pass computes each page's places, the second writes pixels, extras and
// directory in exactly that order; a change of size in one pass must be made in the other.
void WriteTiff(const QList<QImage>& pages, const QString& path, int dpi)
{
    // Where each page's pixels, its extra values and its directory lie.
    struct Place
    {
        qint64 data, extras, ifd;
    };
    QList<Place> places;
    // The header takes 8 bytes: the byte-order mark, the number 42 and the offset of the first
    // directory.
    qint64 at = 8;
    for (const QImage& page : pages) {
        Place p;
        p.data = at;
        at += qint64(page.width()) * page.height() * 3;
        // Rounds up to an even offset. One page of 3 by 3 pixels has 27 bytes, ending at 35, so
        // extras start at 36, the directory at 58 and the next page at 244.
        at += at & 1;
        p.extras = at;
        at += kTiffExtrasSize;
        p.ifd = at;
        at += kTiffIfdSize;
        places << p;
    }
    // TIFF offsets have 32 bits. The test comes before the file is opened, and it also keeps the
    // casts to quint32 below from cutting anything off.
    if (at > std::numeric_limits<quint32>::max())
        throw std::runtime_error(
            QStringLiteral("Wydruk jest zbyt duży, aby zapisać go w pliku \"%1\".").arg(path).toStdString());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) cannotWrite(path, file.errorString());
    auto write = [&](const QByteArray& bytes) {
        if (file.write(bytes) != bytes.size()) cannotWrite(path, file.errorString());
    };
    QByteArray head("II");
    put16(head, 42);
    put32(head, pages.isEmpty() ? 0 : quint32(places[0].ifd));
    write(head);

    const quint16 count = quint16(std::min<qsizetype>(pages.size(), 0xFFFF));
    for (int i = 0; i < pages.size(); ++i) {
        const QImage rgb = pages[i].convertToFormat(QImage::Format_RGB888);
        const quint32 w = quint32(rgb.width()), h = quint32(rgb.height());
        QByteArray data;
        data.reserve(qsizetype(w) * h * 3 + 1);
        for (quint32 y = 0; y < h; ++y)
            data.append(reinterpret_cast<const char*>(rgb.constScanLine(int(y))), qsizetype(w) * 3);
        // The same padding that the first pass counted; without it the later offsets would be one
        // byte off.
        if (data.size() & 1) data.append('\0');
        write(data);

        const Place& p = places[i];
        QByteArray extras;
        // Three sample sizes in bytes 0 to 5, then the X resolution at 6 and the Y resolution at
        // 14, each as numerator and denominator. The entries 282 and 283 rely on these positions.
        for (int s = 0; s < 3; ++s)
            put16(extras, 8);
        put32(extras, quint32(dpi));
        put32(extras, 1);
        put32(extras, quint32(dpi));
        put32(extras, 1);
        write(extras);

        QByteArray ifd;
        put16(ifd, kTiffEntries);
        // TIFF requires the entries in ascending order of tag, so a new one has to go in at its
        // place.
        putEntry(ifd, 254, Long, 1, 2); // one page of several
        putEntry(ifd, 256, Long, 1, w);
        putEntry(ifd, 257, Long, 1, h);
        putEntry(ifd, 258, Short, 3, quint32(p.extras));
        putEntry(ifd, 259, Short, 1, 1); // no compression
        putEntry(ifd, 262, Short, 1, 2); // RGB
        putEntry(ifd, 273, Long, 1, quint32(p.data));
        putEntry(ifd, 277, Short, 1, 3);
        // All rows form a single strip, so one offset and one byte count are enough.
        putEntry(ifd, 278, Long, 1, h);
        // The byte count leaves out the padding byte.
        putEntry(ifd, 279, Long, 1, w * h * 3);
        putEntry(ifd, 282, Rational, 1, quint32(p.extras + 6));
        putEntry(ifd, 283, Rational, 1, quint32(p.extras + 14));
        putEntry(ifd, 284, Short, 1, 1);
        putEntry(ifd, 296, Short, 1, 2); // inches
        // Two 16-bit values packed into one: the page index from 0 in the low half, the page count
        // in the high half. The second of three pages gives 0x00030001.
        putEntry(ifd, 297, Short, 2, quint32(i) | (quint32(count) << 16));
        // Links to the next page's directory; 0 ends the chain.
        put32(ifd, i + 1 < pages.size() ? quint32(places[i + 1].ifd) : 0);
        write(ifd);
    }
    if (!file.commit()) cannotWrite(path, file.errorString());
}
