// User and module passwords of the administration database. They are stored as
// libsodium password hashes (salted, slow, self-describing), never in the clear;
// an empty password stays an empty string, so a user without a password is still
// recognised as one. Nothing here logs or shows a password.
#pragma once

#include <QString>

enum class PasswordHashCost {
    Interactive, // what the stand-in uses for real suites
    Minimal      // test suites only: hashing must not cost a test seconds
};

// The cost of the hashes made from now on; verification reads the cost from the hash.
void SetPasswordHashCost(PasswordHashCost cost);

// The stored form: "" for an empty password, else a crypto_pwhash_str hash.
// Throws std::runtime_error when libsodium cannot make one (out of memory).
QString HashPassword(const QString& password);

// Whether the entry matches the stored form: an empty stored password matches
// only an empty entry; a hash is checked with crypto_pwhash_str_verify. A stored
// value that is not a hash never matches.
bool VerifyPassword(const QString& stored, const QString& entry);
