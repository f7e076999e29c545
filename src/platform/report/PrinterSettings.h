// What a report asks of the printer: the printer, copies, the pages of its own to
// print, the paper source and two-sided printing.
#pragma once

#include <QString>

namespace report {

struct PrinterSettings
{
    QString printerName; // "" the program's current printer
    int copies = 1;
    int firstPage = 0; // 1-based; 0: from the first
    int lastPage = 0;  // 0: to the last
    // The printer's paper source; 0 leaves the printer's own, kAutoPaperSource
    // picks automatically.
    int paperSource = 0;
    bool duplex = false; // two-sided; false leaves the printer's own choice
};

constexpr int kAutoPaperSource = 7;

} // namespace report
