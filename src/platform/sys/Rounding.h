// The one rounding of amounts. Every sum, VAT figure and declaration amount of the
// program is rounded here, so its rule is part of the accounting results: half away
// from zero, computed in extended precision, where a fraction short of one half by
// no more than 0.00000001 already counts as one half (a stored 1.00499999995 is
// taken for 1.005, as a person reading it would).
#pragma once

// Rounds Value to Decimals places (0, 1, 2 or 4 in use). A zero result is +0.
long double RoundToDecimals(int Decimals, long double Value);
