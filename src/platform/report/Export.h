// The export filters: a page store written as comma-separated values, an HTML
// document, plain text or RTF, each line of the file being one line of print (texts
// that share a baseline on a page). PDF keeps the pages as they look. Files go to
// a temporary name and are renamed into place; a failure throws std::runtime_error
// with the Polish text for the user and leaves no file under the real name.
#pragma once

#include "platform/report/Page.h"

#include <QString>
#include <QStringList>

namespace report {

enum class ExportFormat : quint8 { Csv, Html, Text, Rtf, Pdf };

struct ExportFilter
{
    ExportFormat format;
    QString description; // "Plik CSV"
    QString extension;   // "csv"
};

// The registered export filters, in the order the save dialogs list them.
const std::vector<ExportFilter>& exportFilters();

// The text of a file that could not be written: its name and why (a folder that
// does not exist, else the reason given, e.g. the file's errorString()). Every
// export that fails says it in these words.
QString cannotWriteText(const QString& path, const QString& reason = QString());

// Pages firstPage..lastPage (1-based; 0 = to the end) only for PDF.
void exportPages(const PageStore& store, ExportFormat format, const QString& path, QChar csvSeparator = u',');
void writePdf(const PageStore& store, const QString& path, int firstPage = 1, int lastPage = 0);

// A text as RTF writes it: braces and backslashes escaped, line breaks and tabs as
// control words, letters beyond ASCII as \u with a "?" stand-in, other control
// characters left out. The RTF export and the rich-text writer share it.
QString rtfEscaped(const QString& text);

// The lines of print of one page: the texts whose baselines lie within 1 mm,
// left to right (empty ones too, so that columns keep their places; a line of only
// empty texts is left out). Exports and tests read pages through it.
QList<QStringList> pageLines(const Page& page);

} // namespace report
