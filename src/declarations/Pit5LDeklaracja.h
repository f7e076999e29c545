// The PIT-5L advance declaration of the flat 19% rate, editions (2) for 2005 and
// (3) later, with the PIT-5/A annex: its recalculation on plain values. Edition
// (3) rounds to whole złoty where edition (2) kept tens of grosz.
#pragma once

#include "declarations/Pit5Deklaracja.h"

#include <array>

struct TPit5LKwoty
{
    std::array<double, 82> P{};
    TPit5AKwoty A{};
};

// Recalculates a PIT-5L. WholeZloty: edition (3).
void Pit5LRecalculate(TPit5LKwoty& K, double Poz19Adjust, double Poz20Adjust, bool WholeZloty);

// The edition of a year's PIT-5L: 2 for 2005, 3 later.
inline int Pit5LEdycja(int Rok)
{
    return Rok == 2005 ? 2 : 3;
}
