/*
 * Asks Qt for the printer names and moves the default one to the front, so that it appears once.
 */
#include "platform/report/PrintQueues.h"

#include <QPrinterInfo>

namespace report {

QStringList textPrintQueues()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty()) {
        names.removeAll(def);
        names.prepend(def);
    }
    return names;
}

} // namespace report
