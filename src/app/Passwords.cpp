// Password hashing over libsodium (Argon2id through crypto_pwhash_str).
#include "app/Passwords.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace {

// One setting for the whole process, atomic so that it may change while another thread hashes.
std::atomic<PasswordHashCost> g_cost{PasswordHashCost::Interactive};

// The static keeps the first result: a failed start throws on every later call too, without
// another try. A positive result means the library was already initialised and passes.
void initSodium()
{
    // sodium_init is safe to call again; it must run once before any other call.
    static const int result = sodium_init();
    if (result < 0) throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

void SetPasswordHashCost(PasswordHashCost cost)
{
    g_cost = cost;
}

QString HashPassword(const QString& password)
{
    if (password.isEmpty()) return QString();
    initSodium();
    QByteArray utf8 = password.toUtf8();
    // Read once, so both limits below follow the same setting even if it changes meanwhile.
    const bool minimal = g_cost == PasswordHashCost::Minimal;
    char out[crypto_pwhash_STRBYTES] = {};
    const int rc =
        crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wiped before rc is looked at, so the UTF-8 copy is also cleared when hashing failed and the
    // next line throws.
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0) throw std::runtime_error("crypto_pwhash_str failed");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& stored, const QString& entry)
{
    // Empty values are settled without libsodium: "" against "" matches, "" against "x" does not.
    if (stored.isEmpty()) return entry.isEmpty();
    if (entry.isEmpty()) return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    QByteArray utf8 = entry.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                             static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    return ok;
}
