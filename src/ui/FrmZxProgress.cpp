// TFrmZxProgress: fixed heights per state are set by its component; the layout
// only stacks the groups.
#include "ui/FrmZxProgress.h"

#include "ui/ZxHeaderBand.h"
#include "ui/uZxProgressReportForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Stacks a main bar, a secondary bar and a button row in one window, and looks after the report
// window below it. The check box drives showReport, which makes the report window on first use,
// fills it from mdRaport and afterwards only shows or hides it. A mouse press notes whether the
// report is docked, and the moves that follow then carry it along. showReport and both mouse
// handlers run pending events before they return, so other handlers may run inside them.
TFrmZxProgress::TFrmZxProgress(QWidget* parent) : widgets::Form(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::BusyCursor);
    QFont tahoma = font();
    tahoma.setFamilies({QStringLiteral("Tahoma"), tahoma.family()});
    tahoma.setPointSize(8);
    setFont(tahoma);
    setFixedSize(492, HeightBothButtons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(CreateZxHeaderBand(this, QStringLiteral("Proszę czekać ...")));

    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("dxlcgProgress"));
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(8, 2, 8, 2);
    lblopis = new QLabel(main);
    lblopis->setObjectName(QStringLiteral("lblopis"));
    lblopis->setWordWrap(true);
    // Room for two wrapped lines whatever the text, so a new description does not shift the bar
    // below. The height comes from the form's own font, which is why setFont runs earlier.
    lblopis->setFixedHeight(2 * fontMetrics().height());
    ProgressBar = new QProgressBar(main);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFormat(QStringLiteral("%p%"));
    mainLayout->addWidget(lblopis);
    mainLayout->addWidget(ProgressBar);
    layout->addWidget(main);

    dxlcgProgressBis = new QWidget(this);
    dxlcgProgressBis->setObjectName(QStringLiteral("dxlcgProgressBis"));
    auto* bisLayout = new QVBoxLayout(dxlcgProgressBis);
    bisLayout->setContentsMargins(8, 2, 8, 2);
    lblOpisBis = new QLabel(dxlcgProgressBis);
    lblOpisBis->setObjectName(QStringLiteral("lblOpisBis"));
    lblOpisBis->setWordWrap(true);
    lblOpisBis->setFixedHeight(2 * fontMetrics().height());
    ProgressBarBis = new QProgressBar(dxlcgProgressBis);
    ProgressBarBis->setObjectName(QStringLiteral("ProgressBarBis"));
    ProgressBarBis->setFormat(QStringLiteral("%p%"));
    bisLayout->addWidget(lblOpisBis);
    bisLayout->addWidget(ProgressBarBis);
    layout->addWidget(dxlcgProgressBis);

    dxlcgButton = new QWidget(this);
    dxlcgButton->setObjectName(QStringLiteral("dxlcgButton"));
    auto* buttons = new QHBoxLayout(dxlcgButton);
    buttons->setContentsMargins(8, 0, 8, 0);
    cbxShowReport = new QCheckBox(QStringLiteral("Pokaż okno raportu"), dxlcgButton);
    cbxShowReport->setObjectName(QStringLiteral("cbxShowReport"));
    btnPrzerwij = new QPushButton(QStringLiteral("Przerwij"), dxlcgButton);
    btnPrzerwij->setObjectName(QStringLiteral("btnPrzerwij"));
    buttons->addWidget(cbxShowReport);
    buttons->addStretch(1);
    buttons->addWidget(btnPrzerwij);
    layout->addWidget(dxlcgButton);
    layout->addStretch(1);

    mdRaport = new QStandardItemModel(0, 2, this);
    mdRaport->setObjectName(QStringLiteral("mdRaport"));
    mdRaport->setHorizontalHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Opis")});

    // toggled also fires when code sets the check box, so ticking it from outside opens the report
    // too.
    QObject::connect(cbxShowReport, &QCheckBox::toggled, this, [this](bool on) { showReport(on); });
    onCloseQuery = [] { return false; };
    onShow = [this] {
        // isVisibleTo asks whether the button would show together with this window, so it works
        // before the window itself is visible; with dxlcgButton hidden the focus stays where it
        // is.
        if (btnPrzerwij->isVisibleTo(this) && btnPrzerwij->isEnabled()) btnPrzerwij->setFocus();
    };
}

TFrmZxProgress::~TFrmZxProgress()
{
    // Freed before the child widgets and mdRaport go, so onHidden and the report's model are still
    // valid at that moment. The pointer is null if the window was never made or is already gone.
    delete report_;
}

bool TFrmZxProgress::isReportDocked() const
{
    // QRect::bottom() is the last row inside the window: with top 100 and height 125 it is 224,
    // and a docked report starts at 225. Only the vertical position counts.
    return report_ && report_->frameGeometry().top() == frameGeometry().bottom() + 1;
}

void TFrmZxProgress::dockReport(bool matchWidth)
{
    if (!report_) return;
    // resize takes the width without the frame, so the report's own borders come off first: 492
    // less 8 pixels of borders gives 484.
    if (matchWidth)
        report_->resize(frameGeometry().width() - (report_->frameGeometry().width() - report_->width()),
                        report_->height());
    report_->move(frameGeometry().left(), frameGeometry().bottom() + 1);
}

void TFrmZxProgress::clearReport()
{
    // Removes the rows only; clear() would drop the column headings as well.
    mdRaport->removeRows(0, mdRaport->rowCount());
}

void TFrmZxProgress::showReport(bool shown)
{
    if (!shown) {
        if (report_) report_->hide();
        return;
    }
    if (!report_) {
        report_ = new TFrmZxProgressReport(this);
        report_->setReportModel(mdRaport);
        report_->onHidden = [this] {
            // Without the blocker, unticking the box would call showReport(false) from within the
            // report's own hiding.
            const QSignalBlocker blocker(cbxShowReport);
            cbxShowReport->setChecked(false);
        };
        report_->onDock = [this] { dockReport(false); };
        // The width is matched only on creation; later docking keeps the size the report has by
        // then.
        dockReport(true);
    }
    report_->show();
    QCoreApplication::processEvents();
}

void TFrmZxProgress::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragStart_ = event->position().toPoint();
        // Must be read at the press: after the first move the edges no longer touch.
        dockedAtPress_ = isReportDocked();
    }
    QCoreApplication::processEvents();
}

void TFrmZxProgress::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        // Pressed at (30,10) and now at (35,12) inside the window, the pointer moves the window by
        // (5,2), which puts (30,10) back under it.
        move(pos() + event->position().toPoint() - dragStart_);
        if (dockedAtPress_) dockReport(false);
    }
    QCoreApplication::processEvents();
}

TFrmZxProgressReport* TFrmZxProgress::reportWindow() const
{
    return report_;
}
