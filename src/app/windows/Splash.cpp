// The start-up window; see Splash.h.
#include "app/windows/Splash.h"

#include "app/GlobalRoutines.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

// Builds a parentless window around a single title label, which the window owns as its parent, and
// leaves showing it to the caller.
TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
    setStyleSheet(QStringLiteral("background: white"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(ProgramTitle(), this);
    title->setObjectName(QStringLiteral("lblTytul"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font: bold 24px; color: navy"));
    layout->addWidget(title);
    resize(420, 200);
    // Needs the size set just above: at 420 x 200 the window's centre is (209, 99), so a 1920 x
    // 1080 screen at the origin, centre (959, 539), puts the corner at (750, 440). Without a
    // screen the window isn't moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
