// The print queues to choose from: they come from the print support, which links
// the widgets, so they stay out of the text report engine that sends to them.
#pragma once

#include <QStringList>

namespace report {

// The print queues of the system (CUPS destinations); the default one first.
QStringList textPrintQueues();

} // namespace report
