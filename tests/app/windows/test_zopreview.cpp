// The report preview window: page buttons and keys, the zoom limits, saving the
// pages as a report file or an export and opening a report file again, printing,
// and the report engine's preview call opening it.
#include "app/windows/zopreview.h"

#include "platform/report/PreviewControl.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "support/TempDir.h"
#include "support/gui/DialogHandler.h"
#include "support/gui/GuiInput.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>

using namespace zotest;

namespace {

// Pages that say which they are.
std::shared_ptr<report::PageStore> storeOf(int pages, const QString& title = QString())
{
    // Pages are numbered from 1 in their text but from 0 in the store, so pages[2] carries "Strona
    // nr 3". The distinct texts let a test tell which pages reached a file.
    auto store = std::make_shared<report::PageStore>();
    store->title = title;
    for (int n = 1; n <= pages; ++n) {
        report::Page page;
        report::PageItem text;
        text.rect = QRectF(20, 20, 100, 8);
        text.text = QStringLiteral("Strona nr %1").arg(n);
        page.items().push_back(text);
        store->pages.push_back(page);
    }
    return store;
}

// googletest builds a new fixture object for each test, so files written under dir by one test are
// not met by another.
class ZoPreviewTest : public GuiTest
{
protected:
    QString status(const TZoPreview1& w) const { return w.pnlStrona->text(); }
    TempDir dir;
};

TEST_F(ZoPreviewTest, OnePageReportHasNoPageButtons)
{
    // The store has no title here, so the window falls back to its own caption; the titled store
    // further down replaces it.
    TZoPreview1 w(storeOf(1));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PODGLĄD WYDRUKU"));
    EXPECT_EQ(status(w), QStringLiteral("Strona 1 z 1"));
    EXPECT_EQ(w.pnlZoom->text(), QStringLiteral("0%"));
    for (QToolButton* b : {w.tbnFirstPage, w.tbnPreviousPage, w.tbnNextPage, w.tbnLastPage})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.tbnZoomToWidth->isChecked());
    EXPECT_EQ(w.QRPreview->zoom(), 100);

    TZoPreview1 titled(storeOf(2, QStringLiteral("Dziennik")));
    EXPECT_EQ(titled.windowTitle(), QStringLiteral("Dziennik"));
    // On page 1 of 2 just the forward direction is open, which shows that the buttons follow the
    // position and not merely the page count.
    EXPECT_TRUE(titled.tbnNextPage->isEnabled());
    EXPECT_FALSE(titled.tbnPreviousPage->isEnabled());
}

TEST_F(ZoPreviewTest, PageKeysAndScrollKeys)
{
    TZoPreview1 w(storeOf(4));
    // pressKey takes no target widget, so the window must really be active; the assertion stops
    // the test before the keys go nowhere.
    ASSERT_TRUE(showActive(&w));
    pressKey(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(status(w), QStringLiteral("Strona 4 z 4"));
    pressKey(Qt::Key_Home);
    // From page 1 this moves a single page, to 2. Were the modifier tested loosely, the key would
    // act like Ctrl+PageDown and land on page 4.
    pressKey(Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(status(w), QStringLiteral("Strona 2 z 4")) << "Ctrl with Shift is no Ctrl alone";
    pressKey(Qt::Key_End);
    // End goes to page 4 and PageUp steps back one, hence 3.
    pressKey(Qt::Key_PageUp);
    EXPECT_EQ(status(w), QStringLiteral("Strona 3 z 4"));
    pressKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(status(w), QStringLiteral("Strona 1 z 4"));
    EXPECT_FALSE(w.tbnFirstPage->isEnabled());
    EXPECT_TRUE(w.tbnLastPage->isEnabled());

    // Enlarged so that the page outgrows the viewport and the scroll bar gets a range. With a
    // maximum of 0 the checks below would pass without any scrolling, which the assertion rules
    // out.
    w.QRPreview->setZoom(400);
    QScrollBar* bar = w.QRPreview->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    pressKey(Qt::Key_Down, Qt::AltModifier);
    // One Alt+arrow step is a tenth of the whole range, rounded: a maximum of 1234 gives 123. The
    // step back up then returns exactly to 0.
    EXPECT_EQ(bar->value(), qRound(bar->maximum() / 10.0));
    pressKey(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(bar->value(), 0);

    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ZoPreviewTest, ZoomStepsOfFiveWithinTheLimits)
{
    TZoPreview1 w(storeOf(1));
    click(w.tbnZoomIn);
    EXPECT_EQ(w.QRPreview->zoom(), 105);
    // The lower limit: a step of 5 down from 5 would give 0, so the zoom stays where it was.
    w.QRPreview->setZoom(5);
    click(w.tbnZoomOut);
    EXPECT_EQ(w.QRPreview->zoom(), 5) << "0 is below the preview's limit";
    // The upper limit: 2005 is refused and 2000 stays.
    w.QRPreview->setZoom(2000);
    click(w.tbnZoomIn);
    EXPECT_EQ(w.QRPreview->zoom(), 2000);
    click(w.tbnZoomTo100);
    EXPECT_EQ(w.QRPreview->zoom(), 100);
    // The zoom mode buttons exclude each other: choosing 100% releases the fit-to-width button
    // that is checked when the window is created.
    EXPECT_TRUE(w.tbnZoomTo100->isChecked());
    EXPECT_FALSE(w.tbnZoomToWidth->isChecked());
}

TEST_F(ZoPreviewTest, SavedReportOpensAgainWithoutPrinterSetup)
{
    // Declared outside the block because the second window opens what the first one saved, after
    // the first is gone.
    const QString path = dir.path() + QStringLiteral("/raport.QRP");
    {
        TZoPreview1 w(storeOf(3, QStringLiteral("Bilans")));
        dialogs.answerFile(path);
        click(w.tbnSaveReport);
        // An assertion and not an expectation, since the next line indexes the first request.
        ASSERT_EQ(dialogs.fileRequests().size(), 1u);
        const QString filter = dialogs.fileRequests()[0].filter;
        EXPECT_TRUE(filter.startsWith(QStringLiteral("Plik raportu (*.QRP);;"))) << filter.toStdString();
        EXPECT_TRUE(filter.contains(QStringLiteral("(*.csv)"))) << filter.toStdString();
        EXPECT_TRUE(QFile::exists(path));

        // The same button also exports: here the answered name ends in .csv and the file holds the
        // pages' texts. Looking for page 3 shows that the export reaches the last page.
        dialogs.answerFile(dir.path() + QStringLiteral("/raport.csv"));
        click(w.tbnSaveReport);
        QFile csv(dir.path() + QStringLiteral("/raport.csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_TRUE(csv.readAll().contains("Strona nr 3"));
    }

    // A window made without a store counts from zero, the state to which the failed loads below
    // must leave it unchanged.
    TZoPreview1 w;
    EXPECT_EQ(status(w), QStringLiteral("Strona 0 z 0"));
    dialogs.answerFile(dir.path() + QStringLiteral("/brak.QRP"));
    // This answers the error message that follows the file dialog; both replies are queued before
    // the click that uses them.
    dialogs.answer(mrOk);
    click(w.tbnLoadReport);
    EXPECT_EQ(dialogs.messages().back().request.text, QStringLiteral("Plik nie istnieje"));
    // Printer setup is still enabled after a failed load; only the successful load at the end
    // disables it.
    EXPECT_TRUE(w.tbnPrintSetup->isEnabled()) << "the preview stays as it was";

    QFile other(dir.path() + QStringLiteral("/inny.QRP"));
    // This file exists and has the right extension but foreign content, so the refusal must come
    // from reading it and not from its name.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("to nie jest raport");
    // Closing flushes QFile's buffer, so the window reads the full text and not an empty file.
    other.close();
    dialogs.answerFile(other.fileName());
    dialogs.answer(mrOk);
    click(w.tbnLoadReport);
    EXPECT_TRUE(
        dialogs.messages().back().request.text.contains(QStringLiteral("nie jest zapisanym wydrukiem")));
    EXPECT_EQ(status(w), QStringLiteral("Strona 0 z 0"));

    dialogs.answerFile(path);
    click(w.tbnLoadReport);
    EXPECT_EQ(dialogs.fileRequests().back().filter, QStringLiteral("Plik raportu (*.QRP)"));
    EXPECT_EQ(status(w), QStringLiteral("Strona 1 z 3"));
    // The store is dereferenced on the next line, so a null one must end the test here.
    ASSERT_NE(w.QRPreview->pageStore(), nullptr);
    EXPECT_TRUE(w.QRPreview->pageStore()->pages[2].containsText(QStringLiteral("Strona nr 3")));
    EXPECT_FALSE(w.tbnPrintSetup->isEnabled());
    EXPECT_TRUE(w.tbnPrint->isEnabled());
}

TEST_F(ZoPreviewTest, PrintsEveryPageOnTheProgramsPrinter)
{
    QPrinter& printer = report::systemPrinter();
    // The printer is a shared object that outlives this test, so its format and file name are kept
    // to be put back at the end.
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString file = printer.outputFileName();
    const QString pdf = dir.path() + QStringLiteral("/wydruk.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    TZoPreview1 w(storeOf(3));
    click(w.tbnPrint);
    QProcess pdfinfo;
    // The page count is taken from the finished PDF by the external pdfinfo tool, which must be
    // installed and gets 20 seconds to answer.
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(pdfinfo.waitForFinished(20000));
    // The word boundary after the 3 keeps a count such as 31 from matching.
    EXPECT_TRUE(QString::fromUtf8(pdfinfo.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));

    // The name goes back before the format because QPrinter::setOutputFileName can change the
    // output format itself; set last, the saved format holds.
    printer.setOutputFileName(file);
    printer.setOutputFormat(format);
}

// The engine's preview call opens the window on the report's pages, preparing
// the report when nobody did; modeless, the window frees itself when closed.
TEST_F(ZoPreviewTest, TheReportEnginesPreviewOpensTheWindow)
{
    TQRQTVPreviewInterface::Register();
    report::Report printout;
    printout.title = QStringLiteral("Zestawienie");
    printout.band(report::BandType::Title)
        ->addLabel(QStringLiteral("qrlTytul"), QRectF(0, 0, 80, 8), QStringLiteral("Zestawienie obrotów"));
    dialogs.answerDialog([](QDialog& d) {
        auto& w = static_cast<TZoPreview1&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Zestawienie"));
        EXPECT_EQ(w.pnlStrona->text(), QStringLiteral("Strona 1 z 1"));
        EXPECT_TRUE(w.QRPreview->pageStore()->pages[0].containsText(QStringLiteral("Zestawienie obrotów")));
        click(w.tbnExit);
    });
    // The modal call returns only after the window is closed, so the queued handler does its
    // checks and presses Exit inside it.
    printout.preview(true);
    EXPECT_TRUE(printout.prepared());

    // The modeless call returns with the window still open and hands back no pointer, so the
    // window is looked up among the visible top-level widgets.
    printout.preview(false);
    TZoPreview1* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = dynamic_cast<TZoPreview1*>(top); w && w->isVisible()) shown = w;
    ASSERT_NE(shown, nullptr);
    // QPointer becomes null when its object is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<TZoPreview1> guard(shown);
    shown->close();
    // No event loop runs here to carry out a deferred deletion, so the pending event is delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The handler is static on Report and would otherwise stay in force for tests that run later
    // in this process.
    report::Report::setPreviewHandler(nullptr);
}

} // namespace
