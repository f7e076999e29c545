// How the engine turns a report font into a Qt font and measures texts with it.
// Texts are laid out and painted in a fixed unit (a hundredth of a millimetre) with
// fonts sized in pixels of that unit, so that word wrap, band stretching and the
// painted page agree at every zoom and on every device. Internal to the engine.
#pragma once

#include "platform/report/Page.h"

#include <QFont>

namespace report {

// Painter units per millimetre while a page is painted.
inline constexpr double kUnitsPerMm = 100.0;
// One typographic point in millimetres.
inline constexpr double kMmPerPoint = 25.4 / 72.0;

// The installed font for a report font, sized in painter units.
QFont layoutFont(const FontSpec& spec);

// The height (mm) a text needs in a box widthMm wide, wrapped at word bounds when
// wordWrap is set.
double textHeightMm(const FontSpec& spec, const QString& text, double widthMm, bool wordWrap);

// The distance (mm) from the top of a text's box to its first baseline.
double ascentMm(const FontSpec& spec);

} // namespace report
