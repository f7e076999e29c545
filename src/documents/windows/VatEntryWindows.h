// What the VAT entry windows ask of the windows around them, filled when the
// document windows are registered; an empty slot disables the button that uses it.
#pragma once

#include <functional>

struct TVatEntryWindows
{
    // The VAT rates chooser over the rate-set bits; true with the chosen rate's id.
    std::function<bool(int RateSets, int& IdStawki)> chooseStawkaVat;
};
TVatEntryWindows& VatEntryWindows();

// Per cent of rate IdStawki; 0 for no rate.
double VatStawkaWartosc(int IdStawki);
