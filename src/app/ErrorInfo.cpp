// ShowErrorInfo: the framework's exception window in its error kind.
#include "app/ErrorInfo.h"

#include "ui/ZxInfoWindow.h"
#include "ui/ZxInfoWindowFrm.h" // ZoInfoWindow.h needs the window class complete

void ShowErrorInfo(const std::exception& E, const QString& Message, const QString& ErrorCode)
{
    ShowExceptionWindow(E, Message, ErrorCode, 0);
}
