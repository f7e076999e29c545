// Small window utilities of the edit windows: whether Enter and the arrows may move
// the focus away from a control (by the control-class table of ControlKeys), the
// nested wait cursor of long operations, and the filling of an image combo's items.
#pragma once

#include <qcontainerfwd.h>

class QComboBox;
class QWidget;

bool AcceptsEnterNavigation(const QWidget* control);
bool AcceptsArrowNavigation(const QWidget* control);

// The hourglass, counted: each BeginWaitCursor is paired with EndWaitCursor(false)
// in a clean-up path; the default cursor returns when the count is back at 0.
// EndWaitCursor(true) ends every level at once.
void BeginWaitCursor();
void EndWaitCursor(bool reset = false);

// Items with Values[i] as data and Descriptions[i] as text; with addEmpty a last
// item with an empty text and "" as its value.
void FillImageComboItems(QComboBox* combo, const QVariantList& values, const QVariantList& descriptions,
                         bool addEmpty);
