// TProgressBox: the window is released with deleteLater, so Close is safe also from
// inside the window's own event handling.
#include "ui/ProgressBox.h"

#include "ui/Progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

// Keeps one progress window, made by the first Show, refreshed from the public fields by later
// ones and dropped by Close.
TProgressBox::TProgressBox() = default;

TProgressBox::~TProgressBox()
{
    Close();
}

void TProgressBox::Show()
{
    if (!window_) {
        window_ = new TfrmProgress;
        if (!CanCancel) window_->coverCancelButton();
    }
    window_->setWindowTitle(Caption);
    window_->lblProgressInfo->setText(Info);
    // The range goes in before the value, because QProgressBar ignores a value outside its current
    // range.
    window_->pgsPostep->setMinimum(Min);
    window_->pgsPostep->setMaximum(Max);
    window_->pgsPostep->setValue(Done);
    window_->show();
    window_->raise();
    window_->repaint();
    QCoreApplication::processEvents();
}

void TProgressBox::StepIt()
{
    if (Done < Max) ++Done;
    Show();
}

void TProgressBox::Close()
{
    if (!window_) return;
    window_->hide();
    window_->deleteLater();
    // Cleared at once, since deletion comes later: a Show in between must make a new window, not
    // reuse the dying one.
    window_ = nullptr;
}

bool TProgressBox::Cancelled() const
{
    return window_ && window_->cancelled();
}

TfrmProgress* TProgressBox::window() const
{
    return window_;
}
