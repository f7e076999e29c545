// TZxWaitForm over its window.
#include "ui/uZxWaitForm.h"

#include "ui/ZxWaitFrm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

TZxWaitForm::TZxWaitForm() = default;

TZxWaitForm::~TZxWaitForm()
{
    Close();
}

void TZxWaitForm::setText(const QString& text)
{
    text_ = text;
    if (window_) {
        window_->lblText->setText(text);
        window_->repaint();
    }
}

bool TZxWaitForm::canCancel() const
{
    return window_ && window_->cancelled();
}

void TZxWaitForm::Show()
{
    if (!window_) {
        window_ = new TZxWaitFrm;
        // The component owns one window at a time, so the first name drawn is free.
        window_->setObjectName(QStringLiteral("FrmWait") +
                               QString::number(QRandomGenerator::global()->bounded(9999)));
    }
    window_->setAnimationActive(true);
    window_->lblText->setText(text_);
    window_->setFixedSize(332, offerCancel_ ? 114 : 100);
    window_->dxlciCancel->setVisible(offerCancel_);
    window_->btnCancel->setVisible(offerCancel_);
    QCoreApplication::processEvents();
    window_->show();
    // Painted now: the operation that follows keeps the event loop away until it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TZxWaitForm::Close()
{
    if (!window_) return;
    window_->setAnimationActive(false);
    window_->hide();
    delete window_;
}

TZxWaitFrm* TZxWaitForm::window() const
{
    return window_;
}
