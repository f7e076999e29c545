// Recognising, stamping and checking location files.
#include "platform/db/LocationFile.h"

#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

// Decides whether a database file may serve as a location and whether it is intact. checkOwnFile
// tells the caller by returning true that stamp is still due. checkIntegrity works on a connection
// of its own and goes from cheap to thorough: raw header bytes, then ownership while opening, then
// the engine's full check. It reports findings as lines, an empty list meaning none, whereas
// checkOwnFile and quickCheck throw Error.
const QString kFileName = QStringLiteral("data.sqlite");

// The engine answers a clean check with the single row "ok". Only that exact result becomes an
// empty list, so callers can test isEmpty().
QStringList problems(Connection& conn, const QString& pragma)
{
    QStringList lines;
    Statement st(conn, pragma);
    while (st.step())
        lines << st.text(0);
    if (lines == QStringList{QStringLiteral("ok")}) lines.clear();
    return lines;
}

// The header fields the engine and this layer rely on, checked before the
// engine reads the file: a damaged byte there (the write version above all)
// can leave every page readable, so the engine's own check would pass it.
QStringList headerProblems(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("Nie można odczytać pliku %1").arg(path)};
    const QByteArray h = f.read(100);
    // The checks below index up to byte 91 without testing the size, so a shorter read has to end
    // here.
    if (h.size() < 100)
        return {QStringLiteral("Plik %1: niepełny nagłówek (%2 bajtów)").arg(path).arg(h.size())};
    // Going through quint8 keeps bytes above 127 positive: 0xFF reads as 255, not -1.
    auto byte = [&h](int at) { return int(quint8(h[at])); };
    QStringList found;
    auto wrong = [&](const QString& where, const QString& what, int value, const QString& expected) {
        found << QStringLiteral("Plik %1: uszkodzony nagłówek, %2 (%3) ma wartość %4 zamiast %5")
                     .arg(path, where, what)
                     .arg(value)
                     .arg(expected);
    };
    if (!h.startsWith(QByteArray("SQLite format 3", 16)))
        found << QStringLiteral("Plik %1: uszkodzony nagłówek, brak sygnatury bazy danych (bajty 0-15)")
                     .arg(path);
    // Stored big-endian: bytes 16 and 0 give 4096. 65536 does not fit in two bytes and is stored
    // as 1, hence the exception. A power of two shares no bit with its predecessor: 4096 & 4095 is
    // 0, while 1000 & 999 is 992 and is reported.
    const int pageSize = (byte(16) << 8) | byte(17);
    if (pageSize != 1 && (pageSize < 512 || (pageSize & (pageSize - 1)) != 0))
        wrong(QStringLiteral("bajty 16-17"), QStringLiteral("rozmiar strony"), pageSize,
              QStringLiteral("potęgi 2 od 512 do 65536"));
    // Locations use the rollback journal only (1); 2 would be WAL, anything else unknown.
    if (byte(18) != 1)
        wrong(QStringLiteral("bajt 18"), QStringLiteral("wersja zapisu"), byte(18), QStringLiteral("1"));
    if (byte(19) != 1)
        wrong(QStringLiteral("bajt 19"), QStringLiteral("wersja odczytu"), byte(19), QStringLiteral("1"));
    if (byte(20) != 0)
        wrong(QStringLiteral("bajt 20"), QStringLiteral("zarezerwowane miejsce strony"), byte(20),
              QStringLiteral("0"));
    const struct
    {
        int at, expected;
        const char* what;
    } fixed[] = {{21, 64, "największy udział danych"},
                 {22, 32, "najmniejszy udział danych"},
                 {23, 32, "udział danych liścia"}};
    for (const auto& b : fixed)
        if (byte(b.at) != b.expected)
            wrong(QStringLiteral("bajt %1").arg(b.at), QString::fromUtf8(b.what), byte(b.at),
                  QString::number(b.expected));
    const int schemaFormat = byte(47) | (byte(46) << 8) | (byte(45) << 16) | (byte(44) << 24);
    if (schemaFormat < 1 || schemaFormat > 4)
        wrong(QStringLiteral("bajty 44-47"), QStringLiteral("format schematu"), schemaFormat,
              QStringLiteral("od 1 do 4"));
    const int encoding = byte(59) | (byte(58) << 8) | (byte(57) << 16) | (byte(56) << 24);
    if (encoding != 1)
        wrong(QStringLiteral("bajty 56-59"), QStringLiteral("kodowanie tekstu"), encoding,
              QStringLiteral("1 (UTF-8)"));
    for (int at = 72; at < 92; ++at)
        if (byte(at) != 0) {
            wrong(QStringLiteral("bajt %1").arg(at), QStringLiteral("obszar zarezerwowany"), byte(at),
                  QStringLiteral("0"));
            // One line for the whole area is enough; later nonzero bytes are not listed.
            break;
        }
    return found;
}

} // namespace

namespace location {

// Our id passes at once. Zero is what SQLite reports for a file nobody stamped, so it needs a
// second proof: fresh, or the catalogue marker. Any other id is refused without looking at the
// marker.
bool checkOwnFile(Connection& conn, const QString& path, bool fresh)
{
    Statement st(conn, QStringLiteral("PRAGMA application_id"));
    const qint64 id = st.step() ? st.int64(0) : 0;
    st.reset();
    if (id == kApplicationId) return false;
    if (id == 0 && (fresh || carriesCatalogueMarker(conn))) return true;
    throw Error(QStringLiteral("Plik %1 nie jest plikiem danych programu. Nie został otwarty ani zmieniony.")
                    .arg(path));
}

void stamp(Connection& conn)
{
    conn.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
}

void quickCheck(Connection& conn, const QString& path)
{
    if (QFileInfo(path).size() > kQuickCheckLimit) return;
    // The argument 1 stops the check at the first problem, the only one the message shows.
    const QStringList found = problems(conn, QStringLiteral("PRAGMA quick_check(1)"));
    if (!found.isEmpty())
        throw Error(QStringLiteral("Plik danych %1 jest uszkodzony: %2").arg(path, found.first()));
}

} // namespace location

QStringList checkIntegrity(const QString& folder)
{
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + kFileName;
    if (!QFileInfo(path).isFile()) return {QStringLiteral("Brak pliku bazy danych: %1").arg(path)};
    // A file that is not ours says so below; one with a damaged header is not opened at all.
    if (QFileInfo(path).size() > 0) {
        const QStringList header = headerProblems(path);
        if (!header.isEmpty()) return header;
    }
    try {
        Connection conn;
        // The answer that a stamp is due is dropped on purpose, since this check must not write to
        // the file.
        conn.open(path, false, Connection::Journal::Rollback,
                  [&path](Connection& c) { (void)location::checkOwnFile(c, path, false); });
        return problems(conn, QStringLiteral("PRAGMA integrity_check"));
    } catch (const Error& e) {
        // A refusal or a failed open becomes the one line of the result, so callers need not catch
        // Error.
        return {e.message()};
    }
}

} // namespace db
