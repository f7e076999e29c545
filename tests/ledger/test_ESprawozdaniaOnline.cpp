/*
 * Tests the client that asks an online report service for a token, first its helper functions and
 * then whole runs. A run checks the base address, encrypts the parameter text, requests /dajtoken
 * from that address and opens /app/ with the token it got back. An HTTP server on the loopback
 * address stands in for the service and keeps the path of the last request. The fixture's
 * callbacks record the opened address and the reported errors, so a test reads its outcome from
 * those two and from the server's path.
 */
#include "app/CodePages.h"
#include "ledger/ESprawozdaniaOnline.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

TEST(ESprawozdaniaCrypto, AesCbc256MatchesTheStandardVectorAndPadsAWholeBlock)
{
    // NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt, first block.
    const QByteArray key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray out = ESprawozdaniaSzyfruj(hex("6bc1bee22e409f96e93d7e117393172a"), key, iv);
    ASSERT_EQ(out.size(), 32); // PKCS#7 adds a whole block to a whole block
    EXPECT_EQ(out.left(16).toHex(), QByteArray("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
    // AES-256 takes a 32-byte key; a 16-byte one must throw.
    EXPECT_THROW(ESprawozdaniaSzyfruj("x", key.left(16), iv), EESprawozdaniaError);
}

TEST(ESprawozdaniaCrypto, Base64OfTheStandardVectorsWithPlusAsSpace)
{
    // The bytes FB FF split into the six-bit groups 62, 63 and 60, which are "+", "/" and "8".
    // This is the shortest row that shows both the swapped plus and the padding.
    const struct
    {
        QByteArray in;
        const char* out;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {hex("fbff"), " /8="}, // "+/8=" with the space
    };
    for (const auto& c : cases)
        EXPECT_EQ(ESprawozdaniaBase64(c.in), QString::fromLatin1(c.out));
    // The space that replaced the plus becomes %20, so no plus reaches the query, where many
    // decoders would read it as a space.
    EXPECT_EQ(ESprawozdaniaUrlEncode(ESprawozdaniaBase64(hex("fbff")).toLatin1()),
              QStringLiteral("%20%2F8%3D"));
    // Unreserved characters pass unchanged; a real plus is escaped as %2B.
    EXPECT_EQ(ESprawozdaniaUrlEncode(QByteArray("aZ09-._~ +")), QStringLiteral("aZ09-._~%20%2B"));
    // Each UTF-8 byte is escaped on its own: "Ł" is C5 81, "ó" is C3 B3 and "ź" is C5 BA, while
    // "d" stays.
    EXPECT_EQ(ESprawozdaniaUrlEncode(AnsiToUtf8Text(QStringLiteral("Łódź"))),
              QStringLiteral("%C5%81%C3%B3d%C5%BA"));
}

TEST(ESprawozdaniaCrypto, ParameterTextAndVector)
{
    // Each of the eight bytes takes three digits with leading zeros, 0 as 000 and 7 as 007, so the
    // prefix is 24 characters long whatever the values.
    EXPECT_EQ(ESprawozdaniaParametry({0, 7, 42, 255, 1, 2, 3, 100}, QStringLiteral("123"), 5,
                                     QStringLiteral("QZ"), QStringLiteral("1.2")),
              QStringLiteral("000007042255001002003100|01|123|5|QZ|1.2"));
    // The vector is the first 16 characters of the text itself, brace and dashes included; the hex
    // digits are not decoded.
    EXPECT_EQ(ESprawozdaniaWektor(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")),
              QByteArray("{0A1B2C3D-4E5F-6"));
    // Six characters cannot fill a 16-byte block, so the text is refused.
    EXPECT_THROW(ESprawozdaniaWektor(QStringLiteral("{0A1B}")), EESprawozdaniaError);
}

TEST(ESprawozdaniaCrypto, OnlyHttpsOrTheLoopbackAddress)
{
    EXPECT_NO_THROW(ESprawozdaniaSprawdzAdres(QStringLiteral("https://e.example.pl")));
    // Plain HTTP is accepted for the loopback host alone, which is what lets the run tests below
    // use a local server.
    EXPECT_NO_THROW(ESprawozdaniaSprawdzAdres(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_NO_THROW(ESprawozdaniaSprawdzAdres(QStringLiteral("http://localhost:8080")));
    EXPECT_THROW(ESprawozdaniaSprawdzAdres(QStringLiteral("http://e.example.pl")), EESprawozdaniaError);
    EXPECT_THROW(ESprawozdaniaSprawdzAdres(QStringLiteral("ftp://e.example.pl")), EESprawozdaniaError);
    EXPECT_THROW(ESprawozdaniaSprawdzAdres(QString()), EESprawozdaniaError);
}

// A one-answer HTTP server on the loopback address.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        // No port is given, so the system picks a free one; base() is meaningful only after this
        // call.
        server_.listen(QHostAddress::LocalHost);
        // The server shares the test's thread, so these handlers run only while the client
        // processes events during its wait.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            // Starting empty keeps a second run from finding the header end of the first request.
            request_.clear();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                // A request may arrive in pieces; the answer waits for the blank line that ends
                // the headers.
                request_ += s->readAll();
                if (!request_.contains("\r\n\r\n")) return;
                // The second word of the request line is the target, kept percent-encoded as it
                // was sent.
                path = QString::fromLatin1(request_.split(' ').value(1));
                // Status and body are read at answer time, so a test can set them at any point
                // before the run.
                s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    QByteArray status = "200 OK";
    QByteArray body;
    QString path;

private:
    QTcpServer server_;
    QByteArray request_;
};

// Reverses the encryption for the tests. Returns an empty array if the padding does not check out,
// so a wrong key or vector shows up as a failed comparison.
QByteArray decrypt(const QByteArray& data, const QByteArray& key, const QByteArray& iv)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.data()),
                       reinterpret_cast<const unsigned char*>(iv.data()));
    // OpenSSL may write up to one block beyond the input length, hence the 16 spare bytes.
    QByteArray out(data.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                      reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        return {};
    // The final step strips the padding, so the two written counts add up to the length of the
    // plain text.
    out.resize(n1 + n2);
    return out;
}

class ESprawozdaniaRun : public ::testing::Test
{
protected:
    TESprawozdaniaUstawienia ust(const QString& base)
    {
        TESprawozdaniaUstawienia u;
        u.AdresBazowy = base;
        u.Klucz = QByteArray(32, '\x11');
        u.WektorIV = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
        u.KodLinii = QStringLiteral("QZ");
        return u;
    }
    TZxESprawozdaniaDaneDostepowe dane()
    {
        TZxESprawozdaniaDaneDostepowe d;
        d.WersjaProgramu = QStringLiteral("1.0");
        d.NazwaFirmy = QStringLiteral("Żółw & Syn");
        d.Identyfikacja = QStringLiteral("1234567890");
        d.Status = 1;
        return d;
    }
    // Installs the recording callbacks and then runs. Errors accumulate and opened is not cleared,
    // so a test with two runs sees what both left behind.
    void run(TZxESprawozdaniaUruchamiacz& u)
    {
        u.Otworz = [this](const QUrl& url) { opened = url; };
        u.PokazBlad = [this](const QString& t, const QString& d) { errors << t + QStringLiteral(" | ") + d; };
        u.Run(dane());
    }

    LoopbackServer server;
    QUrl opened;
    QStringList errors;
};

TEST_F(ESprawozdaniaRun, SendsTheEncryptedParametersAndOpensThePageWithTheToken)
{
    server.body = "a=b/c";
    TZxESprawozdaniaUruchamiacz u(ust(server.base()));
    // Fixed bytes make the decrypted text predictable down to its 24-digit prefix.
    u.Losuj = [] { return std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}; };
    run(u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(server.path.startsWith(QStringLiteral("/dajtoken?Parametry="))) << server.path.toStdString();
    EXPECT_EQ(opened.toString(QUrl::FullyEncoded), server.base() + QStringLiteral("/app/?token=a%3Db%2Fc"));
    // The firm name as percent-encoded UTF-8.
    EXPECT_TRUE(server.path.endsWith(QStringLiteral("&NazwaFirmy=%C5%BB%C3%B3%C5%82w%20%26%20Syn")))
        << server.path.toStdString();
    // Undo the service's side: percent-decoding, space back to "+", Base64, AES.
    QString p = server.path.mid(QStringLiteral("/dajtoken?Parametry=").size());
    // The encrypted value ends at the first ampersand, before the firm name.
    p = p.left(p.indexOf(QLatin1Char('&')));
    EXPECT_FALSE(p.contains(QLatin1Char('+')));
    QString b64 = QUrl::fromPercentEncoding(p.toLatin1());
    // Without this the Base64 decoder would skip the spaces and lose six bits for each.
    b64.replace(QLatin1Char(' '), QLatin1Char('+'));
    const QByteArray plain = decrypt(QByteArray::fromBase64(b64.toLatin1()), QByteArray(32, '\x11'),
                                     QByteArray("{0A1B2C3D-4E5F-6"));
    EXPECT_EQ(DecodeCodePage(CodePage::Windows1250, plain),
              QStringLiteral("001002003004005006007008|01|1234567890|1|QZ|1.0"));
}

TEST_F(ESprawozdaniaRun, TwoRunsNeverSendTheSameParameters)
{
    // Losuj is left alone here. Key and vector are the same in both runs, so equal parameters
    // would encrypt equally; the difference has to come from the random prefix.
    TZxESprawozdaniaUruchamiacz u(ust(server.base()));
    run(u);
    const QString first = server.path;
    run(u);
    EXPECT_NE(first, server.path);
}

TEST_F(ESprawozdaniaRun, AnEmptyTokenIsTakenAsIs)
{
    // The server body stays empty with status 200, which counts as success.
    TZxESprawozdaniaUruchamiacz u(ust(server.base()));
    run(u);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(opened.toString(), server.base() + QStringLiteral("/app/?token="));
}

TEST_F(ESprawozdaniaRun, AFailingStatusIsReportedNotOpened)
{
    server.status = "500 Internal Server Error";
    // The body looks like a usable token, so the refusal must rest on the status.
    server.body = "token";
    TZxESprawozdaniaUruchamiacz u(ust(server.base()));
    run(u);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(ESprawozdaniaBladText()));
    // With errors off the failure goes to the caller.
    u.PokazujBledyWylacz();
    EXPECT_THROW(u.Run(dane()), EESprawozdaniaError);
}

TEST_F(ESprawozdaniaRun, PlainHttpToAnotherHostIsRefusedBeforeAnyRequest)
{
    TZxESprawozdaniaUruchamiacz u(ust(QStringLiteral("http://e.example.invalid")));
    run(u);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("https://")));
    // Still empty because the address check fails before a token address is recorded.
    EXPECT_TRUE(u.OstatniAdresTokenu.isEmpty());
}

TEST_F(ESprawozdaniaRun, NoServerIsAFailure)
{
    // Port 1 normally has no listener, so the connection itself fails.
    TZxESprawozdaniaUruchamiacz u(ust(QStringLiteral("http://127.0.0.1:1")));
    run(u);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
