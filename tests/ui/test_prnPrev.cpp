// The shared print preview: pages numbered across reports, navigation, the page
// parts a range prints, both print methods drawing the right pages into a PDF
// printer, the user's print settings, and which reports the window deletes.
#include "ui/prnPrev.h"

#include "platform/db/MemTable.h"
#include "platform/report/PreviewControl.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "services/Services.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"
#include "ui/Progress.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>

using zotest::click;

namespace {

// A report of the given number of pages, one data row each; every page shows
// "<name> S<page>". It counts its generations and tells when it is deleted.
class PagesReport : public report::Report
{
public:
    // The destructor writes through deleted, so a flag passed here must outlive the report; tests
    // that don't watch for deletion leave it null.
    PagesReport(const QString& name, int pages, bool* deleted = nullptr) : deleted_(deleted)
    {
        title = name;
        rows.addField(QStringLiteral("N"), db::FieldType::Integer);
        rows.open();
        for (int n = 1; n <= pages; ++n) {
            rows.append();
            rows.fieldByName(QStringLiteral("N")).setAsInt(n);
            rows.post();
        }
        // The report keeps a pointer to its own member, so the rows last as long as the report
        // that reads them.
        dataset = &rows;
        report::Band* detail = band(report::BandType::Detail);
        // Each row starts a new page, which makes the row count the page count. Without it the
        // short bands would share a page, and all the totals expected below would be wrong.
        detail->forceNewPage = true;
        // The name is captured by value because the text is built when the report is generated,
        // after the constructor's argument may be gone. The page number is the report's own, so
        // the third report starts again at "R3 S1".
        detail->addExpression(QStringLiteral("txtStrona"), QRectF(0, 0, 80, 6),
                              [this, name] { return QStringLiteral("%1 S%2").arg(name).arg(pageNumber()); });
        // Every preparation counts, for the preview as well as for printing: one preview and one
        // printout make 2.
        beforePrint = [this] { ++generations; };
    }
    ~PagesReport() override
    {
        if (deleted_) *deleted_ = true;
    }

    db::MemTable rows;
    int generations = 0;

private:
    bool* deleted_;
};

// Asks the pdfinfo tool and reads the number after "Pages:". A tool that doesn't start or finish
// within 20 seconds, or output without that line, as for a missing file, gives -1, which matches
// no expected count.
int pdfPageCount(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(20000)) return -1;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

using Printed = std::vector<TfrmPrintPreview::PrintedPage>;

// Points two process-wide things, the settings slot and the system printer, at this test's own map
// and PDF file, and puts both back afterwards so that later tests find them as they were.
class PrintPreviewTest : public zotest::GuiTest
{
protected:
    void SetUp() override
    {
        savedSlot_ = services::app().readUserData;
        // The map is read at each call, so a test can change a setting halfway through. A key that
        // was not set reads as an empty string. The lambda holds this fixture, so the slot must be
        // restored before the fixture goes.
        services::app().readUserData = [this](const QString& key) { return settings.value(key); };
        QPrinter& printer = report::systemPrinter();
        savedFormat_ = printer.outputFormat();
        savedFile_ = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    void TearDown() override
    {
        // A test may end with its window still open. Deleting it also deletes the reports it owns,
        // so the pointers in reports must not be used from here on; if the window is already gone,
        // deleting null does nothing.
        delete frmPrintPreview;
        services::app().readUserData = savedSlot_;
        QPrinter& printer = report::systemPrinter();
        // The name goes back before the format, because QPrinter can switch the format by itself
        // when it is given a file name.
        printer.setOutputFileName(savedFile_);
        printer.setOutputFormat(savedFormat_);
        GuiTest::TearDown();
    }

    // A window of reports with these page counts, named R1, R2…, the first shown.
    TfrmPrintPreview& windowOf(std::initializer_list<int> pages)
    {
        int n = 0;
        for (int count : pages) {
            auto* r = new PagesReport(QStringLiteral("R%1").arg(++n), count);
            reports.push_back(r);
            // The last argument hands the report over to the window, so the vector only borrows
            // the pointer and nothing here deletes it.
            AddPreviewReport(r, n == 1, true);
        }
        return *frmPrintPreview;
    }

    zotest::TempDir dir;
    // Built from dir.path(), so dir has to be declared first: members are initialised in the order
    // of declaration.
    const QString pdf = dir.path() + QStringLiteral("/wydruk.pdf");
    QMap<QString, QString> settings; // the user's USER_DATA
    std::vector<PagesReport*> reports;

private:
    std::function<QString(const QString&)> savedSlot_;
    QPrinter::OutputFormat savedFormat_ = QPrinter::NativeFormat;
    QString savedFile_;
};

// A part is the report's index from 0, then its first and last page counted from 1 within that
// report. With 5 and 3 pages, 4..7 takes pages 4 to 5 of report 0, and 6 and 7 less the 5 pages
// before them give 1 to 2 of report 1. An end past the last page is cut back, and a start past it
// gives no parts.
TEST(PreviewPrintPartsTest, ARangeAcrossReportsTakesEachReportsOwnPages)
{
    const struct
    {
        std::vector<int> counts;
        int from, to;
        std::vector<PreviewPrintPart> parts;
    } cases[] = {
        {{5, 3}, 2, 3, {{0, 2, 3}}},
        {{5, 3}, 4, 7, {{0, 4, 5}, {1, 1, 2}}},
        {{5, 3}, 1, 8, {{0, 1, 5}, {1, 1, 3}}},
        {{5, 3}, 6, 6, {{1, 1, 1}}},
        {{5, 3}, 5, 20, {{0, 5, 5}, {1, 1, 3}}},
        {{5, 0, 3}, 5, 6, {{0, 5, 5}, {2, 1, 1}}}, // a report without pages prints nothing
        {{5, 3}, 9, 12, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewPrintParts(c.counts, c.from, c.to), c.parts) << c.from << ".." << c.to;
}

TEST_F(PrintPreviewTest, PagesAreNumberedAcrossReports)
{
    TfrmPrintPreview& w = windowOf({5, 3, 4});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Podgląd wydruków"));
    EXPECT_EQ(w.TotalPages(), 12);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 1 / 12"));
    // Page 1 is shown at first, so four steps reach the end of the first report and the fifth
    // crosses into the second.
    for (int i = 0; i < 5; ++i)
        w.NastepnaClick();
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 6 / 12")) << "page 1 of the second report";
    EXPECT_EQ(w.QRPreview->pageStore(), &reports[1]->pageStore());
    EXPECT_EQ(w.QRPreview->pageNumber(), 1);

    w.PoprzedniaClick();
    // CurrentReport and CurrentPage count from 0, while the status text counts from 1 over all
    // reports: 0 pages before this report, plus 4, plus 1, gives 5.
    EXPECT_EQ(w.CurrentReport(), 0);
    EXPECT_EQ(w.CurrentPage(), 4);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 5 / 12"));

    // From here the buttons themselves are clicked, which also checks that they are connected to
    // the handlers called directly above.
    for (int i = 0; i < 3; ++i)
        click(w.Nastepna);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 8 / 12")) << "the last page of the second report";
    click(w.Nastepna);
    EXPECT_EQ(w.CurrentReport(), 2);
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_TRUE(w.QRPreview->pageStore()->pages[0].containsText(QStringLiteral("R3 S1")));

    click(w.Ostatnia);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 12 / 12"));
    // Going forward from the last page, and below back from the first, changes nothing: the
    // numbers don't wrap round.
    click(w.Nastepna);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 12 / 12"));
    click(w.Pierwsza);
    click(w.Poprzednia);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 1 / 12"));
}

TEST_F(PrintPreviewTest, KeysPageAndZoomAndEscCloses)
{
    windowOf({2, 2});
    bool checked = false;
    // ShowPrintPreview returns only once the dialog has closed, so the checks are queued first and
    // run while it is open. The Escape at their end is what lets the call return.
    dialogs.answerDialog([&](QDialog& d) {
        auto& w = static_cast<TfrmPrintPreview&>(d);
        EXPECT_TRUE(w.MethodChosen());
        // Two steps from page 1 reach page 3 of 4, the first page of the second report, so the
        // keys cross reports as the buttons do.
        zotest::pressKey(Qt::Key_PageDown);
        zotest::pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 3 / 4"));
        zotest::pressKey(Qt::Key_End);
        zotest::pressKey(Qt::Key_PageUp);
        EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 3 / 4"));
        zotest::pressKey(Qt::Key_Home);
        EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 1 / 4"));
        // One step of zoom is 20: 100 goes up to 120, and two steps down give 80.
        zotest::pressKey(Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(w.QRPreview->zoom(), 120);
        click(w.ZoomOut);
        click(w.ZoomOut);
        EXPECT_EQ(w.QRPreview->zoom(), 80);
        click(w.Zoom_100);
        EXPECT_EQ(w.QRPreview->zoom(), 100);
        checked = true;
        zotest::pressKey(Qt::Key_Escape);
    });
    ShowPrintPreview();
    // Without this flag the test would pass even if the dialog never opened and none of the checks
    // ran.
    EXPECT_TRUE(checked);
    EXPECT_EQ(frmPrintPreview, nullptr) << "closing frees the window";
}

TEST_F(PrintPreviewTest, AnEmptyWindowStaysOnItsOnlyPage)
{
    // A null report opens the window without adding any pages: the total is 0, no report is
    // current, and the status still says page 1.
    AddPreviewReport(nullptr, true, true);
    TfrmPrintPreview& w = *frmPrintPreview;
    w.PierwszaClick();
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 1 / 0"));
    w.NastepnaClick();
    w.PoprzedniaClick();
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 1 / 0"));
    EXPECT_EQ(w.CurrentReport(), -1);
}

// Each method draws exactly the pages asked for, from reports prepared again.
TEST_F(PrintPreviewTest, BothMethodsPrintTheRangeThePageShownOrEverything)
{
    TfrmPrintPreview& w = windowOf({5, 3});
    // Pairs of the report's index from 0 and the page within it from 1: pages 4 to 7 of the whole
    // window.
    const Printed range{{0, 4}, {0, 5}, {1, 1}, {1, 2}};

    w.setPrintRange(4, 7);
    w.sbnWydrukClick();
    EXPECT_EQ(w.printedPages(), range);
    EXPECT_EQ(pdfPageCount(pdf), 4) << "one job";
    EXPECT_EQ(reports[0]->generations, 2) << "printing prepares the report again";
    w.sbnWydruk98Click();
    EXPECT_EQ(w.printedPages(), range);
    // Both jobs write to the same file, so the later one replaces the earlier and only the second
    // report's two pages are left to count.
    EXPECT_EQ(pdfPageCount(pdf), 2) << "the second report's own job";

    w.setPrintRange(2, 3);
    w.sbnWydrukClick();
    EXPECT_EQ(w.printedPages(), (Printed{{0, 2}, {0, 3}}));

    // Printing did not move the page shown, so six steps from page 1 lead to page 7, which is page
    // 2 of the second report.
    for (int i = 0; i < 6; ++i)
        w.NastepnaClick();
    // The range 2..3 is still set, and the single page wins over it.
    w.sbnOnePage->setChecked(true);
    w.sbnWydrukClick();
    EXPECT_EQ(w.printedPages(), (Printed{{1, 2}}));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    w.sbnWydruk98Click();
    EXPECT_EQ(w.printedPages(), (Printed{{1, 2}}));

    w.sbnOnePage->setChecked(false);
    // The range has to be cleared as well as the button released; with neither in force all 5 + 3
    // pages print.
    w.clearPrintRange();
    w.sbnWydrukClick();
    EXPECT_EQ(w.printedPages().size(), 8u) << "every page after a range and a single page";
    EXPECT_EQ(pdfPageCount(pdf), 8);
    EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 7 / 8")) << "the page shown stays";
}

TEST_F(PrintPreviewTest, CancellingTheProgressWhileTheSecondReportIsPreparedPrintsNothing)
{
    TfrmPrintPreview& w = windowOf({1, 1});
    // An earlier printout under the same name stays as it was.
    w.sbnWydrukClick();
    // Shows that the job does write the file when left alone, so its absence after the cancelled
    // job means something.
    ASSERT_EQ(pdfPageCount(pdf), 2);
    QFile(pdf).remove();

    int pressed = 0;
    // Called as a page of the second report starts, when the first report is already prepared, so
    // the cancel arrives in the middle of the job. The progress window is looked up among the
    // top-level widgets because the test has no pointer to it.
    reports[1]->onStartPage = [&](int) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = dynamic_cast<TfrmProgress*>(top);
            if (!box || !box->isVisible()) continue;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Drukowanie"));
            click(box->btnAnuluj);
            ++pressed;
        }
    };
    w.sbnWydrukClick();
    // Proves that the progress window was found and its button really clicked; otherwise the
    // checks below would say nothing about cancelling.
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled job writes no file";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "nor a temporary one";
    // The list from the earlier, finished printout is emptied too, so it never shows pages that
    // the last job did not print.
    EXPECT_TRUE(w.printedPages().empty());

    // The next job prints again, whole.
    reports[1]->onStartPage = nullptr;
    w.sbnWydrukClick();
    EXPECT_EQ(pdfPageCount(pdf), 2);
    EXPECT_EQ(w.printedPages().size(), 2u);
}

TEST_F(PrintPreviewTest, TheUsersPrintSettings)
{
    TfrmPrintPreview& w = windowOf({1, 2});
    reports[0]->printerSettings.paperSource = 3;
    // No setting has been made yet, so this checks the default: without "T" under DRUKSTARY all
    // the reports go into one job.
    w.SelectPrintMethod();
    EXPECT_EQ(w.printMethod(), TfrmPrintPreview::PrintMethod::OneJob);
    settings[QStringLiteral("AUTOPODAJNIK")] = QStringLiteral("N");
    w.Print();
    EXPECT_EQ(reports[0]->printerSettings.paperSource, 3) << "the report's own source stays";

    settings[QStringLiteral("DRUKSTARY")] = QStringLiteral("T");
    settings[QStringLiteral("AUTOPODAJNIK")] = QStringLiteral("T");
    // The method is chosen again after the change, since this call is what turns DRUKSTARY into a
    // print method.
    w.SelectPrintMethod();
    EXPECT_EQ(w.printMethod(), TfrmPrintPreview::PrintMethod::JobPerReport);
    w.Print();
    EXPECT_EQ(pdfPageCount(pdf), 2) << "one job per report: the last one's";
    for (PagesReport* r : reports)
        EXPECT_EQ(r->printerSettings.paperSource, report::kAutoPaperSource);
}

// With DRUKBEZP the producer's reports print at once and the window goes; without
// it the window shows. The window deletes only the reports it owns.
TEST_F(PrintPreviewTest, PrintWithoutPreviewAndWhoDeletesTheReports)
{
    settings[QStringLiteral("DRUKBEZP")] = QStringLiteral("T");
    bool ownedDeleted = false;
    // The report is handed over whole: by the time the call returns it has been printed and
    // deleted, and the window is gone.
    PreviewOrPrint(std::make_unique<PagesReport>(QStringLiteral("R1"), 3, &ownedDeleted));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_EQ(frmPrintPreview, nullptr);
    EXPECT_TRUE(ownedDeleted);

    settings[QStringLiteral("DRUKBEZP")] = QStringLiteral("N");
    bool keptDeleted = false;
    ownedDeleted = false;
    // This report lives on the stack, so it must be added with false as the last argument; a
    // window that owned it would delete memory that was never allocated with new.
    PagesReport kept(QStringLiteral("R1"), 2, &keptDeleted);
    // Its two pages come first, so the single page of the producer's report is number 2 + 1 = 3 of
    // 3.
    AddPreviewReport(&kept, true, false);
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TfrmPrintPreview&>(d);
        EXPECT_EQ(w.statusText(), QStringLiteral("   Strona: 3 / 3")) << "the producer's report is shown";
        click(w.Koniec);
    });
    PreviewOrPrint(std::make_unique<PagesReport>(QStringLiteral("R2"), 1, &ownedDeleted));
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(frmPrintPreview, nullptr);
    EXPECT_TRUE(ownedDeleted);
    EXPECT_FALSE(keptDeleted);
    // Reading the report after the window is gone shows that its pages outlived the window too.
    EXPECT_EQ(kept.pageCount(), 2);
}

} // namespace

namespace {

// The save dialog offers a PDF first, then the format the user saved in last.
TEST_F(PrintPreviewTest, SaveOffersThePdfFirstThenTheFormatSavedLast)
{
    TfrmPrintPreview& w = windowOf({1});
    QToolButton* save = zotest::child<QToolButton>(&w, QStringLiteral("sbnSave"));
    ASSERT_TRUE(save);
    const QString html = dir.path() + QStringLiteral("/wydruk.html");
    // The answer is queued before the click because the dialog opens, and is answered, within it.
    // The .html name is saved as HTML although PDF was offered, and this is the format the second
    // dialog starts with.
    dialogs.answerFile(html);
    save->click();
    // An empty name stands for a cancelled dialog: only the filter it offered matters here.
    dialogs.answerFile(QString());
    save->click();
    ASSERT_EQ(dialogs.fileRequests().size(), 2u);
    EXPECT_EQ(widgets::chosenFilter(dialogs.fileRequests()[0]), QStringLiteral("Plik PDF (*.pdf)"));
    EXPECT_EQ(widgets::chosenFilter(dialogs.fileRequests()[1]), QStringLiteral("Plik HTML (*.html)"));
    EXPECT_TRUE(QFile::exists(html));
}

// A window of several reports saves them all (a declaration prints a report a page).
TEST_F(PrintPreviewTest, SaveWritesThePagesOfEveryReport)
{
    TfrmPrintPreview& w = windowOf({2, 3});
    const QString file = dir.path() + QStringLiteral("/wszystko.pdf");
    dialogs.answerFile(file);
    zotest::child<QToolButton>(&w, QStringLiteral("sbnSave"))->click();
    // The 2 and 3 pages end up in one file, so 5 are counted.
    EXPECT_EQ(pdfPageCount(file), 5);
}

} // namespace
