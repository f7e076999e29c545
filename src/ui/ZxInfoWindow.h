// The plug-in layer's information component (TZoInfoWindow on its own window) and
// ShowExceptionWindow, which shows a caught exception: the explanation with an
// icon by kind, and the exception's own message among the collapsed details.
#pragma once

#include "ui/ZoInfoWindow.h"

#include <cstdint>
#include <exception>

class TZxInfoWindow : public TZoInfoWindow
{
protected:
    TfrmInfoWindow* createWindow() override;
};

// Kind 0: "Błąd", 1: "Ostrzeżenie", 2: "Informacja"; any other kind: no caption and
// the error icon. A non-empty error number puts the line "BŁĄD NR <number>." and an
// empty line before the text.
void ShowExceptionWindow(const std::exception& e, const QString& text, const QString& errorNo, uint8_t kind);
