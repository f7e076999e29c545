// TZoFilterButton: the two pictures are funnels drawn here, an empty one for no
// filter and a filled one for a filter in force.
#include "ui/FilterButtonZo.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Shows on a tool button whether a filter is in force. The constructor draws both funnels and
// starts with the empty one; setActive then chooses between them. Each picture goes through
// showGlyph, which counts its glyphs, cuts them apart and builds the icon, so glyph_, numGlyphs_
// and the icon stay in step.
QPixmap funnel(bool filled)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(1.5, 2.5);
    path.lineTo(14.5, 2.5);
    path.lineTo(9.5, 8.5);
    path.lineTo(9.5, 13.5);
    path.lineTo(6.5, 15);
    path.lineTo(6.5, 8.5);
    path.closeSubpath();
    p.setPen(QPen(filled ? QColor(0x10, 0x50, 0x10) : QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(filled ? QColor(0x30, 0xB0, 0x30) : QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(path);
    return pixmap;
}

} // namespace

TZoFilterButton::TZoFilterButton(QWidget* parent) : QToolButton(parent)
{
    setFixedSize(24, 24);
    setAutoRaise(true);
    // A click leaves the keyboard focus in the control that had it.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Filtrowanie tabeli (Ctrl+F)"));
    activeGlyph_ = funnel(true);
    inactiveGlyph_ = funnel(false);
    showGlyph(inactiveGlyph_);
}

void TZoFilterButton::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    showGlyph(active ? activeGlyph_ : inactiveGlyph_);
}

int TZoFilterButton::GlyphCount(const QPixmap& picture)
{
    const int w = picture.width(), h = picture.height();
    if (picture.isNull() || h <= 0) return 1;
    int count = w / h;
    // Doubling the remainder compares it with half the height without fractions. A 40x16 picture
    // gives 2 and exactly a half, and stays 2; 56x16 gives 3 and a half, and becomes 4.
    const int twice = 2 * (w % h);
    if (twice > h || (twice == h && count % 2 == 1)) ++count;
    return std::clamp(count, 1, 4);
}

void TZoFilterButton::showGlyph(const QPixmap& picture)
{
    glyph_ = picture;
    numGlyphs_ = GlyphCount(picture);
    QIcon icon;
    if (!picture.isNull()) {
        const int w = picture.width() / numGlyphs_;
        // Cuts out glyph i: in a 64x16 picture w is 16 and the parts start at 0, 16, 32 and 48.
        auto part = [&](int i) { return picture.copy(i * w, 0, w, picture.height()); };
        icon.addPixmap(part(0), QIcon::Normal, QIcon::Off);
        if (numGlyphs_ > 1) icon.addPixmap(part(1), QIcon::Disabled, QIcon::Off);
        if (numGlyphs_ > 2) icon.addPixmap(part(2), QIcon::Active, QIcon::Off);
        if (numGlyphs_ > 3) icon.addPixmap(part(3), QIcon::Normal, QIcon::On);
        setIconSize(QSize(w, picture.height()));
    }
    setIcon(icon);
    update();
}
