// ShowErrorInfo: the shell windows' error window, or the plain error box where
// no window is registered.
#include "app/ErrorInfo.h"

#include "services/MessageBoxes.h"
#include "services/Services.h"

void ShowErrorInfo(const std::exception& error, const QString& message, const QString& errorCode)
{
    if (const auto& show = services::appWindows().showErrorInfo)
        show(error, message, errorCode);
    else
        ShowError(message, errorCode);
}
