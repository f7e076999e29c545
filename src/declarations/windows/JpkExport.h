// "Eksport do JPK": opens the e-filing library's JPK window on the program's
// JPK data provider.
#pragma once

void ShowJpkExport();
