// Report fonts as Qt fonts, and the measurements the generator and the exports need.
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>

#include <cmath>

namespace report {

QFont layoutFont(const FontSpec& spec)
{
    QFont font(installedFamily(spec.family));
    font.setPixelSize(std::max(1, int(std::lround(spec.pointSize * kMmPerPoint * kUnitsPerMm))));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    // Outlines as designed: hinting would change widths with the size in pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double textHeightMm(const FontSpec& spec, const QString& text, double widthMm, bool wordWrap)
{
    const QFontMetricsF metrics(layoutFont(spec));
    if (!wordWrap || text.isEmpty()) {
        const qsizetype lines = std::max<qsizetype>(1, text.count(u'\n') + 1);
        return (metrics.height() + (lines - 1) * metrics.lineSpacing()) / kUnitsPerMm;
    }
    const QRectF box(0, 0, widthMm * kUnitsPerMm, 1e9);
    return metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text).height() /
           kUnitsPerMm;
}

double ascentMm(const FontSpec& spec)
{
    // Exports ask for every text of every page: a few fonts, many texts.
    static QHash<QString, double> cache;
    const QString key = spec.family % u'|' % QString::number(spec.pointSize) % (spec.bold ? u'b' : u'-') %
                        (spec.italic ? u'i' : u'-');
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    const double ascent = QFontMetricsF(layoutFont(spec)).ascent() / kUnitsPerMm;
    cache.insert(key, ascent);
    return ascent;
}

} // namespace report
