// The start-up window: borderless, on top, centred, white, with the program's
// title; it only stays painted while start-up works.
#pragma once

#include <QWidget>

class TfrmSplash : public QWidget
{
public:
    TfrmSplash();
};
