// Reading a written PDF back through poppler's command-line tools, so that tests
// check what a reader of the file sees.
#pragma once

#include <QString>
#include <QStringList>

namespace zotest {

// The program's standard output; "<program failed>" when it fails.
QString runTool(const QString& program, const QStringList& args);
// The page count pdfinfo reports; -1 when it cannot tell.
int pdfPages(const QString& path);
// The text of one page (1-based) as pdftotext reads it.
QString pdfText(const QString& path, int page);

} // namespace zotest
