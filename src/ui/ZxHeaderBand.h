// The dark blue header band of the plug-in layer's progress and wait windows: a
// small cross picture and a white bold text ("Proszę czekać ...").
#pragma once

class QString;
class QWidget;

QWidget* CreateZxHeaderBand(QWidget* parent, const QString& text);
