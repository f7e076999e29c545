// Small text helpers of the lists, filters and exchanges: quotes around values,
// leading zeros of document numbers, fixed-width fields, LIKE wildcards and NIP
// numbers as the program keeps them (ten characters, no dashes).
#pragma once

#include <QString>

// 'abc' → abc; anything not enclosed in single quotes stays.
QString StripQuotes(const QString& Text);

// Drops the zeros leading the number part of a document number after a letter
// prefix: FV0012 → FV12, A000 → A0, 0005 → 5; FV/0012 and FV10012 stay.
QString StripNumberZeros(const QString& Text);

// Exactly Length characters: cut, or padded on the right with spaces.
QString PadToLength(const QString& Text, int Length);

// '*' → '%', '?' → '_', for a mask used in LIKE.
QString SqlWildcards(const QString& Text);

// Without dashes and upper-cased; empty when anything but 0-9 and A-Z remains, and
// unless Force, also when it is not 10 characters long.
QString NormalizeNip(const QString& Text, bool Force);
