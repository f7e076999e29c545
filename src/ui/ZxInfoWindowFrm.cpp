// TZxfrmInfoWindow: the differences from its base are the fonts and the colours.
#include "ui/ZxInfoWindowFrm.h"

#include <QPlainTextEdit>

TZxfrmInfoWindow::TZxfrmInfoWindow(QWidget* parent) : TfrmInfoWindow(parent)
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setFamilies({QStringLiteral("Tahoma"), font().family()});
    tahoma.setPointSize(8);
    setFont(tahoma);
    QPalette white = memInfo->palette();
    white.setColor(QPalette::Base, Qt::white);
    memInfo->setPalette(white);
}
