// Print jobs on a PDF printer: a report's settings on the printer, a page range in
// copies, and one job for pages of several reports, as the preview prints them;
// pages kept in a page file shown and printed like those in memory.
#include "ReportFixture.h"

#include "platform/report/PreviewControl.h"
#include "platform/report/Printing.h"
#include "support/PdfProbe.h"
#include "support/TempDir.h"

#include <QPrinter>
#include <QRegularExpression>

using namespace report;
using zotest::pdfPages;
using zotest::pdfText;
using zotest::runTool;

namespace {

} // namespace

TEST(Printing, PageRangeInCopiesAndOneJobForSeveralReports)
{
    zotest::TempDir dir;
    auto data = rptest::rows(120);
    rptest::ListReport lr(data.get());
    lr.r.prepare();
    ASSERT_EQ(lr.r.pageCount(), 3);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.path() + QStringLiteral("/druk.pdf");
    printer.setOutputFileName(printed);
    PrinterSettings settings;
    settings.paperSource = kAutoPaperSource;
    settings.copies = 2;
    applySettings(printer, settings, Orientation::Landscape, QStringLiteral("Lista"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.docName(), QStringLiteral("Lista"));
    EXPECT_EQ(printer.copyCount(), 2);
    ASSERT_TRUE(printPages(printer, lr.r.pageStore(), 2));
    // Pages 2 and 3, each copy: drawn twice where the print system makes no copies.
    EXPECT_EQ(pdfPages(printed), printer.supportsMultipleCopies() ? 2 : 4);
    EXPECT_TRUE(pdfText(printed, 2).contains(QStringLiteral("STRONA : 3")));
    // The pages keep their own orientation: the printer turns back to portrait.
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {printed})
                    .contains(QRegularExpression(QStringLiteral("Page size: +595"))));

    // One job for pages of two reports, as the preview prints several reports.
    printer.setCopyCount(1);
    {
        PrintJob job(printer);
        ASSERT_TRUE(job.begin());
        job.addPage(lr.r.pageStore().pages[0]);
        job.addPage(lr.r.pageStore().pages[2]);
        EXPECT_EQ(job.printedCount(), 2);
    }
    EXPECT_EQ(pdfPages(printed), 2);
    EXPECT_TRUE(pdfText(printed, 2).contains(QStringLiteral("Pozycja 120")));
}

TEST(Printing, PagesInAPageFilePreviewAndPrintAsKeptOnes)
{
    zotest::TempDir dir;
    auto data = rptest::rows(400);
    rptest::ListReport kept(data.get());
    {
        rptest::PageFileSettings everyPageInMemory(0, dir.path());
        kept.r.prepare();
    }
    rptest::PageFileSettings twoInMemory(2, dir.path());
    rptest::ListReport filed(data.get());
    filed.r.prepare();
    ASSERT_EQ(filed.r.pageCount(), 8);
    ASSERT_TRUE(rptest::allInPageFile(filed.r.pageStore()));

    // Paging back and forth shows the same pages.
    PreviewControl a, b;
    for (PreviewControl* view : {&a, &b})
        view->resize(300, 400);
    a.setPageStore(kept.r.sharedPageStore());
    b.setPageStore(filed.r.sharedPageStore());
    for (int page : {5, 2, 8, 1, 7}) {
        SCOPED_TRACE(page);
        a.setPageNumber(page);
        b.setPageNumber(page);
        EXPECT_EQ(b.pageNumber(), page);
        EXPECT_TRUE(a.viewport()->grab().toImage() == b.viewport()->grab().toImage());
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.path() + QStringLiteral("/druk.pdf");
    printer.setOutputFileName(printed);
    ASSERT_TRUE(printPages(printer, filed.r.pageStore(), 7));
    ASSERT_EQ(pdfPages(printed), 2);
    EXPECT_TRUE(pdfText(printed, 2).contains(QStringLiteral("Pozycja 400")));
    EXPECT_TRUE(rptest::allInPageFile(filed.r.pageStore()));
}
