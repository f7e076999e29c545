// TfrmInfoWindow, placed by hand as its pixel rules need: the top panel holds the
// message and the buttons, the details list lies under it with its own height.
#include "ui/shBlad.h"

#include "platform/report/ModelReport.h"
#include "services/MessageBoxes.h"
#include "ui/prnPrev.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>

namespace {
// Builds a fixed-size message window and keeps its layout consistent while the message and the
// details list change. Sizes go through setClientSize, which limits them and has placeControls
// compute the positions from the window size and detailsHeight_, so that field must be set before
// the size is. Ticking the check box leads to setDetailsShown; the Alt+S action only flips the box
// and arrives there through its signal. Printing and export read the text straight from the list,
// whether started by button, menu or key.
constexpr int kLabelLeft = 56, kLabelTop = 14;
// A message up to this height fits the window as it is.
constexpr int kFittingLabelHeight = 50, kLabelAllowance = 34;
} // namespace

// Every widget exists before the first setClientSize call, because placeControls dereferences all
// of them.
TfrmInfoWindow::TfrmInfoWindow(QWidget* parent) : widgets::Form(parent)
{
    setWindowTitle(QStringLiteral("Informacja"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    imgType = new QLabel(pnlTop);
    imgType->setObjectName(QStringLiteral("imgType"));
    lblError = new QLabel(pnlTop);
    lblError->setObjectName(QStringLiteral("lblError"));
    // Otherwise a message containing markup could be taken for rich text and its tags would vanish
    // from the screen.
    lblError->setTextFormat(Qt::PlainText);
    bevel = new QFrame(pnlTop);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    cbxInfo = new QCheckBox(QStringLiteral("Pokaż &szczegóły"), pnlTop);
    cbxInfo->setObjectName(QStringLiteral("cbxInfo"));
    cbxInfo->setShortcut(QKeySequence()); // Alt+S is the window's own key below
    sbnDrukuj = new QToolButton(pnlTop);
    sbnDrukuj->setObjectName(QStringLiteral("sbnDrukuj"));
    sbnDrukuj->setToolTip(QStringLiteral("Drukowanie (Ctrl+D)"));
    sbnDrukuj->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbnDrukuj->setAutoRaise(true);
    sbnEksportTXT = new QToolButton(pnlTop);
    sbnEksportTXT->setObjectName(QStringLiteral("sbnEksportTXT"));
    sbnEksportTXT->setToolTip(QStringLiteral("Eksport do pliku tekstowego (Ctrl+E)"));
    sbnEksportTXT->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbnEksportTXT->setAutoRaise(true);
    btnOk = new QPushButton(QStringLiteral("&Zamknij"), pnlTop);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    setButtonModalResult(btnOk, mrCancel);
    setCancelButton(btnOk);
    setNewStyle(false);

    memInfo = new QPlainTextEdit(this);
    memInfo->setObjectName(QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    memInfo->setFrameShape(QFrame::NoFrame);
    memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memInfo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* actToggle = new QAction(this);
    actToggle->setObjectName(QStringLiteral("mniPokazSzczegoly"));
    actToggle->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    addAction(actToggle);
    QObject::connect(actToggle, &QAction::triggered, this, [this] { toggleByKey(); });
    auto* actPrint = new QAction(QStringLiteral("Drukowanie"), pnlTop);
    actPrint->setObjectName(QStringLiteral("mniDrukuj"));
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    auto* actExport = new QAction(QStringLiteral("Eksport do pliku tekstowego"), pnlTop);
    actExport->setObjectName(QStringLiteral("mniEksportTXT"));
    actExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // An action's shortcut works only once the action is added to a widget; the same list fills
    // the panel's context menu.
    pnlTop->addAction(actPrint);
    pnlTop->addAction(actExport);
    pnlTop->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The shortcuts stay active while the details are closed, and click() works on a hidden button
    // too, so the check box is tested first. Each connection holds its own copy of the lambda, as
    // this local ends with the constructor.
    auto pressWhileShown = [this](QToolButton* button) {
        if (cbxInfo->isVisible() && cbxInfo->isChecked()) button->click();
    };
    QObject::connect(actPrint, &QAction::triggered, this,
                     [this, pressWhileShown] { pressWhileShown(sbnDrukuj); });
    QObject::connect(actExport, &QAction::triggered, this,
                     [this, pressWhileShown] { pressWhileShown(sbnEksportTXT); });

    QObject::connect(cbxInfo, &QCheckBox::toggled, this, [this](bool on) { setDetailsShown(on); });
    QObject::connect(sbnDrukuj, &QToolButton::clicked, this, [this] { printDetails(); });
    QObject::connect(sbnEksportTXT, &QToolButton::clicked, this, [this] { exportDetails(); });

    // detailsHeight_ is still 0, so this takes the early branch and takes no 150 off the height.
    setDetailsShown(false);
    memInfo->hide();
    sbnDrukuj->hide();
    sbnEksportTXT->hide();
    setClientSize(MinWidth, MinHeight);
}

void TfrmInfoWindow::setNewStyle(bool on)
{
    QFont font = btnOk->font();
    font.setBold(!on);
    btnOk->setFont(font);
    btnOk->setIcon(on ? QIcon() : style()->standardIcon(QStyle::SP_DialogCloseButton));
}

void TfrmInfoWindow::setIconType(TIconType type)
{
    imgType->setPixmap(SystemIconPixmap(type));
    // The pixmap cannot tell which type it came from, so the number is kept on the label as a
    // property.
    imgType->setProperty("iconType", int(type));
}

// Sets the text first, then derives the window size from the measured label. The label already
// stands at x 56, so a text 400 wide gives 56 + 400 + 16 = 472 unless minWidth is larger. A label
// 82 high adds 82 - 34 = 48 to the current height; one of 50 or less adds nothing.
void TfrmInfoWindow::AdjustLayout(const QString& text, int minWidth)
{
    lblError->setText(widgets::plainLineBreaks(text));
    QCoreApplication::processEvents();
    lblError->adjustSize();
    const int width = std::max(lblError->x() + lblError->width() + 16, minWidth);
    int height = this->height();
    if (lblError->height() > kFittingLabelHeight) height += lblError->height() - kLabelAllowance;
    setClientSize(width, height);
}

// A repeated call with the same value must leave through the first branch, or the height would
// change by another 150. From 120 the window opens to 270 and closes back to 120. The check box is
// not updated here, and the print and export shortcuts look at the box.
void TfrmInfoWindow::setDetailsShown(bool shown)
{
    if (shown == detailsShown()) {
        memInfo->setVisible(shown);
        sbnDrukuj->setVisible(shown);
        sbnEksportTXT->setVisible(shown);
        return;
    }
    const int height = this->height();
    // Must precede setClientSize, which splits the height by it: 270 - 150 keeps the panel at 120.
    detailsHeight_ = shown ? DetailsHeight : 0;
    memInfo->setVisible(shown);
    memInfo->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
    sbnDrukuj->setVisible(shown);
    sbnEksportTXT->setVisible(shown);
    setClientSize(width(), shown ? height + DetailsHeight : height - DetailsHeight);
}

void TfrmInfoWindow::setClientSize(int width, int height)
{
    setFixedSize(std::clamp(width, int(MinWidth), int(MaxWidth)),
                 std::clamp(height, int(MinHeight), int(MaxHeight)));
    // Qt sends no resize event for an unchanged size and delays it while the window is hidden, so
    // the controls are placed here as well.
    placeControls();
}

void TfrmInfoWindow::resizeEvent(QResizeEvent* event)
{
    widgets::Form::resizeEvent(event);
    placeControls();
}

// The panel takes what the details leave, and its bottom row is measured up from its lower edge.
// At 350 x 120 with the details closed, the line lies at y 76 and the close button at x 350 - 8 -
// 90 = 252, y 84. At height 120 with the details open the difference would be -30, hence the floor
// of 0.
void TfrmInfoWindow::placeControls()
{
    const int w = width();
    const int panel = std::max(height() - detailsHeight_, 0);
    pnlTop->setGeometry(0, 0, w, panel);
    imgType->setGeometry(12, 12, 32, 32);
    lblError->move(kLabelLeft, kLabelTop);
    bevel->setGeometry(8, panel - 44, w - 16, 2);
    const QSize box = cbxInfo->sizeHint();
    cbxInfo->setGeometry(12, panel - 32, box.width(), box.height());
    // The order matters from here: each tool button takes its x from the geometry just given to
    // its left neighbour.
    sbnDrukuj->setGeometry(cbxInfo->geometry().right() + 8, panel - 34, 24, 24);
    sbnEksportTXT->setGeometry(sbnDrukuj->geometry().right() + 4, panel - 34, 24, 24);
    btnOk->setGeometry(w - 8 - 90, panel - 36, 90, 28);
    memInfo->setGeometry(0, panel, w, detailsHeight_);
}

// Flips the box instead of calling setDetailsShown, so box and list stay in step. With the box
// hidden the key does nothing.
void TfrmInfoWindow::toggleByKey()
{
    if (cbxInfo->isVisible()) cbxInfo->setChecked(!cbxInfo->isChecked());
}

// One printed line per line of the details, in the details' font.
void TfrmInfoWindow::printDetails()
{
    report::ModelReportOptions options;
    const QFont& font = memInfo->font();
    // pointSizeF() is -1 for a font sized in pixels; 9 points are used then.
    options.font = report::FontSpec{font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 9, font.bold(),
                                    font.italic()};
    PreviewOrPrint(report::makeTextReport(memInfo->toPlainText().split(u'\n'), options));
}

void TfrmInfoWindow::exportDetails()
{
    const QString path = widgets::Dialogs::saveFileName(
        this, widgets::FileRequest{QString(), QStringLiteral("Blad.txt"), QStringLiteral("Text file (*.txt)"),
                                   QStringLiteral("txt")});
    if (path.isEmpty()) return;
    // QSaveFile replaces the target only in commit(), so a failed export leaves an existing file
    // as it was.
    QSaveFile file(path);
    QString text = memInfo->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Ends the last line too: "a", newline, "b" becomes two lines each closed by CR LF, while
    // empty details give an empty file.
    if (!text.isEmpty()) text += QLatin1String("\r\n");
    // The chain stops at the first step that fails, and errorString() then describes that step.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        ShowError(file.errorString());
}
