// The filter button of the older list windows: its picture tells whether a filter
// is in force. What the filter is belongs to each window, which opens it from the
// button's click and sets Active; the button only shows the state. A picture may
// hold up to four glyphs side by side (normal, disabled, pressed, down).
#pragma once

#include <QPixmap>
#include <QToolButton>

class TZoFilterButton : public QToolButton
{
public:
    explicit TZoFilterButton(QWidget* parent = nullptr);

    bool active() const { return active_; }
    // On a change the picture becomes a copy of the active or inactive one.
    void setActive(bool active);
    QPixmap activeGlyph() const { return activeGlyph_; }
    // Shown from the next change of Active.
    void setActiveGlyph(const QPixmap& glyph) { activeGlyph_ = glyph; }

    // The picture shown and the number of glyphs in it.
    QPixmap glyph() const { return glyph_; }
    int numGlyphs() const { return numGlyphs_; }
    // Width by height rounded to the nearest whole number (a half to the even
    // one), within 1..4; 1 for an empty picture.
    static int GlyphCount(const QPixmap& picture);

private:
    void showGlyph(const QPixmap& picture);

    bool active_ = false;
    QPixmap activeGlyph_;
    QPixmap inactiveGlyph_;
    QPixmap glyph_;
    int numGlyphs_ = 1;
};
