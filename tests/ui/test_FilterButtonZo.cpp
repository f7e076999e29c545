// The filter button: the picture follows Active, and a picture holding several
// glyphs side by side is cut into as many as its width holds heights.
#include "ui/FilterButtonZo.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(FilterButtonZo, NewButtonShowsTheInactivePicture)
{
    TZoFilterButton button;
    EXPECT_EQ(button.size(), QSize(24, 24));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Filtrowanie tabeli (Ctrl+F)"));
    EXPECT_FALSE(button.active());
    const QImage inactive = button.glyph().toImage();
    button.setActive(true);
    EXPECT_EQ(button.glyph().toImage(), button.activeGlyph().toImage());
    EXPECT_NE(button.glyph().toImage(), inactive);
    button.setActive(false);
    EXPECT_EQ(button.glyph().toImage(), inactive);
}

TEST(FilterButtonZo, GlyphCountIsWidthByHeightRoundedHalfToEven)
{
    const struct
    {
        int width, height, glyphs;
    } cases[] = {{0, 0, 1},   {16, 16, 1}, {32, 16, 2}, {24, 16, 2}, {40, 16, 2}, {56, 16, 4},
                 {72, 16, 4}, {80, 16, 4}, {8, 16, 1},  {4, 16, 1},  {44, 16, 3}, {20, 16, 1}};
    for (const auto& c : cases) {
        TZoFilterButton button;
        button.setActiveGlyph(c.width ? QPixmap(c.width, c.height) : QPixmap());
        EXPECT_EQ(button.numGlyphs(), 1) << "shown from the next change of Active";
        button.setActive(true);
        EXPECT_EQ(button.numGlyphs(), c.glyphs) << c.width << "x" << c.height;
    }
}

} // namespace
