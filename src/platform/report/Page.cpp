// Pages as plain data, and their painting. A page is painted in hundredths of a
// millimetre (TextMetrics.h) whatever the device, so that wrapped texts break where
// the generator measured them, on the screen as on paper.
#include "platform/report/Page.h"

#include "platform/report/TextMetrics.h"

#include <QPainter>
#include <QPen>

namespace report {

QString installedFamily(const QString& family)
{
    const QString f = family.trimmed().toLower();
    if (f == QLatin1String("times new roman") || f == QLatin1String("times")) return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier")) return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& item : items_)
        if (item.kind == PageItem::Kind::Text) out << item.text;
    return out;
}

QString Page::textOf(const QString& elementName) const
{
    for (const PageItem& item : items_)
        if (item.kind == PageItem::Kind::Text && item.name == elementName) return item.text;
    return QString();
}

std::vector<const PageItem*> Page::itemsOf(const QString& elementName) const
{
    std::vector<const PageItem*> out;
    for (const PageItem& item : items_)
        if (item.kind == PageItem::Kind::Text && item.name == elementName) out.push_back(&item);
    return out;
}

bool Page::containsText(const QString& text) const
{
    for (const PageItem& item : items_)
        if (item.kind == PageItem::Kind::Text && item.text == text) return true;
    return false;
}

namespace {

QRectF units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

QPen penFor(const QColor& color, double widthMm)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(std::max(0.0, widthMm) * kUnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintText(QPainter& painter, const PageItem& item)
{
    if (item.text.isEmpty()) return;
    painter.setFont(layoutFont(item.font));
    painter.setPen(item.color.isValid() ? item.color : QColor(Qt::black));
    int flags = Qt::AlignTop;
    switch (item.align) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    }
    // A wrapped text keeps to its box; a one-line text is never cut in half by a
    // box drawn a little too low for its font.
    flags |= item.wordWrap ? Qt::TextWordWrap : Qt::TextDontClip;
    const QRectF box = units(item.rect);
    if (item.angle == 0) {
        painter.drawText(box, flags, item.text);
        return;
    }
    painter.save();
    painter.translate(box.topLeft());
    painter.rotate(-item.angle); // counter-clockwise on the paper; Qt's y axis points down
    painter.drawText(QRectF(QPointF(0, 0), box.size()), flags, item.text);
    painter.restore();
}

void paintRect(QPainter& painter, const PageItem& item)
{
    const QRectF box = units(item.rect);
    if (item.fill.isValid()) painter.fillRect(box, item.fill);
    if (item.frame == FrameNone) return;
    painter.setPen(penFor(item.penColor, item.penWidth));
    painter.setBrush(Qt::NoBrush);
    if ((item.frame & FrameAll) == FrameAll) {
        painter.drawRect(box);
        return;
    }
    if (item.frame & FrameTop) painter.drawLine(box.topLeft(), box.topRight());
    if (item.frame & FrameBottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
    if (item.frame & FrameLeft) painter.drawLine(box.topLeft(), box.bottomLeft());
    if (item.frame & FrameRight) painter.drawLine(box.topRight(), box.bottomRight());
}

} // namespace

void Page::paint(QPainter& painter, double dotsPerMm) const
{
    painter.save();
    painter.scale(dotsPerMm / kUnitsPerMm, dotsPerMm / kUnitsPerMm);
    for (const PageItem& item : items_) {
        switch (item.kind) {
        case PageItem::Kind::Text: paintText(painter, item); break;
        case PageItem::Kind::Line: {
            const QRectF r = units(item.rect);
            painter.setPen(penFor(item.penColor, item.penWidth));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Kind::Rect: paintRect(painter, item); break;
        case PageItem::Kind::Image:
            if (!item.image.isNull()) painter.drawImage(units(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

} // namespace report
