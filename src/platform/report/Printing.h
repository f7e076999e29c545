// Printing pages through QPrinter. The program keeps one current printer (what the
// printer setup dialogs choose); a report prints with its own settings on it. A
// print job draws pages one after another and can be ended or aborted, so that a
// preview can print several reports as one job or as one job per report.
#pragma once

#include "platform/report/Page.h"
#include "platform/report/PrinterSettings.h"

#include <QString>
#include <memory>

class QPrinter;
class QPainter;

namespace report {

// The program's current printer. Tests point it at a PDF file.
QPrinter& systemPrinter();
bool printerInstalled();

// Applies a report's settings (printer, orientation, copies, paper source, duplex,
// title) to a printer. The page range is printPages' to take from the settings.
void applySettings(QPrinter& printer, const PrinterSettings& settings, Orientation orientation,
                   const QString& title);

class PrintJob
{
public:
    explicit PrintJob(QPrinter& printer);
    ~PrintJob(); // ends the document when still open
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Starts the document on the first page; false when the printer refuses.
    bool begin();
    // Draws one page, starting a new printer page when one was drawn before.
    void addPage(const Page& page);
    int printedCount() const { return printed_; }
    void end();
    // Nothing of the job comes out: a printer writing a file leaves no file.
    void abort();

private:
    // The printer's own file name back; the job's file into place (keep) or gone.
    void finishFile(bool keep);

    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    int printed_ = 0;
    QString file_; // the file a file printer writes, while a job writes it elsewhere
};

// One job: pages from..to (1-based, 0 = to the end) of the store, each copy.
// False when the printer refused the job.
bool printPages(QPrinter& printer, const PageStore& store, int fromPage = 1, int toPage = 0);

} // namespace report
