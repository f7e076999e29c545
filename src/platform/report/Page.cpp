// Pages as plain data, and their painting. A page is painted in hundredths of a
// millimetre (TextMetrics.h) whatever the device, so that wrapped texts break where
// the generator measured them, on the screen as on paper.
#include "platform/report/Page.h"

#include "platform/report/PageFile.h"
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QtDebug>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace report {

QString installedFamily(const QString& family)
{
    const QString f = family.trimmed().toLower();
    if (f == QLatin1String("times new roman") || f == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

void Page::keepInMemory() const
{
    if (!file_) return;
    items_ = file_->read(fileOffset_, fileBytes_);
    file_.reset();
}

std::vector<PageItem>& Page::items()
{
    keepInMemory();
    return items_;
}

const std::vector<PageItem>& Page::items() const
{
    keepInMemory();
    return items_;
}

PageItems::PageItems(const Page& page) : items_(&page.items_)
{
    if (page.file_) {
        read_ = page.file_->read(page.fileOffset_, page.fileBytes_);
        items_ = &read_;
    }
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& item : PageItems(*this))
        if (item.kind == PageItem::Kind::Text) out << item.text;
    return out;
}

QString Page::textOf(const QString& elementName) const
{
    for (const PageItem& item : PageItems(*this))
        if (item.kind == PageItem::Kind::Text && item.name == elementName) return item.text;
    return QString();
}

std::vector<const PageItem*> Page::itemsOf(const QString& elementName) const
{
    // The pointers must outlive the call: the page keeps its items.
    std::vector<const PageItem*> out;
    for (const PageItem& item : items())
        if (item.kind == PageItem::Kind::Text && item.name == elementName) out.push_back(&item);
    return out;
}

bool Page::containsText(const QString& text) const
{
    for (const PageItem& item : PageItems(*this))
        if (item.kind == PageItem::Kind::Text && item.text == text) return true;
    return false;
}

namespace {

QRectF units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm,
                  mm.height() * kUnitsPerMm);
}

QPen penFor(const QColor& color, double widthMm)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(std::max(0.0, widthMm) * kUnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// The font and colour of the text painted last: most texts of a page share a few.
struct TextState
{
    const FontSpec* spec = nullptr;
    QColor color;
    std::optional<QFontMetricsF> metrics;
    void apply(QPainter& painter, const FontSpec& font, const QColor& textColor)
    {
        if (!spec || (spec != &font && !(*spec == font))) {
            painter.setFont(layoutFont(font));
            metrics.emplace(painter.font());
            spec = &font;
        }
        const QColor c = textColor.isValid() ? textColor : QColor(Qt::black);
        if (c != color) {
            painter.setPen(c);
            color = c;
        }
    }
};

void paintText(QPainter& painter, const PageItem& item, TextState& state)
{
    if (item.text.isEmpty()) return;
    state.apply(painter, item.font, item.color);
    const QRectF box = units(item.rect);
    int flags = Qt::AlignTop;
    switch (item.align) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    }
    // A wrapped text keeps to its box; a one-line text is never cut in half by a
    // box drawn a little too low for its font.
    flags |= item.wordWrap ? Qt::TextWordWrap : Qt::TextDontClip;
    if (item.angle == 0 && !item.wordWrap && !item.text.contains(u'\n')) {
        // One line: placed as the box layout places it (the first line one
        // leading below the top, on a whole unit), without laying the text out
        // in a box first, which is most of a long printout's time.
        const QFontMetricsF& fm = *state.metrics;
        qreal x = box.left();
        if (item.align != HAlign::Left) {
            const qreal w = fm.horizontalAdvance(item.text);
            x = item.align == HAlign::Right ? box.right() - w : box.left() + (box.width() - w) / 2;
        }
        const qreal y = box.top() + std::ceil(std::max<qreal>(0, fm.leading())) + fm.ascent();
        painter.drawText(QPointF(x, y), item.text);
        return;
    }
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
    std::optional<PageItems> items;
    try {
        items.emplace(*this);
    } catch (const std::exception& e) {
        // Painting has nobody to tell: the page stays blank.
        qWarning("%s", e.what());
        return;
    }
    paintItems(painter, **items, dotsPerMm);
}

void paintItems(QPainter& painter, const std::vector<PageItem>& items, double dotsPerMm)
{
    painter.save();
    painter.scale(dotsPerMm / kUnitsPerMm, dotsPerMm / kUnitsPerMm);
    TextState text;
    for (const PageItem& item : items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(painter, item, text);
            break;
        case PageItem::Kind::Line: {
            const QRectF r = units(item.rect);
            painter.setPen(penFor(item.penColor, item.penWidth));
            painter.drawLine(r.topLeft(), r.bottomRight());
            text.color = QColor(); // the pen is no longer the text's
            break;
        }
        case PageItem::Kind::Rect:
            paintRect(painter, item);
            text.color = QColor();
            break;
        case PageItem::Kind::Image:
            if (!item.image.isNull()) painter.drawImage(units(item.rect), item.image);
            break;
        }
    }
    painter.restore();
}

} // namespace report
