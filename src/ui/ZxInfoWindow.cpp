// TZxInfoWindow and ShowExceptionWindow. The message of our own exceptions is
// UTF-8 in what().
#include "ui/ZxInfoWindow.h"

#include "services/MessageBoxes.h"
#include "ui/ZxInfoWindowFrm.h"

// Shows a caught exception in an information window. The kind picks the caption and icon, the
// caller's text becomes the explanation, and what() goes to the details. TZxInfoWindow supplies
// the plug-in layer's own window through createWindow.
TfrmInfoWindow* TZxInfoWindow::createWindow()
{
    return new TZxfrmInfoWindow;
}

void ShowExceptionWindow(const std::exception& e, const QString& text, const QString& errorNo, uint8_t kind)
{
    TZxInfoWindow window;
    window.setNewStyle(true);
    switch (kind) {
    case 0:
        window.setCaption(SBlad());
        window.setIconType(itError);
        break;
    case 1:
        window.setCaption(SOstrzezenie());
        window.setIconType(itWarning);
        break;
    case 2:
        window.setCaption(SInformacja());
        window.setIconType(itInformation);
        break;
    default:
        window.setIconType(itError);
        break;
    }
    window.setShowInfo(false);
    const QString lineEnd = QStringLiteral("\n\r");
    // The empty case is tested first, so that no number line without a number is put before the
    // text.
    const QString number = errorNo.isEmpty() ? QString() : SBladNr().arg(errorNo);
    window.setText(number + text + lineEnd);
    window.setInfo({QString::fromUtf8(e.what())});
    window.Execute();
}
