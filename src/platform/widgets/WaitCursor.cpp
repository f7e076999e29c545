// The screen cursor over Qt's override-cursor stack: at most one entry is ours, so
// setting the cursor twice and then the default leaves nothing behind.
#include "platform/widgets/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace widgets {
namespace {
bool g_ownOverride = false;
}

Qt::CursorShape screenCursor()
{
    if (!g_ownOverride || !QGuiApplication::overrideCursor()) return Qt::ArrowCursor;
    return QGuiApplication::overrideCursor()->shape();
}

void setScreenCursor(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor) {
        if (g_ownOverride) QGuiApplication::restoreOverrideCursor();
        g_ownOverride = false;
    } else if (g_ownOverride) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        g_ownOverride = true;
    }
}

WaitCursor::WaitCursor(Qt::CursorShape shape) : previous_(screenCursor())
{
    setScreenCursor(shape);
}

WaitCursor::~WaitCursor()
{
    setScreenCursor(previous_);
}

} // namespace widgets
