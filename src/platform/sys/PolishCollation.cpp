// The weight table of the Polish order.
#include "platform/sys/PolishCollation.h"

#include <algorithm>
#include <array>

namespace sys {

namespace {

// Primary weights: the Polish alphabet, upper and lower case alike. Characters
// outside it keep their code point below the letters (digits, blanks, marks)
// or above them (other scripts), so the order never depends on a library.
constexpr char16_t kAlphabet[] = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";

int primaryWeight(char16_t c)
{
    static const auto table = [] {
        std::array<int, 0x180> w{};
        w.fill(-1);
        for (int i = 0; kAlphabet[i]; ++i) {
            const char16_t lower = kAlphabet[i];
            const char16_t upper = QChar(lower).toUpper().unicode();
            w[lower] = 0x10000 + i * 2;
            w[upper] = 0x10000 + i * 2;
        }
        return w;
    }();
    if (c < table.size() && table[c] >= 0) return table[c];
    if (c < 0x80) return c; // digits, blanks and punctuation come before letters
    return 0x20000 + c;
}

} // namespace

int comparePolish(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb)
{
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        const int wa = primaryWeight(a[i]);
        const int wb = primaryWeight(b[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (na != nb) return na < nb ? -1 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int comparePolish(const QString& a, const QString& b)
{
    return comparePolish(reinterpret_cast<const char16_t*>(a.constData()), a.size(),
                         reinterpret_cast<const char16_t*>(b.constData()), b.size());
}

} // namespace sys
