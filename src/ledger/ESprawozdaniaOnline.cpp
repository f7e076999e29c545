// The online e-statements launcher: parameter text, encryption, token request.
#include "ledger/ESprawozdaniaOnline.h"

#include "app/CodePages.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

// Opens the online e-statements application by first obtaining a token from its service.
// TZxESprawozdaniaUruchamiacz::Run takes the address, key and vector from the settings, builds a
// parameter text with a random prefix, encrypts it, and sends it Base64 and percent-encoded in a
// GET request. The answer becomes the token in the address passed to Otworz. The steps report
// failure by throwing EESprawozdaniaError, which Run either shows or passes on.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSekcja = QStringLiteral("ESPRAWOZDANIA");

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

} // namespace

QString TESprawozdaniaUstawienia::Plik()
{
    return sys::configDir() + QStringLiteral("/eSprawozdania.ini");
}

TESprawozdaniaUstawienia TESprawozdaniaUstawienia::Wczytaj()
{
    const sys::Ini ini(Plik());
    TESprawozdaniaUstawienia u;
    u.AdresBazowy = ini.readString(kSekcja, QStringLiteral("AdresBazowy")).trimmed();
    // Trailing slashes are dropped because Run appends paths that begin with one.
    while (u.AdresBazowy.endsWith(QLatin1Char('/')))
        u.AdresBazowy.chop(1);
    // The key is stored as hex, so the 32 bytes ESprawozdaniaSzyfruj demands take 64 digits. The
    // length is not checked until then.
    u.Klucz = QByteArray::fromHex(ini.readString(kSekcja, QStringLiteral("Klucz")).trimmed().toLatin1());
    u.WektorIV = ini.readString(kSekcja, QStringLiteral("WektorIV")).trimmed();
    u.KodLinii = ini.readString(kSekcja, QStringLiteral("KodLinii")).trimmed().left(7);
    return u;
}

// Each random byte takes three decimal digits, so the prefix has a fixed width of 24 characters:
// bytes 5 and 200 give 005200. The remaining fields follow, separated by vertical bars.
QString ESprawozdaniaParametry(const std::array<uint8_t, 8>& Losowe, const QString& Identyfikacja,
                               int32_t Status, const QString& KodLinii, const QString& Wersja)
{
    QString s;
    for (uint8_t b : Losowe)
        s += QStringLiteral("%1").arg(int(b), 3, 10, QLatin1Char('0'));
    s += QStringLiteral("|01|") + Identyfikacja + QLatin1Char('|') + QString::number(Status) +
         QLatin1Char('|') + KodLinii + QLatin1Char('|') + Wersja;
    return s;
}

// The characters of the setting are themselves the bytes, unlike the hex key. Text beyond 16
// characters is cut off and shorter text is refused.
QByteArray ESprawozdaniaWektor(const QString& WektorIV)
{
    const QByteArray bytes = WektorIV.toLatin1();
    if (bytes.size() < 16) throw EESprawozdaniaError(S("Nieprawidłowy wektor inicjujący."));
    return bytes.left(16);
}

QByteArray ESprawozdaniaSzyfruj(const QByteArray& Tekst, const QByteArray& Klucz, const QByteArray& Wektor)
{
    // OpenSSL receives bare pointers without lengths here, so a shorter key or vector would make
    // it read past the buffer.
    if (Klucz.size() != 32 || Wektor.size() != 16)
        throw EESprawozdaniaError(S("Nieprawidłowy klucz lub wektor inicjujący."));
    // The deleter frees the context on each way out, including the throws below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                                   reinterpret_cast<const unsigned char*>(Klucz.constData()),
                                   reinterpret_cast<const unsigned char*>(Wektor.constData())) != 1)
        throw EESprawozdaniaError(S("Nie udało się zaszyfrować parametrów."));
    // Block padding adds 1 to 16 bytes, so 16 spare bytes are enough: 30 bytes of text give 32,
    // and 32 give 48.
    QByteArray out(Tekst.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                          reinterpret_cast<const unsigned char*>(Tekst.constData()),
                          int(Tekst.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        throw EESprawozdaniaError(S("Nie udało się zaszyfrować parametrów."));
    out.resize(n1 + n2);
    return out;
}

QString ESprawozdaniaBase64(const QByteArray& Dane)
{
    // Every three bytes, or part of three, become four characters, and one more is for the NUL
    // that EVP_EncodeBlock writes: 48 bytes need 64 + 1. The returned count leaves the NUL out.
    QByteArray out(4 * ((Dane.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(Dane.constData()), int(Dane.size()));
    out.resize(n);
    QString s = QString::fromLatin1(out);
    // Each plus sign becomes a space, which ESprawozdaniaUrlEncode later writes as %20 rather than
    // %2B.
    s.replace(QLatin1Char('+'), QLatin1Char(' '));
    return s;
}

// Works on bytes, not characters, so the caller chooses the encoding: ł in UTF-8 is C5 82 and
// becomes %C5%82.
QString ESprawozdaniaUrlEncode(const QByteArray& Bajty)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(Bajty.size() * 3);
    for (const char c : Bajty) {
        // Plain char may be signed; without the cast, a byte above 127 could give a negative index
        // into kHex.
        const auto b = uint8_t(c);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          b == '-' || b == '.' || b == '_' || b == '~';
        if (keep) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[b >> 4]);
            out += QLatin1Char(kHex[b & 15]);
        }
    }
    return out;
}

// Accepts https for any host and plain http only for a loopback host. Run calls it before anything
// is encrypted or sent.
void ESprawozdaniaSprawdzAdres(const QString& AdresBazowy)
{
    const QUrl url(AdresBazowy);
    if (AdresBazowy.isEmpty() || !url.isValid() || url.host().isEmpty())
        throw EESprawozdaniaError(S("Nie podano adresu usługi e-Sprawozdań w ustawieniach."));
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https") return;
    if (scheme == u"http" && isLoopback(url.host())) return;
    throw EESprawozdaniaError(S("Adres usługi e-Sprawozdań musi zaczynać się od https://."));
}

// Waits for the answer in a local event loop, so other events of the calling thread can still be
// handled meanwhile.
QByteArray ESprawozdaniaHttpGet(const QUrl& Url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(Url);
    request.setTransferTimeout(30000);
    // No agent name, as the service has always been asked.
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray());
    // Declared after the manager, the reply is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would not come again and the loop would never
    // end.
    if (!reply->isFinished()) loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer arrived, so the network error's text is used. Once a status
    // exists, anything but 200 is reported by its number.
    if (reply->error() != QNetworkReply::NoError && status == 0)
        throw EESprawozdaniaError(reply->errorString());
    if (status != 200)
        throw EESprawozdaniaError(S("Usługa e-Sprawozdań odpowiedziała kodem %1.").arg(status));
    return reply->readAll();
}

QString ESprawozdaniaBladText()
{
    return S("Niestety, nie udało się uruchomić aplikacji eSprawozdania.") + QStringLiteral("\r\n\r\n") +
           S("Upewnij się, że masz aktywne połączenie z Internetem") + QStringLiteral("\r\n") +
           S("i spróbuj ponownie za chwilę.");
}

TZxESprawozdaniaUruchamiacz::TZxESprawozdaniaUruchamiacz(TESprawozdaniaUstawienia Ustawienia)
    : ust_(std::move(Ustawienia))
{
    // The default source of the random prefix, held in a member so that it can be replaced.
    Losuj = [] {
        std::array<uint8_t, 8> b{};
        if (RAND_bytes(b.data(), int(b.size())) != 1)
            throw EESprawozdaniaError(S("Nie udało się wylosować parametrów."));
        return b;
    };
}

void TZxESprawozdaniaUruchamiacz::Run(const TZxESprawozdaniaDaneDostepowe& Dane)
{
    try {
        ESprawozdaniaSprawdzAdres(ust_.AdresBazowy);
        const QString parametry = ESprawozdaniaParametry(Losuj(), Dane.Identyfikacja, Dane.Status,
                                                         ust_.KodLinii, Dane.WersjaProgramu);
        // The parameters are encrypted as Windows-1250 bytes, while the company name below travels
        // outside the encrypted part as UTF-8.
        const QByteArray szyfr = ESprawozdaniaSzyfruj(EncodeCodePage(CodePage::Windows1250, parametry),
                                                      ust_.Klucz, ESprawozdaniaWektor(ust_.WektorIV));
        const QString zakodowane = ESprawozdaniaBase64(szyfr);
        const QUrl tokenUrl(ust_.AdresBazowy + QStringLiteral("/dajtoken?Parametry=") +
                                ESprawozdaniaUrlEncode(zakodowane.toLatin1()) +
                                QStringLiteral("&NazwaFirmy=") +
                                ESprawozdaniaUrlEncode(AnsiToUtf8Text(Dane.NazwaFirmy)),
                            QUrl::StrictMode);
        // Kept before the request is made, so the address is available even when the request
        // fails.
        OstatniAdresTokenu = tokenUrl;
        const QByteArray token = ESprawozdaniaHttpGet(tokenUrl);
        const QUrl app(ust_.AdresBazowy + QStringLiteral("/app/?token=") + ESprawozdaniaUrlEncode(token),
                       QUrl::StrictMode);
        if (Otworz) Otworz(app);
    } catch (const EESprawozdaniaError& e) {
        // With error display switched off, the caller receives the original exception; otherwise
        // PokazBlad, if set, gets the general text and the detail.
        if (!pokazujBledy_) throw;
        if (PokazBlad) PokazBlad(ESprawozdaniaBladText(), e.text());
    }
}
