// The shared print preview of the printouts. A producer builds its reports, hands
// each to the one preview window with AddPreviewReport and then shows the window
// or prints everything at once (PreviewOrPrint decides by the user's setting
// "DRUKBEZP"). The window shows the reports as one run of pages numbered across
// all of them, zooms, prints all pages, a range or the page shown (as one print
// job, or as one job per report with the user's setting "DRUKSTARY"), and exports
// the report shown. Printing prepares each report again before its pages are
// drawn, so the printout's own handlers run once more.
#pragma once

#include "platform/widgets/Form.h"

#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStatusBar;
class QToolButton;

namespace report {
class PreviewControl;
class PrintJob;
class Report;
struct PageStore;
} // namespace report

// The pages of one report that a print takes: its index in the window and its
// own pages firstPage..lastPage (1-based).
struct PreviewPrintPart
{
    int report = 0;
    int firstPage = 0;
    int lastPage = 0;
    bool operator==(const PreviewPrintPart&) const = default;
};

// Pages from..to, numbered across reports with the given page counts, as the part
// each report prints; reports outside the range, or left with no page of theirs
// in it, print nothing.
std::vector<PreviewPrintPart> PreviewPrintParts(const std::vector<int>& pageCounts, int from, int to);

// The pictures of the previews' tool buttons (this window's and the report
// preview window's).
enum class PreviewGlyph {
    First,
    Previous,
    Next,
    Last,
    ZoomIn,
    ZoomOut,
    WholePage,
    PageWidth,
    Zoom100,
    PrinterSetup,
    Print,
    OnePage,
    Save,
    Open,
    Exit
};
QIcon PreviewIcon(PreviewGlyph glyph);
// A flat tool button of the previews with its name, hint and picture; it takes no
// focus, so the page keys keep reaching the window.
QToolButton* NewPreviewButton(QWidget* parent, const char* name, const char* hint, PreviewGlyph glyph);

class TfrmPrintPreview : public widgets::Form
{
public:
    enum class PrintMethod { OneJob, JobPerReport };
    // A page drawn by the last print: the report's index and its own page number.
    struct PrintedPage
    {
        int report = 0;
        int page = 0;
        bool operator==(const PrintedPage&) const = default;
    };

    explicit TfrmPrintPreview(QWidget* parent = nullptr);
    // Disposes of the reports the window owns.
    ~TfrmPrintPreview() override;

    QWidget* pnlTools;
    QToolButton* Pierwsza;
    QToolButton* Poprzednia;
    QToolButton* Nastepna;
    QToolButton* Ostatnia;
    QToolButton* Zoomin;
    QToolButton* ZoomOut;
    QToolButton* Kartka;
    QToolButton* Do_szerokosci;
    QToolButton* Zoom_100;
    QToolButton* Drukarka_Setup;
    QToolButton* sbnWydruk;
    QToolButton* sbnOnePage;
    QToolButton* sbnSave;
    QToolButton* Koniec;
    report::PreviewControl* QRPreview;
    QStatusBar* StatusBar;
    QLabel* lblStatus;

    // Prepares the report and appends it; with ShowNow it becomes the one shown.
    // An owned report is deleted with the window (also when preparing it fails).
    void AddReport(report::Report* Report, bool ShowNow, bool OwnedByPreview);
    void ShowCurrentPage();
    void UpdatePageInfo();
    QString statusText() const;

    void PierwszaClick();
    void PoprzedniaClick();
    void NastepnaClick();
    void OstatniaClick();

    // Binds the print button to one of the two methods and turns the printer to
    // the first report's orientation.
    void SelectPrintMethod();
    bool MethodChosen() const { return methodChosen_; }
    PrintMethod printMethod() const { return method_; }
    // What the print button does (binding the method first when not yet bound).
    void Print();
    // One print job for all pages; one print job per report. Errors end or abort
    // the job and go on to the caller.
    void sbnWydrukClick();
    void sbnWydruk98Click();
    // During a one-job print: draws the pages FirstPage..LastPage of the report
    // just prepared into the job; PrintCancelled stops the job, which is aborted.
    void PagesReady(const report::PageStore& store);
    void PrintCancelled() { cancelled_ = true; }
    const std::vector<PrintedPage>& printedPages() const { return printed_; }

    // The page range of the printer setup (pages numbered across the reports);
    // without one every page prints.
    void setPrintRange(int from, int to);
    void clearPrintRange() { rangeFrom_ = rangeTo_ = 0; }
    bool hasPrintRange() const { return rangeFrom_ > 0; }
    void Drukarka_SetupClick();
    void sbnSaveClick();

    int reportCount() const { return int(reports_.size()); }
    report::Report* reportAt(int index) const { return reports_[size_t(index)]; }
    int CurrentReport() const { return currentReport_; }
    int CurrentPage() const { return currentPage_; }
    int TotalPages() const { return totalPages_; }
    int PrintedCount() const { return printedCount_; }

private:
    void zoomBy(int step);
    void applyPaperSource();
    std::vector<int> pageCounts() const;
    std::vector<PreviewPrintPart> partsToPrint() const;
    void afterPrint();
    void guarded(const std::function<void()>& action);

    std::vector<report::Report*> reports_;
    QStringList ownedFlags_; // "T" the window deletes the report, "F" it leaves it
    int currentReport_ = -1;
    int currentPage_ = 0;
    int totalPages_ = 0;
    bool methodChosen_ = false;
    PrintMethod method_ = PrintMethod::OneJob;
    bool cancelled_ = false;
    int printedCount_ = 0;
    int firstPage_ = -1, lastPage_ = -1;
    int rangeFrom_ = 0, rangeTo_ = 0;
    report::PrintJob* job_ = nullptr;
    int printingReport_ = -1;
    std::vector<PrintedPage> printed_;
};

// The one preview window; nullptr when there is none.
extern TfrmPrintPreview* frmPrintPreview;

// Creates the window when there is none and adds the report to it.
void AddPreviewReport(report::Report* Report, bool ShowNow, bool OwnedByPreview);
// Creates the window when there is none and shows it modally; closing frees it.
void ShowPrintPreview();
// Prints every page of every report added without showing the window, which is
// released afterwards (also when printing fails).
void PrintPreviewReports();
// The producers' last step: prints at once when the user's setting "DRUKBEZP" is
// "T", otherwise shows the preview. A report given is added before that, shown
// and owned by the preview. An error of preparing or printing is shown to the user.
void PreviewOrPrint(std::unique_ptr<report::Report> report = nullptr);
