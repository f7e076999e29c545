// "Przeksięgowanie na wynik finansowy" of the main window: the right, the stored
// profit-and-loss statement, the numbering lock held from the dialog to the end
// of the run, the progress box and the outcome.
#pragma once

void WynikFinansowy();
