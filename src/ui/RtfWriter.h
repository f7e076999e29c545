// A small RTF writer of our own over a QTextDocument, for the report window's
// "Zapisz do pliku RTF": paragraphs with their alignment, indent and bullet, and
// runs of text with their font, size, colour, bold, italics, underline and
// strike-out. Word processors open what it writes; nothing else of a document
// (tables, images, links) is written.
#pragma once

#include <QByteArray>
#include <QTextFormat>

class QTextDocument;

// A block format property: the paragraph's left indent in points, as the writer
// puts it into the file. Without it the block's left margin (pixels at 96 dpi) counts.
inline constexpr int RtfIndentPointsProperty = QTextFormat::UserProperty + 1;

// The whole document as RTF (ASCII, every other character as a Unicode escape).
QByteArray DocumentToRtf(const QTextDocument& document);

// Writes DocumentToRtf to path through a temporary file; throws std::runtime_error
// with the Polish text for the user when the file cannot be written.
void SaveDocumentAsRtf(const QTextDocument& document, const QString& path);
