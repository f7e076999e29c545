// TZxProgressForm over its window. Percentages are taken against the bar's
// maximum (not its range) and rounded half to even, as the operations' repaint
// counts were tuned with.
#include "ui/uZxProgressForm.h"

#include "ui/FrmZxProgress.h"
#include "ui/uZxProgressReportForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <cmath>

// Drives a progress window that exists only between Start and Finish, and reports back whether the
// user asked to stop. Texts and options are stored here, so they can be set before the window
// exists; Start and StartBis copy the texts into it. The window pointer is a QPointer that turns
// null when the window is deleted, and the methods test it before use. Both bars share
// setBarPosition and a single stop flag, which only Start clears.
TZxProgressForm::TZxProgressForm() = default;

TZxProgressForm::~TZxProgressForm()
{
    delete window_;
}

void TZxProgressForm::setOpis(const QString& text)
{
    opis_ = text;
    if (window_) {
        window_->lblopis->setText(text);
        window_->repaint();
    }
}

void TZxProgressForm::setOpisBis(const QString& text)
{
    opisBis_ = text;
    if (window_) {
        window_->lblOpisBis->setText(text);
        window_->repaint();
    }
}

void TZxProgressForm::setMoznaPrzerwac(bool on)
{
    moznaPrzerwac_ = on;
    if (window_) {
        window_->dxlcgButton->setVisible(on);
        window_->repaint();
    }
}

// Shared by the start and finish methods so that the height always matches the visible rows; one
// button row serves both the stop button and the report box.
int TZxProgressForm::heightFor(bool secondary) const
{
    const bool buttons = moznaPrzerwac_ || tworzRaport_;
    if (secondary) return buttons ? TFrmZxProgress::HeightBothButtons : TFrmZxProgress::HeightBoth;
    return buttons ? TFrmZxProgress::HeightMainButtons : TFrmZxProgress::HeightMain;
}

void TZxProgressForm::Start(int min, int max)
{
    if (!window_) {
        window_ = new TFrmZxProgress;
        // The component owns one window at a time, so the first name drawn is free.
        window_->setObjectName(QStringLiteral("FrmSuwak") +
                               QString::number(QRandomGenerator::global()->bounded(9999)));
        // The click only raises the flag; the operation sees it as the result of a step. With
        // window_ as context, the connection ends with the window.
        QObject::connect(window_->btnPrzerwij, &QPushButton::clicked, window_, [this] { stop_ = true; });
    }
    // An empty range is widened, so Start(0, 0) runs to 1 and the percentage is not divided by
    // zero.
    if (min >= max) max = min + 1;
    window_->lblopis->setText(opis_);
    window_->ProgressBar->setMinimum(min);
    window_->ProgressBar->setMaximum(max);
    window_->ProgressBar->setValue(0);
    last_ = 0;
    stop_ = false;
    window_->setFixedHeight(heightFor(false));
    window_->dxlcgProgressBis->hide();
    window_->dxlcgButton->setVisible(moznaPrzerwac_ || tworzRaport_);
    window_->btnPrzerwij->setVisible(moznaPrzerwac_);
    window_->cbxShowReport->setVisible(tworzRaport_);
    window_->clearReport();
    QCoreApplication::processEvents();
    window_->show();
    window_->repaint();
    window_->cbxShowReport->setChecked(tworzRaport_ && kiedyPokazacRaport_ == pprPokazNaStarcie);
}

// The true position goes to last_ or lastBis_, while the bar keeps the value last drawn. With a
// maximum of 1000 and the bar at 0, value 4 changes nothing (0.4 rounds to 0), but 6 redraws it
// (0.6 rounds to 1).
bool TZxProgressForm::setBarPosition(bool secondary, int value)
{
    if (!window_) return false;
    QProgressBar* bar = secondary ? window_->ProgressBarBis : window_->ProgressBar;
    if (value > bar->maximum()) value = bar->maximum();
    (secondary ? lastBis_ : last_) = value;
    const double max = bar->maximum();
    // nearbyint rounds half to even in the default rounding mode.
    if (std::nearbyint(value / max * 100) != std::nearbyint(bar->value() / max * 100)) {
        bar->setValue(value); // a value outside the range is ignored by the bar
        window_->repaint();
        // Clicks on the stop button are delivered here, so one made between two percentages is
        // noticed at the next change.
        QCoreApplication::processEvents();
    }
    return stop_;
}

bool TZxProgressForm::SetPosition(int value)
{
    return setBarPosition(false, value);
}

bool TZxProgressForm::Step()
{
    // Counts from last_, since the bar may lag behind; past the maximum the position stays there.
    return window_ ? SetPosition(last_ + 1) : false;
}

// Needs a window opened by Start. The stop flag is kept, so a stop requested earlier also ends the
// sub-task.
void TZxProgressForm::StartBis(int min, int max)
{
    if (!window_) return;
    window_->lblOpisBis->setText(opisBis_);
    window_->ProgressBarBis->setMinimum(min);
    window_->ProgressBarBis->setMaximum(min < max ? max : min + 1);
    window_->ProgressBarBis->setValue(0);
    lastBis_ = 0;
    // Read before the height changes; the report is docked again once the new height is set.
    const bool docked = window_->isReportDocked();
    window_->setFixedHeight(heightFor(true));
    window_->dxlcgProgressBis->show();
    QCoreApplication::processEvents();
    window_->repaint();
    if (docked) window_->dockReport(false);
}

bool TZxProgressForm::SetPositionBis(int value)
{
    return setBarPosition(true, value);
}

bool TZxProgressForm::StepBis()
{
    return window_ ? SetPositionBis(lastBis_ + 1) : false;
}

// With blokadaStopBis_ set, the second bar stays visible with its position until StartBis resets
// it or the window goes.
void TZxProgressForm::FinishBis()
{
    if (!window_ || blokadaStopBis_) return;
    window_->dxlcgProgressBis->hide();
    lastBis_ = 0;
    const bool docked = window_->isReportDocked();
    window_->setFixedHeight(heightFor(false));
    if (docked) window_->dockReport(false);
    window_->repaint();
}

void TZxProgressForm::Finish()
{
    if (!window_) return;
    last_ = 0;
    window_->clearReport();
    // Leaves window_ null, so later steps return false and the next Start builds a new window.
    delete window_;
}

TFrmZxProgress* TZxProgressForm::Window() const
{
    return window_;
}
