// File-name style masks over account numbers, document numbers and names:
// "201-*", "4??", "[!0-3]*". Lists and reports filter rows in memory with them;
// in SQL the same masks go through SqlWildcards instead.
#pragma once

#include <QString>

#include <stdexcept>

// A mask with an unclosed or empty character set, or a range without a start.
class InvalidMask : public std::invalid_argument
{
public:
    InvalidMask(const QString& mask, int position);
    // "Nieprawidłowa maska …", for the message box of whoever let the user type it.
    QString message() const { return m_message; }

private:
    QString m_message;
};

// '*' any run of characters, '?' one character, [abc] one of the set, [a-z] one
// of the range, [!…] one not in the set; letters compared without regard to case.
// Throws InvalidMask.
bool MatchesWildcardMask(const QString& Mask, const QString& Text);
