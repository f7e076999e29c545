// The standard error window of the data routines: a failure the user can act on
// (a save refused because another workstation changed the data) explained in
// Polish, with the engine's own text kept among the collapsed details for support.
#pragma once

#include <QString>
#include <exception>

// The shell windows' error window (services::appWindows().showErrorInfo) captioned
// "Błąd": message, preceded by "BŁĄD NR <errorCode>." and an empty line when
// errorCode is given, the exception's message as the details. Without the
// windows, the plain error box with the message.
void ShowErrorInfo(const std::exception& error, const QString& message, const QString& errorCode = QString());
