// TfrmPrintPreview and the unit routines of the producers. The window keeps the
// reports it was given (deleting those it owns), the report and page shown and
// the page range of the printer setup; both print methods regenerate a report
// right before drawing its pages.
#include "ui/prnPrev.h"

#include "platform/report/Export.h"
#include "platform/report/PreviewControl.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/widgets/FieldDataLink.h"
#include "services/MessageBoxes.h"
#include "services/Services.h"
#include "ui/ProgressBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

// Shows reports page by page and prints or exports them. Producers hand them over through the unit
// routines at the end, which create one shared window on first need and find it again by this
// pointer until its destructor clears it. AddReport prepares a report and adds its pages to the
// total; the navigation methods move a zero-based pair of report and page, and ShowCurrentPage
// brings the preview and status line into step with it. Printing first turns the wanted pages into
// parts, one per report, then sends them as one job or as a job per part, and afterPrint recounts
// the pages.
TfrmPrintPreview* frmPrintPreview = nullptr;

namespace {

// Added to or taken from the preview's zoom, on the scale where 100 is the 1:1 view.
constexpr int kZoomStep = 20;

// Gives an empty text while no reader is installed. Callers compare with "T", so without a reader
// each setting counts as off: one job for all reports, the reports' own paper source, and a
// preview before printing.
QString userSetting(const QString& key)
{
    const auto& read = services::app().readUserData;
    return read ? read(key) : QString();
}

// The save formats in the order the dialog lists them.
struct SaveFormat
{
    const char* description;
    // Must be lower case: it makes the dialog's file pattern and is also compared with the
    // lower-cased suffix of the chosen path.
    const char* extension;
    report::ExportFormat format;
};
// The first entry is also the format for a path whose suffix is not in the table, so moving the
// entries changes that fallback as well as the list.
const SaveFormat kSaveFormats[] = {
    {"Plik CSV", "csv", report::ExportFormat::Csv},  {"Plik HTML", "html", report::ExportFormat::Html},
    {"Plik PDF", "pdf", report::ExportFormat::Pdf},  {"Plik RTF", "rtf", report::ExportFormat::Rtf},
    {"Plik TXT", "txt", report::ExportFormat::Text},
};

// ---- glyphs of the tool buttons

void drawTriangle(QPainter& p, double x, double y, double h, bool right)
{
    // x and y are the top left corner of a box h high and h / 2 wide. With 9, 6, 12 and right
    // false the tip is at (9, 12) and the upright edge runs at x = 15 from y = 6 to 18. The fill
    // takes the pen's colour, so the pen has to be set first.
    QPainterPath path;
    path.moveTo(right ? x : x + h / 2, y);
    path.lineTo(right ? x + h / 2 : x, y + h / 2);
    path.lineTo(right ? x : x + h / 2, y + h);
    path.closeSubpath();
    p.fillPath(path, p.pen().color());
}

// Draws a sheet with its top right corner folded. The fold takes a third of the width, 4 for a
// sheet 12 wide; the outline cuts the corner and two more lines close the folded triangle.
void drawPage(QPainter& p, const QRectF& r)
{
    const double fold = r.width() / 3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.fillPath(path, Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws the lens with a minus in it; plus adds the upright stroke that makes it a plus. The brush
// is left cleared for whatever is drawn next.
void drawMagnifier(QPainter& p, bool plus)
{
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.setBrush(Qt::NoBrush);
    QPen thick = p.pen();
    thick.setWidthF(3);
    // Keeps the thick pen to the handle; without the restore the sign in the lens would be drawn 3
    // wide too.
    p.save();
    p.setPen(thick);
    p.drawLine(QPointF(14, 14), QPointF(20, 20));
    p.restore();
    p.drawLine(QPointF(6, 9), QPointF(12, 9));
    if (plus) p.drawLine(QPointF(9, 6), QPointF(9, 12));
}

// The order gives the overlap: the sheet coming out is painted last, so that it covers the lower
// part of the grey body, from y = 14 to 17. The brush is left cleared, and a caller adding a
// filled mark sets its own.
void drawPrinter(QPainter& p)
{
    p.fillRect(QRectF(7, 3, 10, 6), Qt::white);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setBrush(Qt::NoBrush);
}

} // namespace

// Makes a button owned by parent. The hint is read as UTF-8 because it holds Polish letters, the
// object name as Latin-1.
QToolButton* NewPreviewButton(QWidget* parent, const char* name, const char* hint, PreviewGlyph glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(PreviewIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    // A click then leaves the keyboard focus where it was, in the preview, so that scrolling by
    // keys goes on working.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Takes the icon from the application's style where that has a fitting one and paints the others
// on a 24 by 24 transparent pixmap. It needs a running QApplication, and a glyph known to neither
// switch gives an empty picture.
QIcon PreviewIcon(PreviewGlyph glyph)
{
    QStyle* style = QApplication::style();
    switch (glyph) {
    case PreviewGlyph::Save:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case PreviewGlyph::Open:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case PreviewGlyph::Exit:
        return style->standardIcon(QStyle::SP_DialogCloseButton);
    default:
        break;
    }
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x30, 0x60);
    p.setPen(QPen(ink, 1.2));
    switch (glyph) {
    case PreviewGlyph::First:
        p.fillRect(QRectF(5, 6, 2.5, 12), ink);
        drawTriangle(p, 9, 6, 12, false);
        break;
    case PreviewGlyph::Previous:
        drawTriangle(p, 8, 6, 12, false);
        break;
    case PreviewGlyph::Next:
        drawTriangle(p, 10, 6, 12, true);
        break;
    case PreviewGlyph::Last:
        drawTriangle(p, 9, 6, 12, true);
        p.fillRect(QRectF(16.5, 6, 2.5, 12), ink);
        break;
    case PreviewGlyph::ZoomIn:
    case PreviewGlyph::ZoomOut:
        drawMagnifier(p, glyph == PreviewGlyph::ZoomIn);
        break;
    case PreviewGlyph::WholePage:
        drawPage(p, QRectF(6, 3, 12, 18));
        break;
    case PreviewGlyph::PageWidth:
        drawPage(p, QRectF(6, 3, 12, 18));
        p.drawLine(QPointF(2, 12), QPointF(22, 12));
        drawTriangle(p, 1, 9, 6, false);
        drawTriangle(p, 20, 9, 6, true);
        break;
    case PreviewGlyph::Zoom100: {
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case PreviewGlyph::PrinterSetup:
        drawPrinter(p);
        p.setBrush(ink);
        p.drawEllipse(QRectF(15, 15, 7, 7));
        p.setBrush(Qt::NoBrush);
        break;
    case PreviewGlyph::Print:
        drawPrinter(p);
        break;
    case PreviewGlyph::OnePage: {
        drawPage(p, QRectF(6, 3, 12, 18));
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(6, 7, 12, 14), Qt::AlignCenter, QStringLiteral("1"));
        break;
    }
    default:
        break;
    }
    return QIcon(pixmap);
}

// Splits a page range counted through all reports into ranges counted within each report, offset
// being the number of pages before the current one. With counts 3, 2, 4 and the range 4 to 6,
// report 0 is passed over, report 1 gives pages 1 to 2 and report 2 gives page 1.
std::vector<PreviewPrintPart> PreviewPrintParts(const std::vector<int>& pageCounts, int from, int to)
{
    std::vector<PreviewPrintPart> parts;
    int offset = 0;
    for (size_t i = 0; i < pageCounts.size(); ++i) {
        const int count = pageCounts[i];
        if (count >= from - offset && offset < to) {
            PreviewPrintPart part{int(i), std::max(1, from - offset), std::min(count, to - offset)};
            // Drops a report without pages that passed the test above. Counts 2, 0 with the range
            // 1 to 5 give the second report first page 1 and last page 0, which is no part.
            if (part.lastPage >= part.firstPage) parts.push_back(part);
        }
        offset += count;
    }
    return parts;
}

// ---- the window

TfrmPrintPreview::TfrmPrintPreview(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Podgląd wydruków"));
    // Gives a title bar without system buttons, so the window offers its own Koniec button for
    // closing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
        // The size is fixed to the screen's free area, without task bars. With no primary screen
        // the window keeps its default size.
        setFixedSize(screen->availableGeometry().size());
    }

    pnlTools = new QWidget(this);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    auto* tools = new QVBoxLayout(pnlTools);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(1);
    // Takes the member pointer by reference and fills it while adding the button to the column, so
    // the order of the calls below is the order on the tool bar from top to bottom.
    auto button = [&](QToolButton*& b, const char* name, const char* hint, PreviewGlyph glyph) {
        b = NewPreviewButton(pnlTools, name, hint, glyph);
        tools->addWidget(b);
    };
    button(Pierwsza, "Pierwsza", "Pierwsza strona wydruku (Home)", PreviewGlyph::First);
    button(Poprzednia, "Poprzednia", "Poprzednia strona wydruku (PgUp)", PreviewGlyph::Previous);
    button(Nastepna, "Nastepna", "Następna strona wydruku (PgDn)", PreviewGlyph::Next);
    button(Ostatnia, "Ostatnia", "Ostatnia strona wydruku (End)", PreviewGlyph::Last);
    tools->addSpacing(8);
    button(Zoomin, "Zoomin", "Powiększenie", PreviewGlyph::ZoomIn);
    button(ZoomOut, "ZoomOut", "Pomniejszenie", PreviewGlyph::ZoomOut);
    button(Kartka, "Kartka", "Wygląd całej strony", PreviewGlyph::WholePage);
    button(Do_szerokosci, "Do_szerokosci", "Widok wydruku do szerokosci okna", PreviewGlyph::PageWidth);
    button(Zoom_100, "Zoom_100", "Widok normalny ", PreviewGlyph::Zoom100);
    tools->addSpacing(8);
    button(Drukarka_Setup, "Drukarka_Setup", "Ustawienie drukarki", PreviewGlyph::PrinterSetup);
    button(sbnWydruk, "sbnWydruk", "Wydruk", PreviewGlyph::Print);
    button(sbnOnePage, "sbnOnePage", "Wydruk pojedynczej strony.", PreviewGlyph::OnePage);
    // Has no click handler: partsToPrint reads whether it is checked at the moment of printing.
    sbnOnePage->setCheckable(true);
    button(sbnSave, "sbnSave", "", PreviewGlyph::Save);
    tools->addStretch();
    button(Koniec, "Koniec", "Anuluj", PreviewGlyph::Exit);

    QRPreview = new report::PreviewControl(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    lblStatus = new QLabel(StatusBar);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    StatusBar->addWidget(lblStatus, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(pnlTools);
    body->addWidget(QRPreview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);

    QObject::connect(Pierwsza, &QToolButton::clicked, this, [this] { PierwszaClick(); });
    QObject::connect(Poprzednia, &QToolButton::clicked, this, [this] { PoprzedniaClick(); });
    QObject::connect(Nastepna, &QToolButton::clicked, this, [this] { NastepnaClick(); });
    QObject::connect(Ostatnia, &QToolButton::clicked, this, [this] { OstatniaClick(); });
    QObject::connect(Zoomin, &QToolButton::clicked, this, [this] { zoomBy(kZoomStep); });
    QObject::connect(ZoomOut, &QToolButton::clicked, this, [this] { zoomBy(-kZoomStep); });
    QObject::connect(Kartka, &QToolButton::clicked, this, [this] { QRPreview->zoomToFit(); });
    QObject::connect(Do_szerokosci, &QToolButton::clicked, this, [this] { QRPreview->zoomToWidth(); });
    QObject::connect(Zoom_100, &QToolButton::clicked, this, [this] { QRPreview->setZoom(100); });
    // Printer work may throw, and an exception must not pass through Qt's signal delivery, hence
    // guarded here and for Print below. sbnSaveClick catches its own errors.
    QObject::connect(Drukarka_Setup, &QToolButton::clicked, this,
                     [this] { guarded([this] { Drukarka_SetupClick(); }); });
    QObject::connect(sbnWydruk, &QToolButton::clicked, this, [this] { guarded([this] { Print(); }); });
    QObject::connect(sbnSave, &QToolButton::clicked, this, [this] { sbnSaveClick(); });
    QObject::connect(Koniec, &QToolButton::clicked, this, [this] { close(); });
    setCancelButton(Koniec);

    setKeyPreview(true);
    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) {
        // Only plus and minus of the numeric keypad zoom; the same characters from the main keys
        // return early with the key unchanged.
        const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
        switch (key) {
        case Qt::Key_Home:
            PierwszaClick();
            break;
        case Qt::Key_PageUp:
            PoprzedniaClick();
            break;
        case Qt::Key_PageDown:
            NastepnaClick();
            break;
        case Qt::Key_End:
            OstatniaClick();
            break;
        case Qt::Key_Plus:
            if (!keypad) return;
            zoomBy(kZoomStep);
            break;
        case Qt::Key_Minus:
            if (!keypad) return;
            zoomBy(-kZoomStep);
            break;
        default:
            return;
        }
        // A zero key tells the caller that the key was used up, so the preview does not scroll for
        // it as well.
        key = 0;
    };
    onShow = [this] {
        // Reports added without ShowNow leave no current page; the window then opens on the first
        // page of the first report. A page already chosen by AddReport stays.
        if (!reports_.empty() && currentReport_ < 0) {
            currentReport_ = 0;
            currentPage_ = 0;
            ShowCurrentPage();
        }
        SelectPrintMethod();
        QRPreview->setFocus();
    };
    // Closing frees the window, and its destructor clears frmPrintPreview, so the next report
    // starts with a new window and an empty list.
    onClose = [](widgets::CloseAction& action) { action = widgets::caFree; };
    UpdatePageInfo();
}

// The global pointer is cleared only when it names this window, so that destroying another
// instance does not lose the shared one. Reports flagged "F" stay with their producer.
TfrmPrintPreview::~TfrmPrintPreview()
{
    if (frmPrintPreview == this) frmPrintPreview = nullptr;
    for (size_t i = 0; i < reports_.size(); ++i)
        if (ownedFlags_.value(int(i)) == QLatin1String("T")) delete reports_[i];
}

// Prepares the report first, because its page count is known only then. A report not owned by the
// window has to stay alive as long as the window may show or print it. Null is ignored.
void TfrmPrintPreview::AddReport(report::Report* Report, bool ShowNow, bool OwnedByPreview)
{
    if (!Report) return;
    // Frees an owned report if preparing it throws; it is let go only when both lists hold it and
    // the destructor can take over. reports_ and ownedFlags_ must keep the same order, since the
    // flag is found by the report's index.
    std::unique_ptr<report::Report> owned(OwnedByPreview ? Report : nullptr);
    Report->prepare();
    reports_.push_back(Report);
    ownedFlags_.append(OwnedByPreview ? QStringLiteral("T") : QStringLiteral("F"));
    owned.release();
    totalPages_ += Report->pageCount();
    if (ShowNow) {
        currentReport_ = int(reports_.size()) - 1;
        currentPage_ = 0;
        ShowCurrentPage();
    }
    UpdatePageInfo();
}

// Puts the report and page of currentReport_ and currentPage_ into the preview. Each method that
// changes the pair calls this afterwards. With no report chosen (-1) it only resets the zoom and
// page number.
void TfrmPrintPreview::ShowCurrentPage()
{
    if (currentReport_ == -1) QRPreview->setZoom(100);
    // Keeps the preview from taking input while the events are processed below.
    QRPreview->setEnabled(false);
    if (currentReport_ >= 0) {
        QScrollBar* h = QRPreview->horizontalScrollBar();
        QScrollBar* v = QRPreview->verticalScrollBar();
        // The scroll position is remembered, set to zero for the change of store and layout, and
        // put back, so that paging keeps the same part of the sheet in view. A value beyond the
        // new range is limited by the scroll bar.
        const int left = h->value(), top = v->value();
        h->setValue(0);
        v->setValue(0);
        const report::Report* shown = reports_[size_t(currentReport_)];
        if (QRPreview->pageStore() != &shown->pageStore()) QRPreview->setPageStore(shown->sharedPageStore());
        QRPreview->relayout();
        h->setValue(left);
        v->setValue(top);
    }
    // The preview counts pages from 1, currentPage_ from 0.
    if (QRPreview->pageNumber() != currentPage_ + 1) QRPreview->setPageNumber(currentPage_ + 1);
    QCoreApplication::processEvents();
    QRPreview->setEnabled(true);
    UpdatePageInfo();
}

// Shows the page number through all reports. With reports of 3 and 5 pages and the second page of
// the second one shown, the sum is 1 + 1 + 3, so the text ends in "5 / 8".
void TfrmPrintPreview::UpdatePageInfo()
{
    int page = currentPage_ + 1;
    for (int i = 0; i < currentReport_; ++i)
        page += reports_[size_t(i)]->pageCount();
    lblStatus->setText(QStringLiteral("   Strona: ") + QString::number(page) + QStringLiteral(" / ") +
                       QString::number(totalPages_));
}

QString TfrmPrintPreview::statusText() const
{
    return lblStatus->text();
}

void TfrmPrintPreview::PierwszaClick()
{
    currentReport_ = reports_.empty() ? -1 : 0;
    currentPage_ = 0;
    ShowCurrentPage();
}

// Steps back over the border between reports: from the first page of report 1 it goes to the last
// page of report 0. The guard has ruled out the first page of report 0, so the report index cannot
// fall below 0 here.
void TfrmPrintPreview::PoprzedniaClick()
{
    if (currentReport_ == -1 || (currentReport_ == 0 && currentPage_ == 0)) return;
    if (--currentPage_ < 0) {
        --currentReport_;
        currentPage_ = reports_[size_t(currentReport_)]->pageCount() - 1;
    }
    ShowCurrentPage();
}

// The counterpart of PoprzedniaClick: past a report's last page it goes to the first page of the
// next. The guard stops on the last page of the last report, so the next index exists.
void TfrmPrintPreview::NastepnaClick()
{
    if (currentReport_ == -1) return;
    const int count = reports_[size_t(currentReport_)]->pageCount();
    if (currentReport_ == int(reports_.size()) - 1 && currentPage_ + 1 >= count) return;
    if (++currentPage_ >= count) {
        ++currentReport_;
        currentPage_ = 0;
    }
    ShowCurrentPage();
}

void TfrmPrintPreview::OstatniaClick()
{
    if (reports_.empty()) return;
    currentReport_ = int(reports_.size()) - 1;
    // The limit at 0 keeps the index valid for a last report without pages.
    currentPage_ = std::max(0, reports_.back()->pageCount() - 1);
    ShowCurrentPage();
}

void TfrmPrintPreview::zoomBy(int step)
{
    QRPreview->setZoom(QRPreview->zoom() + step);
}

// Sets the program's printer to the orientation of the first report and reads from the user's
// settings which print method applies. It runs at every showing, so a changed setting counts from
// the next one.
void TfrmPrintPreview::SelectPrintMethod()
{
    if (!reports_.empty() && report::printerInstalled())
        report::systemPrinter().setPageOrientation(
            reports_.front()->orientation == report::Orientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
    method_ = userSetting(QStringLiteral("DRUKSTARY")) == QLatin1String("T") ? PrintMethod::JobPerReport
                                                                             : PrintMethod::OneJob;
    methodChosen_ = true;
}

void TfrmPrintPreview::Print()
{
    // A window that prints without having been shown has not run onShow, so the choice is made
    // here.
    if (!methodChosen_) SelectPrintMethod();
    if (method_ == PrintMethod::JobPerReport)
        sbnWydruk98Click();
    else
        sbnWydrukClick();
}

// Both print methods start with this, as it also clears the cancel mark of an earlier print; that
// has to happen before the early return. The automatic source is written into the reports' own
// settings and stays there.
void TfrmPrintPreview::applyPaperSource()
{
    cancelled_ = false;
    if (userSetting(QStringLiteral("AUTOPODAJNIK")) != QLatin1String("T")) return;
    for (report::Report* r : reports_)
        r->printerSettings.paperSource = report::kAutoPaperSource;
}

// The position in the result is the report's index in reports_, which PreviewPrintParts hands back
// in its parts.
std::vector<int> TfrmPrintPreview::pageCounts() const
{
    std::vector<int> counts;
    for (const report::Report* r : reports_)
        counts.push_back(r->pageCount());
    return counts;
}

// Takes pages counted through all reports and repairs a reversed or low range: 5 to 3 becomes 5 to
// 5, and 0 to 0 becomes 1 to 1.
void TfrmPrintPreview::setPrintRange(int from, int to)
{
    rangeFrom_ = std::max(1, from);
    rangeTo_ = std::max(rangeFrom_, to);
}

// The page shown, the range of the printer setup, or every page.
std::vector<PreviewPrintPart> TfrmPrintPreview::partsToPrint() const
{
    // The one-page button goes before a range from the printer setup. With no page shown there is
    // nothing to print.
    if (sbnOnePage->isChecked()) {
        if (currentReport_ < 0) return {};
        return {{currentReport_, currentPage_ + 1, currentPage_ + 1}};
    }
    if (hasPrintRange()) return PreviewPrintParts(pageCounts(), rangeFrom_, rangeTo_);
    return PreviewPrintParts(pageCounts(), 1, totalPages_);
}

// Prints all parts as one job. Each report is prepared again, and PagesReady then copies its
// wanted pages into the job.
void TfrmPrintPreview::sbnWydrukClick()
{
    applyPaperSource();
    printed_.clear();
    printedCount_ = 0;
    firstPage_ = lastPage_ = -1;
    // Worked out before any report is prepared again, so the parts rest on the page counts the
    // user saw.
    const std::vector<PreviewPrintPart> parts = partsToPrint();
    if (parts.empty()) return;
    QPrinter& printer = report::systemPrinter();
    // One job has one set of printer settings, so those of the first report printed hold for all
    // the others.
    const report::Report& first = *reports_[size_t(parts.front().report)];
    report::PrinterSettings settings = first.printerSettings;
    settings.firstPage = settings.lastPage = 0; // the job takes the pages it is given
    report::applySettings(printer, settings, first.orientation, first.title);

    report::PrintJob job(printer);
    // Thrown before Finish exists, so a job that did not start is not ended either.
    if (!job.begin()) throw std::runtime_error("Nie można rozpocząć wydruku na wybranej drukarce.");
    job_ = &job;
    struct Finish
    {
        // Ends the job on each way out of the block: after the last part, on a cancel and on an
        // exception. It also clears job_, which points to a local object and must not outlive it.
        TfrmPrintPreview* window;
        report::PrintJob& job;
        ~Finish()
        {
            // Also when an error left the loop: a cancelled job prints nothing.
            if (window->cancelled_) {
                job.abort();
                window->printed_.clear();
                window->printedCount_ = 0;
            } else {
                job.end();
            }
            window->job_ = nullptr;
            window->printingReport_ = -1;
        }
    };
    {
        // The progress of the job, one step a page prepared; "Anuluj" in it stops
        // the job, also in the middle of a report being prepared.
        TProgressBox progress;
        progress.Caption = QStringLiteral("Drukowanie");
        progress.CanCancel = true;
        // Counts all pages and not just the chosen ones, because a report is prepared whole even
        // when a single page of it is wanted. The lower limit of 1 avoids an empty scale.
        progress.Max = std::max(1, totalPages_);
        progress.Show();
        // Declared after the progress box and so destroyed before it: the job is closed while the
        // box still stands.
        Finish finish{this, job};
        for (const PreviewPrintPart& part : parts) {
            if (progress.Cancelled()) PrintCancelled();
            if (cancelled_) break;
            report::Report* r = reports_[size_t(part.report)];
            // PagesReady reads these three fields, so they must be set before it is called for
            // this report.
            firstPage_ = part.firstPage;
            lastPage_ = part.lastPage;
            printingReport_ = part.report;
            progress.Info = r->title;
            // The report's own handler is kept, called first for each page, and put back by
            // OwnHook even if preparing throws. The replacement refers to local variables and must
            // not stay on the report after this turn of the loop.
            const auto ownEndPage = r->onEndPage;
            r->onEndPage = [&](int page) {
                if (ownEndPage) ownEndPage(page);
                progress.StepIt();
                if (progress.Cancelled()) PrintCancelled();
            };
            struct OwnHook
            {
                report::Report* r;
                std::function<void(int)> hook;
                ~OwnHook() { r->onEndPage = hook; }
            } restore{r, ownEndPage};
            r->prepare();
            PagesReady(r->pageStore());
            // Lets a click on the cancel button arrive before the check below.
            QCoreApplication::processEvents();
            if (progress.Cancelled()) PrintCancelled();
        }
    }
    afterPrint();
}

// Adds pages firstPage_ to lastPage_ of a freshly prepared store to the running job. Does nothing
// without a job or after a cancel.
void TfrmPrintPreview::PagesReady(const report::PageStore& store)
{
    if (!job_ || cancelled_ || lastPage_ < firstPage_) return;
    for (int page = firstPage_; page <= lastPage_; ++page) {
        // A page missing from the store ends this report's part.
        if (page < 1 || page > store.pageCount()) break;
        // Page numbers start at 1, the store's index at 0. A report that shrank to 3 pages gives
        // only pages 2 and 3 of a part 2 to 5.
        job_->addPage(store.pages[size_t(page - 1)]);
        ++printedCount_;
        printed_.push_back({printingReport_, page});
    }
}

// Prints each part as a job of its own with that report's printer settings, orientation and title.
// The parts are worked out once, before the loop prepares anything again.
void TfrmPrintPreview::sbnWydruk98Click()
{
    applyPaperSource();
    printed_.clear();
    printedCount_ = 0;
    firstPage_ = lastPage_ = -1;
    QPrinter& printer = report::systemPrinter();
    for (const PreviewPrintPart& part : partsToPrint()) {
        report::Report* r = reports_[size_t(part.report)];
        r->prepare();
        report::PrinterSettings settings = r->printerSettings;
        settings.firstPage = part.firstPage;
        settings.lastPage = part.lastPage;
        report::applySettings(printer, settings, r->orientation, r->title);
        if (!report::printPages(printer, r->pageStore(), part.firstPage, part.lastPage))
            throw std::runtime_error("Nie można rozpocząć wydruku na wybranej drukarce.");
        // Records only pages the newly prepared report has: a part 2 to 5 of a report now 4 pages
        // long gives 2, 3 and 4. If a later report fails, the records of the earlier ones remain.
        for (int page = part.firstPage; page <= std::min(part.lastPage, r->pageCount()); ++page)
            printed_.push_back({part.report, page});
        printedCount_ = int(printed_.size());
    }
    afterPrint();
}

// Printing prepared the reports again: their page counts are read anew and the
// page shown follows its report's new store.
void TfrmPrintPreview::afterPrint()
{
    // Counted from zero for all reports, since any of those printed may have become longer or
    // shorter.
    totalPages_ = 0;
    for (const report::Report* r : reports_)
        totalPages_ += r->pageCount();
    if (currentReport_ >= 0)
        currentPage_ =
            std::clamp(currentPage_, 0, std::max(0, reports_[size_t(currentReport_)]->pageCount() - 1));
    if (isVisible()) ShowCurrentPage();
    // Needed for a hidden window, for which ShowCurrentPage is not called.
    UpdatePageInfo();
}

// Lets the user choose the printer and the pages for this window's prints. Leaving the dialog
// without confirming keeps the earlier range and printer.
void TfrmPrintPreview::Drukarka_SetupClick()
{
    QPrinter& printer = report::systemPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("prnSettings"));
    dialog.setWindowTitle(QStringLiteral("Ustawienie drukarki"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (totalPages_ > 0) {
        dialog.setMinMax(1, totalPages_);
        dialog.setFromTo(1, totalPages_);
    }
    if (widgets::Dialogs::execModal(dialog) != mrOk) return;
    // Qt gives 0 as the first page when no range was set, so that case counts as all pages.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        setPrintRange(printer.fromPage(), printer.toPage());
    else
        clearPrintRange();
    // The range belongs to this window's next print, not to the program's printer.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    // The print methods apply the settings of the reports, so the chosen printer has to be written
    // into each of them to take effect.
    for (report::Report* r : reports_)
        r->printerSettings.printerName = printer.printerName();
}

// Saves to a file whose format follows from the suffix of the chosen path. With no store in the
// preview there is nothing to save.
void TfrmPrintPreview::sbnSaveClick()
{
    const report::PageStore* store = QRPreview->pageStore();
    if (!store) return;
    QStringList filters;
    for (const SaveFormat& f : kSaveFormats)
        filters
            << QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(f.description), QLatin1String(f.extension));
    // The dialog offers the format the user saved in last, a PDF the first time.
    static QString lastExtension = QStringLiteral("pdf");
    const QString path = widgets::Dialogs::saveFileName(
        this, widgets::FileRequest{QStringLiteral("Zapisz jako..."), QString(),
                                   filters.join(QStringLiteral(";;")), lastExtension});
    if (path.isEmpty()) return;
    // The extension names the format; another one saves in the first of the list.
    report::ExportFormat format = kSaveFormats[0].format;
    // Lower-cased so that a name ending in ".PDF" finds its entry too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const SaveFormat& f : kSaveFormats)
        if (suffix == QLatin1String(f.extension)) {
            format = f.format;
            lastExtension = suffix;
        }
    // Not in the table, so it is matched apart; it saves as HTML but does not change the format
    // offered next time.
    if (suffix == QLatin1String("htm")) format = report::ExportFormat::Html;
    try {
        if (reports_.size() < 2) {
            report::exportPages(*store, format, path);
            return;
        }
        // The file holds every report the window pages through, not just the one shown.
        report::PageStore all{
            reports_.front()->pageStore().title, reports_.front()->pageStore().orientation, {}};
        // The pages are joined in the order of the reports, under the title and orientation of the
        // first one.
        for (const report::Report* r : reports_)
            all.pages.insert(all.pages.end(), r->pageStore().pages.begin(), r->pageStore().pages.end());
        report::exportPages(all, format, path);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

// Turns an exception of the action into a message, so that a failed print leaves the window open
// and usable.
void TfrmPrintPreview::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}

// ---- unit routines

namespace {

// Creates the window without a parent on first need; ShowPrintPreview gives it one later.
TfrmPrintPreview* previewWindow()
{
    if (!frmPrintPreview) frmPrintPreview = new TfrmPrintPreview;
    return frmPrintPreview;
}

} // namespace

// May be called several times before showing or printing: the reports gather in the same window
// and are paged and printed as one sequence.
void AddPreviewReport(report::Report* Report, bool ShowNow, bool OwnedByPreview)
{
    previewWindow()->AddReport(Report, ShowNow, OwnedByPreview);
}

void ShowPrintPreview()
{
    TfrmPrintPreview* window = previewWindow();
    // Already open: reports added meanwhile are in its list, and a second modal loop is not
    // started.
    if (window->isShowingModal()) return;
    // Above the modal window it was asked from (an information window stays on top).
    QWidget* over = QApplication::activeModalWidget();
    // The flags are passed on because setParent without them would reset them and make the window
    // an embedded child.
    if (over && over != window && window->parentWidget() != over)
        window->setParent(over, window->windowFlags());
    // Closing may free the window during showModal. The guarded pointer is then null and the
    // delete does nothing; otherwise the window is deleted here.
    QPointer<TfrmPrintPreview> shown(window);
    window->showModal();
    delete shown.data();
}

// Prints the gathered reports without opening a window. If the preview is open it prints from
// there and stays open.
void PrintPreviewReports()
{
    TfrmPrintPreview* window = previewWindow();
    if (window->isShowingModal()) {
        window->Print();
        return;
    }
    // Deletes the hidden window after printing, also when Print throws, and with it the reports it
    // owns.
    std::unique_ptr<TfrmPrintPreview> release(window);
    window->Print();
}

// Gives the report to the shared window and then prints at once or shows it, as the user's setting
// says. With a null report it acts on those added before.
void PreviewOrPrint(std::unique_ptr<report::Report> report)
{
    try {
        if (report) AddPreviewReport(report.release(), true, true);
        if (userSetting(QStringLiteral("DRUKBEZP")) == QLatin1String("T"))
            PrintPreviewReports();
        else
            ShowPrintPreview();
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}
