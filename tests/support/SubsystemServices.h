// The test mains register every service as the program does. A test of what a
// window does while the subsystems above the shell are not there (their
// commands and choosers off) empties their slots first; the next test gets
// them back.
#pragma once

#include "services/Services.h"

namespace zotest {

inline void clearSubsystemServices()
{
    services::accounts() = {};
    services::documents() = {};
    services::documentEditor() = {};
    services::documentProgress() = {};
    services::ledger() = {};
    services::shell() = {};
    services::windows() = {};
    services::settlements() = {};
    services::declarations() = {};
    services::patterns() = {};
    services::exchange() = {};
}

} // namespace zotest
