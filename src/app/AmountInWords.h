// Polish amounts in words for printed documents: " dwanaście złotych pięć groszy".
// The text keeps the leading space of its first number word, and a negative amount
// starts with "minus " before it (so two spaces follow "minus"); printouts place
// the text as it stands.
#pragma once

#include <QString>

// The words of N in 0..999, each preceded by one space; empty for 0 and outside.
QString HundredsInWords(int N);

// The amount rounded to grosze, in words. Every amount whose whole złoty fit in a
// 64-bit integer is spelled, up to trylion; larger ones (and NaN) throw
// std::out_of_range.
QString AmountInWords(long double Value);
