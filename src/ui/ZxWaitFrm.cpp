// TZxWaitFrm. The waiting picture is a still one: nothing animates without a
// timer, and the program runs no timers of its own here.
#include "ui/ZxWaitFrm.h"

#include "ui/ZxHeaderBand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Builds a small frameless tool window that stays on top, with a header band, a picture beside a
// message, and a cancel row that starts hidden. All state lives in plain members: code running the
// operation sets the text, reveals the row and reads cancelled() as it works. The click handler
// needs Qt to process events, so a busy loop must let them through to notice a cancel.
TZxWaitFrm::TZxWaitFrm(QWidget* parent) : widgets::Form(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::BusyCursor);
    QFont tahoma = font();
    tahoma.setFamilies({QStringLiteral("Tahoma"), tahoma.family()});
    tahoma.setPointSize(8);
    setFont(tahoma);
    setFixedSize(332, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(CreateZxHeaderBand(this, QStringLiteral("Proszę czekać ...")));
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    anWait = new QLabel(this);
    anWait->setObjectName(QStringLiteral("anWait"));
    anWait->setFixedSize(48, 45);
    anWait->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    anWait->setAlignment(Qt::AlignCenter);
    lblText = new QLabel(QStringLiteral("Opis operacji"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    body->addWidget(anWait);
    body->addWidget(lblText, 1);
    layout->addLayout(body, 1);

    dxlciCancel = new QWidget(this);
    dxlciCancel->setObjectName(QStringLiteral("dxlciCancel"));
    auto* cancelRow = new QHBoxLayout(dxlciCancel);
    cancelRow->setContentsMargins(8, 0, 8, 0);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), dxlciCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    cancelRow->addStretch(1);
    cancelRow->addWidget(btnCancel);
    cancelRow->addStretch(1);
    layout->addWidget(dxlciCancel);
    // The row stays hidden unless the caller shows it, so an operation that cannot stop offers no
    // button.
    dxlciCancel->hide();
    setCancelButton(btnCancel);
    // Clicking only raises the flag; the handler neither closes the window nor ends the work.
    // Nothing in the class lowers it again, so it holds for the life of the form.
    QObject::connect(btnCancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}
