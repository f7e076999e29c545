// The system icons the information and choice dialogs show.
#pragma once

class QPixmap;

enum TIconType { itError, itWarning, itInformation, itQuestion };

QPixmap SystemIconPixmap(TIconType type, int size = 32);
