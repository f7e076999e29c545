// The plug-in layer's information window: the window of TZoInfoWindow in its own
// font (Tahoma 8 pt, not following the system font size) with a white details list.
#pragma once

#include "ui/shBlad.h"

class TZxfrmInfoWindow : public TfrmInfoWindow
{
public:
    explicit TZxfrmInfoWindow(QWidget* parent = nullptr);
};
