// The hourglass of a long operation for a scope, for engines that have no window
// header: shown through services::ui() while the window framework is there, and
// nothing at all without it (a test, a command-line tool).
#pragma once

#include "services/Services.h"

namespace services {

class WaitCursor
{
public:
    WaitCursor()
    {
        if (ui().showWaitCursor) restore_ = ui().showWaitCursor();
    }
    ~WaitCursor()
    {
        if (restore_) restore_();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    std::function<void()> restore_;
};

} // namespace services
