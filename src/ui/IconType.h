// The system icons the information and choice dialogs show.
#pragma once

#include <QPixmap>

enum TIconType { itError, itWarning, itInformation, itQuestion };

QPixmap SystemIconPixmap(TIconType type, int size = 32);
