// Printing pages through QPrinter: the program's one current printer, a report's
// settings applied to it, and print jobs that draw pages scaled to the paper.
#include "platform/report/Printing.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace report {

QPrinter& systemPrinter()
{
    // Lives to the end of the process: printer objects must not outlast the
    // application's own clean-up, so it is never destroyed.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool printerInstalled()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

namespace {

// The printer's paper bins by the numbers the reports' settings keep them in.
std::optional<QPrinter::PaperSource> paperSourceFor(int bin)
{
    switch (bin) {
    case 1:
        return QPrinter::OnlyOne;
    case 2:
        return QPrinter::Lower;
    case 3:
        return QPrinter::Middle;
    case 4:
        return QPrinter::Manual;
    case 5:
        return QPrinter::Envelope;
    case 6:
        return QPrinter::EnvelopeManual;
    case kAutoPaperSource:
        return QPrinter::Auto;
    case 8:
        return QPrinter::Tractor;
    case 9:
        return QPrinter::SmallFormat;
    case 10:
        return QPrinter::LargeFormat;
    case 11:
        return QPrinter::LargeCapacity;
    case 14:
        return QPrinter::Cassette;
    case 15:
        return QPrinter::FormSource;
    default:
        return std::nullopt;
    }
}

QPageLayout::Orientation pageOrientation(const Page& page)
{
    return page.paperSize().width() > page.paperSize().height() ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait;
}

} // namespace

void applySettings(QPrinter& printer, const PrinterSettings& settings, Orientation orientation,
                   const QString& title)
{
    // Naming a printer switches a PDF-file printer back to the print system.
    if (!settings.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat &&
        settings.printerName != printer.printerName())
        printer.setPrinterName(settings.printerName);
    printer.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, settings.copies));
    if (auto source = paperSourceFor(settings.paperSource)) printer.setPaperSource(*source);
    // Two-sided printing when the report asks for it; otherwise the printer's own.
    if (settings.duplex) printer.setDuplex(QPrinter::DuplexLongSide);
    if (!title.isEmpty()) printer.setDocName(title);
}

PrintJob::PrintJob(QPrinter& printer) : printer_(printer) {}

PrintJob::~PrintJob()
{
    end();
}

bool PrintJob::begin()
{
    if (painter_) return true;
    printer_.setFullPage(true); // the pages are laid out from the paper's corner
    // A printer writing a file writes it under a name of its own beside the real
    // one: the file is renamed into place when the job ends and removed when it
    // is aborted, so that neither a cancelled job nor a failed one leaves output.
    file_.clear();
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        file_ = printer_.outputFileName();
        printer_.setOutputFileName(file_ + QStringLiteral(".~tmp.pdf"));
        printer_.setOutputFormat(QPrinter::PdfFormat);
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        finishFile(false);
        return false;
    }
    printed_ = 0;
    return true;
}

void PrintJob::finishFile(bool keep)
{
    if (file_.isEmpty()) return;
    const QString temp = printer_.outputFileName();
    printer_.setOutputFileName(file_);
    printer_.setOutputFormat(QPrinter::PdfFormat);
    if (keep && QFile::exists(temp)) {
        QFile::remove(file_);
        if (!QFile::rename(temp, file_)) QFile::remove(temp);
    } else {
        QFile::remove(temp);
    }
    file_.clear();
}

void PrintJob::addPage(const Page& page)
{
    if (!painter_ && !begin()) return;
    if (printed_ > 0) {
        // Each page in its own orientation; the layout applies from the next page on.
        printer_.setPageOrientation(pageOrientation(page));
        printer_.newPage();
    }
    const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
    const QSizeF mm = page.paperSize();
    const double dotsPerMm = std::min(paper.width() / mm.width(), paper.height() / mm.height());
    page.paint(*painter_, dotsPerMm);
    ++printed_;
}

void PrintJob::end()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
        finishFile(true);
    }
}

void PrintJob::abort()
{
    if (painter_) {
        printer_.abort();
        painter_->end();
        painter_.reset();
        finishFile(false);
    }
}

bool printPages(QPrinter& printer, const PageStore& store, int fromPage, int toPage)
{
    const int first = std::max(1, fromPage);
    const int last = toPage <= 0 ? store.pageCount() : std::min(toPage, store.pageCount());
    if (first > last) return true;
    // The first page's orientation before the document starts.
    printer.setPageOrientation(pageOrientation(store.pages[first - 1]));
    // Copies the print system does not make are drawn as often as asked.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    PrintJob job(printer);
    if (!job.begin()) return false;
    for (int c = 0; c < copies; ++c)
        for (int p = first; p <= last; ++p)
            job.addPage(store.pages[p - 1]);
    job.end();
    return true;
}

} // namespace report
