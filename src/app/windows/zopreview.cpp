// TZoPreview1 and the preview interface that opens it. The window works on a
// shared page store: the report's own, or one read back from a report file.
#include "app/windows/zopreview.h"

#include "platform/report/Export.h"
#include "platform/report/PreviewControl.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/SavedReport.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// Displays a prepared report's pages in a window with a toolbar, and lets the user page, zoom,
// print, save and load. The buttons and keys act on one preview control, and each page change goes
// through goToPage so that the status text and button states follow. The control and the window
// share the page store, so loading a file has to replace it in both. Printing uses settings_,
// which start as the report's own and which the setup dialog changes. The preview interface at the
// end prepares the report where needed and opens the window, modally or not.
const QString TZoPreview1::kStillPreparing =
    QStringLiteral("Wydruk jest jeszcze przygotowywany. Proszę spróbować za chwilę.");
const QString TZoPreview1::kAbortPreparing =
    QStringLiteral("Wydruk jest właśnie generowany.\r\nCzy chcesz przerwać przygotowywanie wydruku?");

namespace {

// In the units of setZoom: from 100 one step gives 105 or 95.
constexpr int kZoomStep = 5;
const QString kCaption = QStringLiteral("PODGLĄD WYDRUKU");
const QString kReportFileFilter =
    QStringLiteral("Plik raportu (*.%1)").arg(QLatin1String(report::kSavedReportExtension));
const QString kCannotPrint = QStringLiteral("Nie można rozpocząć wydruku na wybranej drukarce.");

// One place for printing, saving and loading errors, so an exception is reported there instead of
// leaving a Qt slot.
void showFailure(const std::exception& e)
{
    widgets::reportDataError(e);
}

} // namespace

// The shared pointer keeps the pages alive as long as the window needs them. A null store is
// accepted here; the title then falls back to the general caption, as it does for an empty title.
TZoPreview1::TZoPreview1(std::shared_ptr<const report::PageStore> store,
                         const report::PrinterSettings& settings, QWidget* parent)
    : widgets::Form(parent), store_(std::move(store)), settings_(settings)
{
    setObjectName(QStringLiteral("ZoPreview1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(store_ && !store_->title.isEmpty() ? store_->title : kCaption);
    setWindowState(Qt::WindowMaximized);
    resize(800, 600);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setOrientation(Qt::Vertical);
    ToolBar1->setIconSize(QSize(24, 24));
    // Fills the member passed by reference while adding the button, so the order of the calls
    // below is the order on the toolbar.
    auto button = [this](QToolButton*& b, const char* name, const char* hint, PreviewGlyph glyph) {
        b = NewPreviewButton(ToolBar1, name, hint, glyph);
        ToolBar1->addWidget(b);
    };
    button(tbnZoomToFit, "tbnZoomToFit", "Cała strona", PreviewGlyph::WholePage);
    button(tbnZoomTo100, "tbnZoomTo100", "100%", PreviewGlyph::Zoom100);
    button(tbnZoomToWidth, "tbnZoomToWidth", "Powiększ do szerokości", PreviewGlyph::PageWidth);
    button(tbnZoomIn, "tbnZoomIn", "Powiększ", PreviewGlyph::ZoomIn);
    button(tbnZoomOut, "tbnZoomOut", "Pomniejsz", PreviewGlyph::ZoomOut);
    ToolBar1->addSeparator();
    button(tbnFirstPage, "tbnFirstPage", "Pierwsza Strona", PreviewGlyph::First);
    button(tbnPreviousPage, "tbnPreviousPage", "Poprzednia Strona", PreviewGlyph::Previous);
    button(tbnNextPage, "tbnNextPage", "Następna Strona", PreviewGlyph::Next);
    button(tbnLastPage, "tbnLastPage", "Ostatnia Strona", PreviewGlyph::Last);
    ToolBar1->addSeparator();
    button(tbnPrintSetup, "tbnPrintSetup", "Ustawienia drukarki", PreviewGlyph::PrinterSetup);
    button(tbnPrint, "tbnPrint", "Drukuj", PreviewGlyph::Print);
    ToolBar1->addSeparator();
    button(tbnSaveReport, "tbnSaveReport", "Zapisz Raport", PreviewGlyph::Save);
    button(tbnLoadReport, "tbnLoadReport", "Otwórz Raport", PreviewGlyph::Open);
    ToolBar1->addSeparator();
    button(tbnExit, "tbnExit", "Wyjście", PreviewGlyph::Exit);

    // Only the three preset zooms belong to the group, so checking one unchecks the others. The
    // step buttons stay outside it and leave the checked preset as it is.
    zoomGroup_ = new QButtonGroup(this);
    zoomGroup_->setExclusive(true);
    for (QToolButton* b : {tbnZoomToFit, tbnZoomTo100, tbnZoomToWidth}) {
        b->setCheckable(true);
        zoomGroup_->addButton(b);
    }
    tbnZoomToWidth->setChecked(true); // the zoom itself starts at 100

    QRPreview = new report::PreviewControl(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->setPageStore(store_);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    pnlZoom = new QLabel(QStringLiteral("0%"), StatusBar);
    pnlZoom->setObjectName(QStringLiteral("pnlZoom"));
    pnlZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlZoom->setMinimumWidth(60);
    pnlStrona = new QLabel(StatusBar);
    pnlStrona->setObjectName(QStringLiteral("pnlStrona"));
    StatusBar->addWidget(pnlZoom);
    StatusBar->addWidget(pnlStrona, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(ToolBar1);
    body->addWidget(QRPreview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);

    // Turns a zoom method into a click handler. The method pointer is captured by value because
    // the parameter no longer exists when the click comes. Pending events are handled first, so
    // that outstanding resizes reach the control before the zoom is computed from its size.
    auto fit = [this](void (report::PreviewControl::*zoom)()) {
        return [this, zoom] {
            QCoreApplication::processEvents();
            (QRPreview->*zoom)();
        };
    };
    QObject::connect(tbnZoomToFit, &QToolButton::clicked, this, fit(&report::PreviewControl::zoomToFit));
    QObject::connect(tbnZoomToWidth, &QToolButton::clicked, this, fit(&report::PreviewControl::zoomToWidth));
    QObject::connect(tbnZoomTo100, &QToolButton::clicked, this, [this] {
        QCoreApplication::processEvents();
        QRPreview->setZoom(100);
    });
    QObject::connect(tbnZoomIn, &QToolButton::clicked, this,
                     [this] { QRPreview->setZoom(QRPreview->zoom() + kZoomStep); });
    QObject::connect(tbnZoomOut, &QToolButton::clicked, this,
                     [this] { QRPreview->setZoom(QRPreview->zoom() - kZoomStep); });
    QObject::connect(tbnFirstPage, &QToolButton::clicked, this, [this] { goToPage(1); });
    QObject::connect(tbnPreviousPage, &QToolButton::clicked, this,
                     [this] { goToPage(QRPreview->pageNumber() - 1); });
    QObject::connect(tbnNextPage, &QToolButton::clicked, this,
                     [this] { goToPage(QRPreview->pageNumber() + 1); });
    QObject::connect(tbnLastPage, &QToolButton::clicked, this, [this] { goToPage(QRPreview->pageCount()); });
    QObject::connect(tbnPrintSetup, &QToolButton::clicked, this, [this] { tbnPrintSetupClick(); });
    QObject::connect(tbnPrint, &QToolButton::clicked, this, [this] { tbnPrintClick(); });
    QObject::connect(tbnSaveReport, &QToolButton::clicked, this, [this] { tbnSaveReportClick(); });
    QObject::connect(tbnLoadReport, &QToolButton::clicked, this, [this] { tbnLoadReportClick(); });
    QObject::connect(tbnExit, &QToolButton::clicked, this, [this] { close(); });
    setCancelButton(tbnExit);

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // Keys of the numeric pad carry an extra modifier; removing it lets Alt with a pad arrow
        // match the exact comparisons below.
        const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
        const bool ctrlAlone = mods == Qt::ControlModifier;
        const bool alt = mods == Qt::AltModifier;
        switch (key) {
        case Qt::Key_Escape:
            close();
            break;
        case Qt::Key_PageUp:
            // Ctrl jumps to the first page, otherwise one page back. On page 1 this asks for page
            // 0, which goToPage leaves to the control to ignore.
            goToPage(ctrlAlone ? 1 : QRPreview->pageNumber() - 1);
            break;
        case Qt::Key_PageDown:
            goToPage(ctrlAlone ? QRPreview->pageCount() : QRPreview->pageNumber() + 1);
            break;
        case Qt::Key_Home:
            goToPage(1);
            break;
        case Qt::Key_End:
            goToPage(QRPreview->pageCount());
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Returning here skips the key reset below, so an arrow without Alt keeps its normal
            // handling.
            if (!alt) return;
            scrollByTenth(true, key == Qt::Key_Left ? -1 : 1);
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (!alt) return;
            scrollByTenth(false, key == Qt::Key_Up ? -1 : 1);
            break;
        default:
            return;
        }
        // Reached only for keys handled above; zero tells the form that the key is used up.
        key = 0;
    };
    onShow = [this] {
        UpdateStatus();
        QRPreview->setFocus();
    };
    // Once the pages are finished the window closes without a question. Until then any answer but
    // yes keeps it open.
    onCloseQuery = [this] { return generationFinished() || AskYesNo(kAbortPreparing) == mrYes; };
    UpdateStatus();
}

TZoPreview1::~TZoPreview1() = default;

// Has to run after every change of page or store, because the page text and the button states are
// not updated by the control itself.
void TZoPreview1::UpdateStatus()
{
    pnlStrona->setText(QStringLiteral("Strona ") + QString::number(QRPreview->pageNumber()) +
                       QStringLiteral(" z ") + QString::number(QRPreview->pageCount()));
    UpdateButtons();
}

// On page 1 of 3 the backward buttons are off and the forward ones on; with a single page all four
// are off.
void TZoPreview1::UpdateButtons()
{
    const int page = QRPreview->pageNumber();
    tbnPreviousPage->setEnabled(page > 1);
    tbnFirstPage->setEnabled(page > 1);
    tbnNextPage->setEnabled(page < QRPreview->pageCount());
    tbnLastPage->setEnabled(page < QRPreview->pageCount());
}

// Callers may pass a neighbouring page without checking the limits. The status is read back from
// the control, so it shows the page really displayed, not the one asked for.
void TZoPreview1::goToPage(int page)
{
    QRPreview->setPageNumber(page); // ignored outside the store or when shown already
    UpdateStatus();
}

// Moves by a tenth of the bar's range, rounded: a range of 0 to 1234 gives steps of 123. No limit
// check is needed, since QScrollBar keeps its value within the range.
void TZoPreview1::scrollByTenth(bool horizontal, int direction)
{
    QScrollBar* bar = horizontal ? QRPreview->horizontalScrollBar() : QRPreview->verticalScrollBar();
    bar->setValue(bar->value() + direction * int(std::lround((bar->maximum() - bar->minimum()) / 10.0)));
}

void TZoPreview1::tbnPrintClick()
{
    // Printing waits for the complete store, as the pages are still being added until then.
    if (!generationFinished()) {
        ShowMessage(kStillPreparing);
        return;
    }
    if (!store_ || store_->pageCount() == 0) return;
    try {
        QPrinter& printer = report::systemPrinter();
        // Applied at each print, because the printer object is shared with the rest of the program
        // and may hold another report's settings.
        report::applySettings(printer, settings_, store_->orientation, store_->title);
        // A firstPage of 0 means that no range was chosen and becomes 1; lastPage is passed on as
        // it is. A false result is turned into an exception so that it is reported in the same way
        // as other failures.
        if (!report::printPages(printer, *store_, std::max(1, settings_.firstPage), settings_.lastPage))
            throw std::runtime_error(kCannotPrint.toStdString());
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void TZoPreview1::tbnPrintSetupClick()
{
    if (!generationFinished()) {
        ShowMessage(kStillPreparing);
        return;
    }
    QPrinter& printer = report::systemPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrintSetup"));
    dialog.setWindowTitle(QStringLiteral("Ustawienia drukarki"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The limits offered are the pages in the preview; with no pages the dialog keeps its own
    // defaults.
    if (QRPreview->pageCount() > 0) dialog.setMinMax(1, QRPreview->pageCount());
    // After a cancel, settings_ stay as they were.
    if (widgets::Dialogs::execModal(dialog) != mrOk) return;
    settings_.printerName = printer.printerName();
    settings_.copies = printer.copyCount();
    settings_.duplex = printer.duplex() != QPrinter::DuplexNone;
    // Pages 2 to 5 are stored as 2 and 5, while printing everything stores 0 and 0, the mark for
    // no range.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    settings_.firstPage = range ? printer.fromPage() : 0;
    settings_.lastPage = range ? printer.toPage() : 0;
    // The range is this report's own, not the program printer's.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
}

// The extension of the chosen name decides the format, not the filter picked in the dialog. The
// filters come from the registered export formats, after the program's own report file.
void TZoPreview1::tbnSaveReportClick()
{
    if (!store_) return;
    QStringList filters{kReportFileFilter};
    for (const report::ExportFilter& f : report::exportFilters())
        filters << f.description + QStringLiteral(" (*.") + f.extension + u')';
    const QString path = widgets::Dialogs::saveFileName(
        this,
        widgets::FileRequest{QStringLiteral("Zapisz raport"), QString(), filters.join(QStringLiteral(";;")),
                             QLatin1String(report::kSavedReportExtension)});
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix();
    try {
        for (const report::ExportFilter& f : report::exportFilters())
            if (suffix.compare(f.extension, Qt::CaseInsensitive) == 0) {
                report::exportPages(*store_, f.format, path);
                return;
            }
        // The report file, first in the list, also for a name of another extension.
        if (generationFinished()) report::saveReport(*store_, path);
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void TZoPreview1::tbnLoadReportClick()
{
    const QString path = widgets::Dialogs::openFileName(
        this, widgets::FileRequest{QStringLiteral("Otwórz raport"), QString(), kReportFileFilter,
                                   QLatin1String(report::kSavedReportExtension)});
    if (path.isEmpty()) {
        UpdateStatus();
        return;
    }
    if (!QFileInfo(path).isFile()) {
        ShowMessage(QStringLiteral("Plik nie istnieje"));
    } else {
        try {
            // The file is read completely before store_ changes, so if loading throws, the window
            // keeps its previous pages and settings. The old store is only released here and lives
            // on if the report still shares it.
            store_ = std::make_shared<const report::PageStore>(report::loadReport(path));
            settings_ = {}; // the file keeps pages, not the printer settings of its report
            // The control holds its own reference to the store and must be given the new one
            // before page 1 is requested.
            QRPreview->setPageStore(store_);
            QRPreview->setPageNumber(1);
            // A loaded file prints with default settings, so the setup button is switched off.
            tbnPrintSetup->setEnabled(false);
            tbnPrint->setEnabled(true);
        } catch (const std::exception& e) {
            showFailure(e);
        }
    }
    // Also runs after a failed load, when it simply shows the old pages again.
    UpdateStatus();
}

// ---- the preview interface

TZoPreview1* TQRQTVPreviewInterface::Show(report::Report& report)
{
    // A report that is already prepared is reused, so opening a preview again does not build its
    // pages twice.
    if (!report.prepared()) report.prepare();
    auto* window = new TZoPreview1(report.sharedPageStore(), report.printerSettings);
    // The window has no parent or other owner here, so closing must free it. The returned pointer
    // is valid only until then.
    window->onClose = [](widgets::CloseAction& action) { action = widgets::caFree; };
    window->showMaximized();
    return window;
}

void TQRQTVPreviewInterface::ShowModal(report::Report& report)
{
    if (!report.prepared()) report.prepare();
    // QPointer turns null if the window is destroyed during the modal run; deleting null then does
    // nothing, which avoids a double delete.
    QPointer<TZoPreview1> window(new TZoPreview1(report.sharedPageStore(), report.printerSettings));
    window->showModal();
    delete window.data();
}

// Connects the report engine to this window; the handler is installed for all reports, since it is
// set on the class. It picks the modal or the free-standing form, and drops the pointer from Show
// because that window frees itself.
void TQRQTVPreviewInterface::Register()
{
    report::Report::setPreviewHandler([](report::Report& report, bool modal) {
        if (modal)
            ShowModal(report);
        else
            Show(report);
    });
}
