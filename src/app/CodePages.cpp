// Code-page conversions: see CodePages.h.
// Windows-1250 goes through Qt's converter (ICU) when this Qt offers it, and
// through our table otherwise. 852 and Mazovia use our tables: Qt offers no
// Mazovia, and its 852 is IBM's variant, which swaps the control codes 1A, 1C and
// 7F and lacks AA ('¬') of the page as DOS programs wrote it.
#include "app/CodePages.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <string_view>

namespace {

using HighHalf = std::array<char16_t, 128>; // characters of bytes 80..FF

// Bytes 81, 83, 88, 90 and 98 are unassigned; they pass through as the C1
// characters of the same value, as Windows and ICU treat them, so every byte
// survives a round trip.
constexpr HighHalf kWindows1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

constexpr HighHalf kCp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0, // F8
};

// Mazovia is the DOS page 437 with 17 of its letters given to Polish ones
// (ó already sat at A2).
constexpr HighHalf kMazovia = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0105, 0x00E7, // 80  ą
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x0107, 0x00C4, 0x0104, // 88  ć Ą
    0x0118, 0x0119, 0x0142, 0x00F4, 0x00F6, 0x0106, 0x00FB, 0x00F9, // 90  Ę ę ł Ć
    0x015A, 0x00D6, 0x00DC, 0x00A2, 0x0141, 0x00A5, 0x015B, 0x0192, // 98  Ś Ł ś
    0x0179, 0x017B, 0x00F3, 0x00D3, 0x0144, 0x0143, 0x017A, 0x017C, // A0  Ź Ż ó Ó ń Ń ź ż
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

const HighHalf& tableOf(CodePage page)
{
    switch (page) {
    case CodePage::Windows1250:
        return kWindows1250;
    case CodePage::Cp852:
        return kCp852;
    case CodePage::Mazovia:
        break;
    }
    return kMazovia;
}

// Qt's name of Windows-1250; Qt decides at run time whether it has it.
constexpr const char* kWindows1250Name = "windows-1250";

bool qtHasWindows1250()
{
    static const bool has = QStringDecoder(kWindows1250Name).isValid();
    return has;
}

QString decodeWithTable(const HighHalf& table, const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b < 0x80 ? QChar(b) : QChar(table[b - 0x80]);
    }
    return text;
}

QHash<char16_t, char> reverseOf(const HighHalf& table)
{
    QHash<char16_t, char> reverse;
    reverse.reserve(128);
    for (int i = 0; i < 128; ++i)
        reverse.insert(table[i], static_cast<char>(0x80 + i));
    return reverse;
}

const QHash<char16_t, char>& reverseTableOf(CodePage page)
{
    static const QHash<char16_t, char> windows1250 = reverseOf(kWindows1250);
    static const QHash<char16_t, char> cp852 = reverseOf(kCp852);
    static const QHash<char16_t, char> mazovia = reverseOf(kMazovia);
    switch (page) {
    case CodePage::Windows1250:
        return windows1250;
    case CodePage::Cp852:
        return cp852;
    case CodePage::Mazovia:
        break;
    }
    return mazovia;
}

QByteArray encodeWithTable(CodePage page, const QString& text)
{
    const QHash<char16_t, char>& reverse = reverseTableOf(page);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            bytes.append(static_cast<char>(c));
            continue;
        }
        bytes.append(reverse.value(c, '?'));
        // One '?' for a character outside the 16-bit range, not one per half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    }
    return bytes;
}

// The 18 Polish letters and their plain Latin stand-ins, in one order.
constexpr std::u16string_view kPolishLetters = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
constexpr std::u16string_view kPlainLetters = u"acelnoszzACELNOSZZ";

// The letter's byte in the page, read as a Windows-1250 character.
QChar asWindows1250Of(CodePage page, char16_t letter)
{
    const HighHalf& table = tableOf(page);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == letter) return QChar(kWindows1250[i]);
    return QChar(letter);
}

} // namespace

QString DecodeCodePage(CodePage Page, const QByteArray& Bytes)
{
    if (Page == CodePage::Windows1250 && qtHasWindows1250()) {
        QStringDecoder decoder(kWindows1250Name);
        return decoder.decode(Bytes);
    }
    return decodeWithTable(tableOf(Page), Bytes);
}

QByteArray EncodeCodePage(CodePage Page, const QString& Text)
{
    if (Page == CodePage::Windows1250 && qtHasWindows1250()) {
        // ICU puts its own substitute for missing characters; keep '?' for all pages.
        QStringEncoder encoder(kWindows1250Name);
        QByteArray bytes = encoder.encode(Text);
        if (!encoder.hasError()) return bytes;
    }
    return encodeWithTable(Page, Text);
}

QString ConvertPolishLetters(int Target, const QString& Text)
{
    if (Target == 3) return Text;

    QString out = Text;
    for (QChar& c : out) {
        const std::size_t index = kPolishLetters.find(c.unicode());
        if (index == std::u16string_view::npos) continue;
        if (Target == 1)
            c = asWindows1250Of(CodePage::Mazovia, c.unicode());
        else if (Target == 2)
            c = asWindows1250Of(CodePage::Cp852, c.unicode());
        else
            c = QChar(kPlainLetters[index]);
    }
    return out;
}

QByteArray AnsiToUtf8Text(const QString& Text)
{
    return Text.toUtf8();
}
