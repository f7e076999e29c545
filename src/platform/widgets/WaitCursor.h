// The screen cursor: one cursor for the whole application, set and read like a
// value (the hourglass of a long operation, the default arrow), kept as a single
// entry of Qt's override-cursor stack. WaitCursor shows the hourglass for a scope
// and puts back whatever was there before, also when an exception leaves the scope.
#pragma once

#include <Qt>

namespace widgets {

// Qt::ArrowCursor stands for the default cursor (no override).
Qt::CursorShape screenCursor();
void setScreenCursor(Qt::CursorShape shape);

class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Qt::CursorShape previous_;
};

} // namespace widgets
