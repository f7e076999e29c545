// TfrmProgress with the pixel layout of the older windows.
#include "ui/Progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// Builds a fixed-size tool window with the label and bar on a left-hand panel and the button
// beside it. A click only sets a flag that cancelled() reports; it neither closes the window nor
// stops the work, so the operation has to poll. Nothing here clears the flag, so a press lasts as
// long as the window.
TfrmProgress::TfrmProgress(QWidget* parent) : widgets::Form(parent)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Caption"));
    setFixedSize(398, 48);

    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    btnAnuluj->setGeometry(314, 11, 75, 25);
    setDefaultButton(btnAnuluj);
    setCancelButton(btnAnuluj);
    QObject::connect(btnAnuluj, &QPushButton::clicked, this, [this] { cancelled_ = true; });

    pnlProgres = new QWidget(this);
    pnlProgres->setObjectName(QStringLiteral("pnlProgres"));
    // The filled background is what hides the button once coverCancelButton widens the panel from
    // 304 to 398 pixels.
    pnlProgres->setAutoFillBackground(true);
    pnlProgres->setGeometry(0, 0, 304, 48);
    lblProgressInfo = new QLabel(pnlProgres);
    lblProgressInfo->setObjectName(QStringLiteral("lblProgressInfo"));
    lblProgressInfo->setGeometry(7, 7, 290, 14);
    pgsPostep = new QProgressBar(pnlProgres);
    pgsPostep->setObjectName(QStringLiteral("pgsPostep"));
    pgsPostep->setGeometry(7, 23, 290, 10);
    pgsPostep->setRange(0, 100);
    pgsPostep->setTextVisible(false);
}

void TfrmProgress::coverCancelButton()
{
    pnlProgres->setGeometry(rect());
    pnlProgres->raise();
}
