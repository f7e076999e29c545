// The writer collects the fonts and colours the document uses into the file's
// tables first, then writes each block as one paragraph. Bullets use the legacy
// paragraph-numbering words, which every RTF reader understands.
#include "ui/RtfWriter.h"

#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <stdexcept>

namespace {

// Turns a text document into RTF bytes and saves them. DocumentToRtf walks the blocks and builds
// the body while Tables hands out font and colour numbers; the header is made last, when the
// tables hold everything the body refers to. Numbers already written must stay valid, so table
// entries are only appended.
constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerPixel = 15;    // at 96 dpi
constexpr int kBulletHangTwips = 200; // from the bullet to the text

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // These three characters are RTF syntax and need a backslash to appear as text.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == QChar::LineSeparator || u == u'\n') {
            // The space ends the control word and is consumed by the reader, so it does not show
            // up in the text.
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

// Equal fonts or colours share one entry, whose position is the number used in the body.
class Tables
{
public:
    int font(const QString& family)
    {
        const QString name = family.isEmpty() ? QStringLiteral("Tahoma") : family;
        qsizetype i = fonts_.indexOf(name);
        if (i < 0) {
            fonts_ << name;
            i = fonts_.size() - 1;
        }
        return int(i);
    }
    // 0 is the reader's automatic colour.
    int color(const QColor& color)
    {
        if (!color.isValid()) return 0;
        // rgb() leaves out transparency, so colours that differ only in alpha share an entry.
        const QRgb rgb = color.rgb();
        qsizetype i = colors_.indexOf(rgb);
        if (i < 0) {
            colors_ << rgb;
            i = colors_.size() - 1;
        }
        // Shifted by one because the colour table in header() opens with an empty entry for the
        // automatic colour; the first stored colour is therefore 1.
        return int(i) + 1;
    }
    // A symbolFont of -1 matches no index, so every font is then written as an ordinary one.
    QString header(int symbolFont) const
    {
        QString out = QStringLiteral("{\\fonttbl");
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            const bool symbol = i == symbolFont;
            // The name is filled in last, so a percent sign in it cannot be taken for a
            // placeholder.
            out += QStringLiteral("{\\f%1\\f%2\\fcharset%3 %4;}")
                       .arg(i)
                       .arg(symbol ? QStringLiteral("tech") : QStringLiteral("swiss"))
                       .arg(symbol ? 2 : 238)
                       .arg(escaped(fonts_.at(i)));
        }
        out += QStringLiteral("}\n{\\colortbl ;");
        for (QRgb rgb : colors_)
            out +=
                QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        out += QStringLiteral("}\n");
        return out;
    }

private:
    QStringList fonts_;
    QList<QRgb> colors_;
};

// The indent property in points wins over the pixel margin. Both end in twips: 36 points and 48
// pixels each give 720.
int indentTwips(const QTextBlockFormat& format)
{
    if (format.hasProperty(RtfIndentPointsProperty))
        return int(std::lround(format.doubleProperty(RtfIndentPointsProperty) * kTwipsPerPoint));
    return int(std::lround(format.leftMargin() * kTwipsPerPixel));
}

QString alignment(Qt::Alignment align)
{
    if (align.testFlag(Qt::AlignRight)) return QStringLiteral("\\qr");
    if (align.testFlag(Qt::AlignHCenter)) return QStringLiteral("\\qc");
    return QStringLiteral("\\ql");
}

QString run(const QTextCharFormat& format, const QString& text, Tables& tables, double defaultSize)
{
    // A run without a point size of its own reports 0 and takes the document's size.
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : defaultSize;
    const QStringList families = format.fontFamilies().toStringList();
    QString out =
        QStringLiteral("{\\f%1\\fs%2").arg(tables.font(families.value(0))).arg(int(std::lround(size * 2)));
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        out += QStringLiteral("\\cf%1").arg(tables.color(format.foreground().color()));
    if (format.fontWeight() >= QFont::Bold) out += QStringLiteral("\\b");
    if (format.fontItalic()) out += QStringLiteral("\\i");
    if (format.fontUnderline()) out += QStringLiteral("\\ul");
    if (format.fontStrikeOut()) out += QStringLiteral("\\strike");
    // The space ends the last control word, and the closing brace keeps the formatting from
    // reaching the next run.
    return out + QLatin1Char(' ') + escaped(text) + QLatin1Char('}');
}

} // namespace

QByteArray DocumentToRtf(const QTextDocument& document)
{
    Tables tables;
    // A font sized in pixels reports -1 points, hence the fallback.
    const double defaultSize =
        document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 8;
    // Registered before anything else so that it gets number 0, the one \deff0 names.
    tables.font(document.defaultFont().family());
    int symbolFont = -1;
    QString body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const int indent = indentTwips(format);
        // \pard resets the paragraph settings, so a bullet or indent does not carry over from the
        // block before.
        body += QStringLiteral("\\pard") + alignment(format.alignment());
        if (block.textList()) {
            // Added on the first list block only, so a document without lists gets no symbol entry
            // from here.
            if (symbolFont < 0) symbolFont = tables.font(QStringLiteral("Symbol"));
            // The negative first-line indent hangs the bullet: an indent of 720 gives \li920 and
            // \fi-200, with the bullet at 720 and the text at 920.
            body += QStringLiteral("\\fi-%1\\li%2{\\pntext\\f%3\\'B7\\tab}"
                                   "{\\*\\pn\\pnlvlblt\\pnf%3\\pnindent0{\\pntxtb\\'B7}}")
                        .arg(kBulletHangTwips)
                        .arg(indent + kBulletHangTwips)
                        .arg(symbolFont);
        } else {
            body += QStringLiteral("\\li%1").arg(indent);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) body += run(fragment.charFormat(), fragment.text(), tables, defaultSize);
        }
        body += QStringLiteral("\\par\n");
    }
    const QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n") +
                        tables.header(symbolFont) + QStringLiteral("\\viewkind4\n") + body +
                        QStringLiteral("}\n");
    return out.toLatin1(); // every character was written as ASCII
}

void SaveDocumentAsRtf(const QTextDocument& document, const QString& path)
{
    const QByteArray bytes = DocumentToRtf(document);
    QSaveFile file(path);
    // The checks run in order, and commit is reached only after a full write. On failure QSaveFile
    // leaves an existing file at the path unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku \"%1\".").arg(path).toStdString());
}
