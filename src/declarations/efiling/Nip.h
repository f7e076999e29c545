// The tax identification number as the forms take it: ten digits whose last one
// is the check digit of the first nine (weights 6 5 7 2 3 4 5 6 7, sum modulo 11,
// a remainder of 10 never valid). Separators and a "PL" prefix are dropped first.
#pragma once

#include <QString>

// The digits of a NIP as typed ("PL 123-456-32-18" gives "1234563218").
QString NipCyfry(const QString& Nip);
// Whether the NIP (as typed) is ten digits with a right check digit.
bool PoprawnyNip(const QString& Nip);
