// The standard error window of the data routines: a failure the user can act on
// (a save refused because another workstation changed the data) explained in
// Polish, with the engine's own text kept among the collapsed details for support.
#pragma once

#include <QString>
#include <exception>

// A new-style window captioned "Błąd": Message, preceded by "BŁĄD NR <ErrorCode>."
// and an empty line when ErrorCode is given; the exception's message as the details.
void ShowErrorInfo(const std::exception& E, const QString& Message, const QString& ErrorCode = QString());
