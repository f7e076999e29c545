// The export filters. The text formats read a page as lines of print: the texts
// whose baselines lie within a small tolerance of each other form one line, read
// left to right. CSV writes a line's texts as fields, HTML a table row, RTF a
// paragraph with tabs; plain text places each text near its column on the paper
// (2 mm to a character). PDF paints the pages as the preview shows them.
#include "platform/report/Export.h"

#include "platform/report/TextMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {

QString rtfEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == u'\r') {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else if (u >= 0x80) {
            // A signed 16-bit number, and "?" for readers that do not know \u.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

namespace {

constexpr double kBaselineTolerance = 1.0; // mm: texts of one line of print
constexpr double kTextColumnMm = 2.0;      // mm of paper to one character of plain text

[[noreturn]] void cannotWrite(const QString& path, const QString& reason = QString())
{
    throw std::runtime_error(cannotWriteText(path, reason).toStdString());
}

// A file written part by part (a page at a time) under a temporary name, put into
// place by commit().
class OutFile
{
public:
    explicit OutFile(const QString& path) : path_(path), file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly)) cannotWrite(path_, file_.errorString());
    }
    void write(const QByteArray& bytes)
    {
        if (file_.write(bytes) != bytes.size()) cannotWrite(path_, file_.errorString());
    }
    QIODevice& device() { return file_; }
    void commit()
    {
        if (!file_.commit()) cannotWrite(path_, file_.errorString());
    }

private:
    QString path_;
    QSaveFile file_;
};

struct Placed
{
    const PageItem* item;
    double baseline;
};

// The text items of a page as lines of print, top to bottom, each left to right.
// Empty texts count where a line has other texts (a blank amount keeps its column
// in CSV and tables); a line of nothing but empty texts is no line.
std::vector<std::vector<const PageItem*>> lineItems(const std::vector<PageItem>& items, bool withEmpty)
{
    std::vector<Placed> texts;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text && (withEmpty || !item.text.isEmpty()))
            texts.push_back({&item, item.rect.top() + ascentMm(item.font)});
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Placed& a, const Placed& b) { return a.baseline < b.baseline; });
    std::vector<std::vector<const PageItem*>> lines;
    double lineBaseline = 0;
    for (const Placed& p : texts) {
        if (lines.empty() || p.baseline - lineBaseline > kBaselineTolerance) {
            lines.emplace_back();
            lineBaseline = p.baseline;
        }
        lines.back().push_back(p.item);
    }
    std::erase_if(lines, [](const std::vector<const PageItem*>& line) {
        return std::all_of(line.begin(), line.end(),
                           [](const PageItem* item) { return item->text.isEmpty(); });
    });
    for (auto& line : lines)
        std::stable_sort(line.begin(), line.end(), [](const PageItem* a, const PageItem* b) {
            return a->rect.left() < b->rect.left();
        });
    return lines;
}

QString csvField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void csv(const PageStore& store, QChar separator, OutFile& file)
{
    for (const Page& page : store.pages) {
        QString out;
        for (const QStringList& line : pageLines(page)) {
            QStringList fields;
            for (const QString& text : line)
                fields << csvField(text, separator);
            out += fields.join(separator) + QStringLiteral("\r\n");
        }
        file.write(out.toUtf8());
    }
}

void html(const PageStore& store, OutFile& file)
{
    file.write((QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                store.title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n"))
                   .toUtf8());
    for (const Page& page : store.pages) {
        QString out = QStringLiteral("<table>\n");
        for (const QStringList& line : pageLines(page)) {
            out += QStringLiteral("<tr>");
            for (const QString& text : line) {
                QString cell = text.toHtmlEscaped();
                cell.replace(u'\n', QStringLiteral("<br>"));
                out += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
            }
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n<hr>\n");
        file.write(out.toUtf8());
    }
    file.write(QByteArrayLiteral("</body>\n</html>\n"));
}

QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text;
}

void plainText(const PageStore& store, OutFile& file)
{
    // Columns count from the leftmost text of the whole report, so that the
    // margin does not become a run of blanks.
    double left = 1e9;
    for (const Page& page : store.pages)
        for (const PageItem& item : PageItems(page))
            if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
                left = std::min(left, item.rect.left());
    bool firstPage = true;
    for (const Page& page : store.pages) {
        QString out;
        if (!firstPage) out += u'\f';
        firstPage = false;
        const PageItems items(page);
        for (const auto& line : lineItems(*items, false)) {
            QString row;
            for (const PageItem* item : line) {
                const QString text = oneLine(item->text);
                const auto len = text.size();
                auto col = [&](double mm) { return qsizetype(std::lround((mm - left) / kTextColumnMm)); };
                qsizetype start = 0;
                switch (item->align) {
                case HAlign::Left:
                    start = col(item->rect.left());
                    break;
                case HAlign::Right:
                    start = col(item->rect.right()) - len;
                    break;
                case HAlign::Center:
                    start = col(item->rect.center().x()) - len / 2;
                    break;
                }
                // A text never runs into the one before it.
                start = std::max(start, row.isEmpty() ? 0 : row.size() + 1);
                row += QString(start - row.size(), u' ') + text;
            }
            out += row + u'\n';
        }
        file.write(out.toUtf8());
    }
}

void rtf(const PageStore& store, OutFile& file)
{
    file.write(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n"
                                 "{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\n"
                                 "\\f0\\fs18\n"));
    bool firstPage = true;
    for (const Page& page : store.pages) {
        QString out;
        if (!firstPage) out += QStringLiteral("\\page\n");
        firstPage = false;
        for (const QStringList& line : pageLines(page)) {
            QStringList cells;
            for (const QString& text : line)
                cells << rtfEscaped(text);
            out += cells.join(QStringLiteral("\\tab ")) + QStringLiteral("\\par\n");
        }
        file.write(out.toLatin1()); // every character above was written as ASCII
    }
    file.write(QByteArrayLiteral("}\n"));
}

QPageLayout layoutFor(const Page& page)
{
    const QSizeF mm = page.paperSize();
    const QSizeF portrait(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

const std::vector<ExportFilter>& exportFilters()
{
    static const std::vector<ExportFilter> filters = {
        {ExportFormat::Csv, QStringLiteral("Plik CSV"), QStringLiteral("csv")},
        {ExportFormat::Html, QStringLiteral("Plik HTML"), QStringLiteral("html")},
        {ExportFormat::Rtf, QStringLiteral("Plik RTF"), QStringLiteral("rtf")},
        {ExportFormat::Text, QStringLiteral("Plik TXT"), QStringLiteral("txt")},
        {ExportFormat::Pdf, QStringLiteral("Plik PDF"), QStringLiteral("pdf")},
    };
    return filters;
}

QList<QStringList> pageLines(const Page& page)
{
    QList<QStringList> out;
    const PageItems items(page);
    for (const auto& line : lineItems(*items, true)) {
        QStringList texts;
        for (const PageItem* item : line)
            texts << item->text;
        out << texts;
    }
    return out;
}

void exportPages(const PageStore& store, ExportFormat format, const QString& path, QChar csvSeparator)
{
    if (format == ExportFormat::Pdf) {
        writePdf(store, path);
        return;
    }
    OutFile file(path);
    switch (format) {
    case ExportFormat::Csv:
        csv(store, csvSeparator, file);
        break;
    case ExportFormat::Html:
        html(store, file);
        break;
    case ExportFormat::Text:
        plainText(store, file);
        break;
    case ExportFormat::Rtf:
        rtf(store, file);
        break;
    case ExportFormat::Pdf:
        break;
    }
    file.commit();
}

QString cannotWriteText(const QString& path, const QString& reason)
{
    const QFileInfo file(path);
    QString why = reason;
    if (!file.absoluteDir().exists())
        why = QStringLiteral("folder \"%1\" nie istnieje").arg(file.absolutePath());
    if (why.isEmpty()) return QStringLiteral("Nie można zapisać pliku \"%1\".").arg(path);
    return QStringLiteral("Nie można zapisać pliku \"%1\": %2.").arg(path, why);
}

void writePdf(const PageStore& store, const QString& path, int firstPage, int lastPage)
{
    constexpr int kDpi = 300;
    const int first = std::max(1, firstPage);
    const int last = lastPage <= 0 ? store.pageCount() : std::min(lastPage, store.pageCount());
    // Written as the pages are painted: the PDF engine finishes each page's stream
    // at the next page, so a long printout never lies whole in memory.
    OutFile file(path);
    {
        QPdfWriter writer(&file.device());
        writer.setResolution(kDpi);
        writer.setTitle(store.title);
        writer.setCreator(QStringLiteral("zomuqz"));
        if (first <= last) writer.setPageLayout(layoutFor(store.pages[first - 1]));
        QPainter painter;
        if (!painter.begin(&writer)) cannotWrite(path);
        for (int p = first; p <= last; ++p) {
            const Page& page = store.pages[p - 1];
            if (p > first) {
                const QPageLayout layout = layoutFor(page);
                if (!layout.isEquivalentTo(writer.pageLayout())) writer.setPageLayout(layout);
                writer.newPage();
            }
            // A page file that cannot be read fails the export, not a blank page.
            const PageItems items(page);
            paintItems(painter, *items, kDpi / 25.4);
        }
        painter.end();
    }
    file.commit();
}

} // namespace report
