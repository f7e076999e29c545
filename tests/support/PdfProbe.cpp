/*
 * Runs poppler's tools and picks figures out of their text output. A tool that fails does not
 * throw: its marker text goes on to the caller, where pdfPages turns it into -1 and pdfWords into
 * an empty list, while pdfText returns it as the page's text.
 */
#include "support/PdfProbe.h"

#include <QProcess>
#include <QRegularExpression>

namespace zotest {

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // The wait also fails when the program could not be started, for instance because it is not
    // installed.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfText(const QString& path, int page)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    path, QStringLiteral("-")});
}

std::vector<std::vector<PdfWord>> pdfWords(const QString& path)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<std::vector<PdfWord>> pages;
    // Matches either the start of a page or a whole word. A page opens a new list even if no word
    // follows, so the index stays the page number minus one.
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // PDF points are 1/72 inch: 595 points become about 209.9 mm.
    constexpr double mm = 25.4 / 72;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty()) continue;
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&quot;"), QLatin1String("\""));
        pages.back().push_back({QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                       QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm)),
                                text});
    }
    return pages;
}

QString wordsIn(const std::vector<PdfWord>& words, const QRectF& box)
{
    QStringList out;
    // The box is widened by 0.5 mm at the sides and 1 mm above and below: one from x = 10 to 50
    // still takes a word centred at 9.6.
    for (const PdfWord& w : words)
        if (box.adjusted(-0.5, -1, 0.5, 1).contains(w.box.center())) out << w.text;
    return out.join(u' ');
}

} // namespace zotest
