// The Polish order of names: a fixed weight table of our own (the Polish
// alphabet with upper and lower case alike, then byte order to break ties),
// never a library's collation, whose order changes between releases. Indexes
// written by one workstation are read by another, so the table is versioned:
// a new version makes every location rebuild its Polish indexes. The data
// layer registers it as the POLISH collation; plug-ins sort with it directly.
#pragma once

#include <QString>

namespace sys {

// Negative, zero or positive as a sorts before, with or after b: the Polish
// alphabet order case folded, ties broken by code unit order.
int comparePolish(const QString& a, const QString& b);
int comparePolish(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb);

// Version of the weight table; recorded with the catalogue version of a location.
constexpr int kPolishCollationVersion = 1;

} // namespace sys
