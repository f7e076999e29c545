// The header band, drawn with a style sheet of its own.
#include "ui/ZxHeaderBand.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

// Builds a band 22 pixels high with a cross picture and a text label side by side, coloured by its
// own style sheet. The parent owns the band, and the band its layout and labels.
QWidget* CreateZxHeaderBand(QWidget* parent, const QString& text)
{
    auto* band = new QWidget(parent);
    // The name must match the #pnlHeader selector below, or the background rule misses the band.
    band->setObjectName(QStringLiteral("pnlHeader"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#pnlHeader { background-color: rgb(0, 52, 102); }"
                                       "QLabel { color: white; font-weight: bold; }"));
    band->setFixedHeight(22);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* cross = new QLabel(band);
    cross->setPixmap(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(12, 12));
    auto* label = new QLabel(text, band);
    layout->addWidget(cross);
    layout->addWidget(label, 1);
    return band;
}
