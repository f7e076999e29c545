// The largest amount the amount edits take. An amount must show whole wherever it
// goes: the amount columns of the grids and the totals under them are laid out
// for "9 999 999 999,99", and a double holds every grosz only far below 1E14.
// A larger amount typed or calculated is refused with AmountTooLargeText().
#pragma once

#include <QString>

inline constexpr double kMaxAmount = 9'999'999'999.99;

// Whether the amount, rounded to the grosz, lies within ±kMaxAmount.
bool AmountFits(long double value);
QString AmountTooLargeText();
