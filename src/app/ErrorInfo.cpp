// ShowErrorInfo: the shell windows' error window, or the plain error box where
// no window is registered.
#include "app/ErrorInfo.h"

#include "services/MessageBoxes.h"
#include "services/Services.h"

void ShowErrorInfo(const std::exception& E, const QString& Message, const QString& ErrorCode)
{
    if (const auto& show = services::appWindows().showErrorInfo)
        show(E, Message, ErrorCode);
    else
        ShowError(Message, ErrorCode);
}
