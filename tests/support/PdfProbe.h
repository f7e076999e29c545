// Reading a written PDF back through poppler's command-line tools, so that tests
// check what a reader of the file sees.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace zotest {

// The program's standard output; "<program failed>" when it fails.
QString runTool(const QString& program, const QStringList& args);
// The page count pdfinfo reports; -1 when it cannot tell.
int pdfPages(const QString& path);
// The text of one page (1-based) as pdftotext reads it.
QString pdfText(const QString& path, int page);

struct PdfWord
{
    QRectF box; // mm on the paper
    QString text;
};
// The words of every page with their boxes (pdftotext -bbox).
std::vector<std::vector<PdfWord>> pdfWords(const QString& path);
// The words whose middle lies in the box (mm), in reading order, joined by blanks.
QString wordsIn(const std::vector<PdfWord>& words, const QRectF& box);

} // namespace zotest
