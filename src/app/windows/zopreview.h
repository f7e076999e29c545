// The program's own preview of the report engine: every report previewed through
// report::Report::preview() opens TZoPreview1 on its pages (the main window
// registers it when it is made). The window pages and zooms, prints the pages on
// the program's printer, saves them as a report file or through an export filter,
// and opens a saved report file. Start-up also makes one hidden instance that
// lives for the run.
#pragma once

#include "platform/report/PrinterSettings.h"
#include "platform/widgets/Form.h"

#include <memory>

class QButtonGroup;
class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace report {
class PreviewControl;
class Report;
struct PageStore;
} // namespace report

class TZoPreview1 : public widgets::Form
{
public:
    // The messages of a generation still running; generation ends before a preview
    // window opens, so they are there for the checks that keep print, printer setup
    // and closing away from a store still growing.
    static const QString kStillPreparing;
    static const QString kAbortPreparing;

    // With a store the window shows it (its title, when there is one, as the
    // caption); the settings are those of the report that made it.
    explicit TZoPreview1(std::shared_ptr<const report::PageStore> store = nullptr,
                         const report::PrinterSettings& settings = {}, QWidget* parent = nullptr);
    ~TZoPreview1() override;

    report::PreviewControl* QRPreview;
    QStatusBar* StatusBar;
    QLabel* pnlZoom;   // panel 0
    QLabel* pnlStrona; // panel 1
    QToolBar* ToolBar1;
    QToolButton* tbnZoomToFit;
    QToolButton* tbnZoomTo100;
    QToolButton* tbnZoomToWidth;
    QToolButton* tbnZoomIn;
    QToolButton* tbnZoomOut;
    QToolButton* tbnFirstPage;
    QToolButton* tbnPreviousPage;
    QToolButton* tbnNextPage;
    QToolButton* tbnLastPage;
    QToolButton* tbnPrintSetup;
    QToolButton* tbnPrint;
    QToolButton* tbnSaveReport;
    QToolButton* tbnLoadReport;
    QToolButton* tbnExit;

    void UpdateStatus();
    void UpdateButtons();
    // The page store is complete (generation has ended).
    bool generationFinished() const { return true; }
    const report::PrinterSettings& printerSettings() const { return settings_; }

    void tbnPrintClick();
    void tbnPrintSetupClick();
    void tbnSaveReportClick();
    void tbnLoadReportClick();

private:
    void goToPage(int page);
    void scrollByTenth(bool horizontal, int direction);

    std::shared_ptr<const report::PageStore> store_;
    report::PrinterSettings settings_;
    QButtonGroup* zoomGroup_;
};

// The report engine's preview interface of the program: the report's pages in a
// new TZoPreview1, modeless (the window frees itself when closed) or modal.
class TQRQTVPreviewInterface
{
public:
    static TZoPreview1* Show(report::Report& report);
    static void ShowModal(report::Report& report);
    // Makes it the report engine's preview (report::Report::setPreviewHandler).
    static void Register();
};
