// Print jobs on a PDF printer: a report's settings on the printer, a page range in
// copies, and one job for pages of several reports, as the preview prints them.
#include "ReportFixture.h"

#include "platform/report/Printing.h"
#include "support/TempDir.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

using namespace report;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfText(const QString& path, int page)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                path, QStringLiteral("-")});
}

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
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {printed})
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
