// The screen cursor: one override entry of ours, and the scoped hourglass that
// puts back what was there.
#include "platform/widgets/WaitCursor.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace widgets;

namespace {

// Counts the override entries by popping them until overrideCursor() returns null. Counting
// therefore empties the stack, so it has to come last in a test, after the screenCursor() checks.
int overrideDepth()
{
    int depth = 0;
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}

TEST(WaitCursorTest, ScreenCursorIsOneValueNotAStack)
{
    setScreenCursor(Qt::WaitCursor);
    setScreenCursor(Qt::BusyCursor);
    EXPECT_EQ(screenCursor(), Qt::BusyCursor);
    setScreenCursor(Qt::ArrowCursor);
    EXPECT_EQ(screenCursor(), Qt::ArrowCursor);
    // Three sets and no restore: had each one pushed an entry, the depth would be 3. Zero also
    // shows that setting the arrow takes our own entry away.
    EXPECT_EQ(overrideDepth(), 0);
}

TEST(WaitCursorTest, ScopesRestoreThePreviousCursorAlsoOnExceptions)
{
    {
        WaitCursor outer;
        EXPECT_EQ(screenCursor(), Qt::WaitCursor);
        try {
            WaitCursor inner(Qt::BusyCursor);
            EXPECT_EQ(screenCursor(), Qt::BusyCursor);
            throw std::runtime_error("x");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(screenCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(screenCursor(), Qt::ArrowCursor);
    EXPECT_EQ(overrideDepth(), 0);
}

} // namespace
