// The launcher of the online e-statements application: it sends the service an
// encrypted parameter text and the firm's name, receives a one-time token and
// opens the application's page with it in the user's browser.
//
// What the service expects is kept exactly, odd parts included:
// - the parameter text is 24 random digits (8 random bytes, each as three decimal
//   digits), "|01|", identification, "|", status, "|", product-line code, "|",
//   program version; its Windows-1250 bytes are encrypted with AES-256-CBC and
//   PKCS#7 padding;
// - the initialisation vector is the first 16 bytes of the braced GUID text as
//   stored in the settings: the ASCII codes of its first 16 characters (the
//   opening brace, the 8 hex digits, "-", 4 hex digits, "-" and the next hex
//   digit, letters as written), not the GUID's binary value;
// - the cipher text is Base64 (standard alphabet, "=" padding, no line breaks)
//   in which every "+" becomes a space, which the percent-encoding then sends as
//   "%20";
// - an empty answer of the service is taken as an empty token.
// Beyond that the launcher is stricter than the service needs: the key and vector
// are settings that are never logged or shown, the base address must be https
// (plain http is refused, except to the loopback address), and an HTTP status
// other than 200 is a failure.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

// Installation settings of the service (file "eSprawozdania.ini" in the suite's
// configuration folder, section "ESPRAWOZDANIA").
struct TESprawozdaniaUstawienia
{
    QString AdresBazowy; // scheme and host, no trailing slash
    QByteArray Klucz;    // 32 bytes (stored as 64 hex digits, key "Klucz")
    QString WektorIV;    // braced GUID text (key "WektorIV")
    QString KodLinii;    // at most 7 characters (key "KodLinii")

    static TESprawozdaniaUstawienia Wczytaj();
    static QString Plik();
};

// What the launcher sends to identify the firm and the installation.
struct TZxESprawozdaniaDaneDostepowe
{
    uint8_t IndeksLinii = 2;
    QString WersjaProgramu;
    QString NazwaFirmy;
    QString Identyfikacja;
    int32_t Status = 0;
};

class EESprawozdaniaError : public std::runtime_error
{
public:
    explicit EESprawozdaniaError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The pieces, public for the tests.
QString ESprawozdaniaParametry(const std::array<uint8_t, 8>& Losowe, const QString& Identyfikacja,
                               int32_t Status, const QString& KodLinii, const QString& Wersja);
// The 16 bytes of the vector from its braced text; throws when it is shorter.
QByteArray ESprawozdaniaWektor(const QString& WektorIV);
// AES-256-CBC with PKCS#7 padding; throws on a key or vector of the wrong size.
QByteArray ESprawozdaniaSzyfruj(const QByteArray& Tekst, const QByteArray& Klucz, const QByteArray& Wektor);
// Base64 with every "+" turned into a space.
QString ESprawozdaniaBase64(const QByteArray& Dane);
// Letters, digits and "-._~" kept; every other byte "%" and two upper-case hex digits.
QString ESprawozdaniaUrlEncode(const QByteArray& Bajty);
// Refuses a base address that is not https (plain http only to the loopback address).
void ESprawozdaniaSprawdzAdres(const QString& AdresBazowy);
// One GET; the body on status 200, else throws.
QByteArray ESprawozdaniaHttpGet(const QUrl& Url);

QString ESprawozdaniaBladText();

class TZxESprawozdaniaUruchamiacz
{
public:
    static constexpr const char* Guid = "{BFCF5E47-D692-4CEE-AC3B-0AFCF7204C0A}";

    explicit TZxESprawozdaniaUruchamiacz(TESprawozdaniaUstawienia Ustawienia);

    void PokazujBledyWlacz() { pokazujBledy_ = true; }
    void PokazujBledyWylacz() { pokazujBledy_ = false; }
    // Token request, then the application page opened. A failure goes to
    // PokazBlad while errors are shown, else throws EESprawozdaniaError.
    void Run(const TZxESprawozdaniaDaneDostepowe& Dane);

    // How the page is opened and an error shown (the windows set both).
    std::function<void(const QUrl&)> Otworz;
    std::function<void(const QString& Tekst, const QString& Szczegoly)> PokazBlad;
    // Random bytes of the parameter text; OpenSSL's generator unless a test sets it.
    std::function<std::array<uint8_t, 8>()> Losuj;

    // The address last asked for (without the token's body), for the tests.
    QUrl OstatniAdresTokenu;

private:
    TESprawozdaniaUstawienia ust_;
    bool pokazujBledy_ = true;
};
