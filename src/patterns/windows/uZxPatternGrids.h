// The grids of a pattern's rows, shared by the pattern editor and the pattern
// list: one tab per kind of row with a read-only grid over the pattern set's
// dataset, whose code columns show the vocabulary's texts.
#pragma once

#include "patterns/windows/uZxPatternRules.h"

#include <QString>
#include <cstdint>

class IZxAccountPattern;
class QTabWidget;
class QWidget;
namespace widgets {
class GridView;
} // namespace widgets

// The code columns of the pattern set's datasets show their texts.
void ShowPatternFieldTexts(IZxAccountPattern* set);

// A grid of rows of one kind (3 positions, 4 VAT rows, 5 tax-book rows, 6
// lump-sum rows), columns as the pattern editor shows them; listCaptions: as the
// pattern list names a few of them.
widgets::GridView* NewPatternRowGrid(QWidget* parent, const QString& name, uint8_t kind, bool listCaptions);
