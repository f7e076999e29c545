// System icons from the application's style.
#include "ui/IconType.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

// Maps the dialogs' icon kinds to the pixmaps of the running application's style, so a
// QApplication must exist; a value outside the enum gives the critical icon that the variable
// starts with.
QPixmap SystemIconPixmap(TIconType type, int size)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxCritical;
    switch (type) {
    case itError:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case itWarning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case itInformation:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case itQuestion:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    }
    return QApplication::style()->standardIcon(pixmap).pixmap(size, size);
}
