// The largest amount the amount edits take. An amount must show whole wherever it
// goes: the amount columns of the grids (110 pixels in the document window) hold
// "-999 999 999,99" and no more, and the totals sum several such amounts. A
// larger amount typed or calculated is refused with AmountTooLargeText().
#pragma once

#include <QString>

inline constexpr double kMaxAmount = 999'999'999.99;

// Whether the amount, rounded to the grosz, lies within ±kMaxAmount.
bool AmountFits(long double value);
QString AmountTooLargeText();
