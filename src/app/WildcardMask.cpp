// File-name style masks: see WildcardMask.h.
#include "app/WildcardMask.h"

#include <QList>

namespace {

// Matches text against wildcard masks, ignoring case. The mask is first parsed into tokens, one
// for each literal, question mark, set or run of stars, and a malformed set throws InvalidMask
// there. MatchesWildcardMask then walks tokens and text side by side, going back to the latest
// star on a mismatch. Both sides pass through this upper-casing, the mask while parsing and the
// text while matching, so they must keep using the same one.
char16_t fold(char16_t c)
{
    return static_cast<char16_t>(QChar::toUpper(char32_t(c)));
}

struct Range
{
    char16_t low;
    char16_t high;
};

struct Token
{
    enum Kind { Literal, AnyOne, AnyRun, Set };
    explicit Token(Kind k) : kind(k) {}

    Kind kind;
    char16_t literal = 0;
    bool negated = false;
    QList<Range> ranges;

    bool matches(char16_t c) const
    {
        switch (kind) {
        case Literal:
            return fold(c) == literal;
        case AnyOne:
            return true;
        case Set: {
            const char16_t f = fold(c);
            bool inside = false;
            for (const Range& r : ranges)
                if (f >= r.low && f <= r.high) inside = true;
            // For [!0-3], '5' is not inside, and false != true gives a match; '2' is inside, and
            // true != true gives none.
            return inside != negated;
        }
        // The walk handles stars itself before it calls this.
        case AnyRun:
            break;
        }
        return false;
    }
};

QList<Token> parse(const QString& mask)
{
    QList<Token> tokens;
    const qsizetype size = mask.size();
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = mask.at(i).unicode();
        if (c == u'*') {
            // A run of stars is one star.
            if (tokens.isEmpty() || tokens.last().kind != Token::AnyRun) tokens.append(Token(Token::AnyRun));
            ++i;
        } else if (c == u'?') {
            tokens.append(Token(Token::AnyOne));
            ++i;
        } else if (c == u'[') {
            Token set(Token::Set);
            ++i;
            // Only directly after the bracket does '!' negate; further on it is an ordinary member
            // of the set.
            if (i < size && mask.at(i) == u'!') {
                set.negated = true;
                ++i;
            }
            char16_t last = 0;
            bool haveLast = false;
            while (i < size && mask.at(i) != u']') {
                const char16_t s = fold(mask.at(i).unicode());
                if (s == u'-') {
                    // A range needs both ends, so "[-a]" and "[a-]" are refused. Positions are
                    // reported counting from 1.
                    if (!haveLast || i + 1 >= size || mask.at(i + 1) == u']')
                        throw InvalidMask(mask, int(i) + 1);
                    ++i;
                    const char16_t high = fold(mask.at(i).unicode());
                    // In "[a-z]" the 'a' has already been added as the range A to A; this adds A
                    // to Z. The high end then becomes the start for a further dash, so "[a-c-e]"
                    // also gets C to E.
                    set.ranges.append(Range{last, high});
                    last = high;
                } else {
                    set.ranges.append(Range{s, s});
                    last = s;
                    haveLast = true;
                }
                ++i;
            }
            // "[abc" runs to the end of the mask, while "[]" and "[!]" close without a member.
            if (i >= size || set.ranges.isEmpty()) throw InvalidMask(mask, int(i) + 1);
            tokens.append(set);
            ++i; // past ']'
        } else {
            Token literal(Token::Literal);
            literal.literal = fold(c);
            tokens.append(literal);
            ++i;
        }
    }
    return tokens;
}

} // namespace

InvalidMask::InvalidMask(const QString& mask, int position)
    : std::invalid_argument("invalid wildcard mask"),
      m_message(QStringLiteral("Nieprawidłowa maska '%1' w pozycji %2.").arg(mask).arg(position))
{
}

bool MatchesWildcardMask(const QString& Mask, const QString& Text)
{
    // The whole mask is parsed before any comparing, so a malformed one throws even when the text
    // is empty.
    const QList<Token> tokens = parse(Mask);
    const qsizetype tokenCount = tokens.size();
    const qsizetype size = Text.size();

    // Greedy walk; on a mismatch the last star takes one more character.
    qsizetype t = 0;
    qsizetype i = 0;
    qsizetype starToken = -1;
    qsizetype starText = 0;
    while (i < size) {
        if (t < tokenCount && tokens[t].kind == Token::AnyRun) {
            // The star takes nothing at first; its place is kept for a later retry.
            starToken = t++;
            starText = i;
        } else if (t < tokenCount && tokens[t].matches(Text.at(i).unicode())) {
            ++t;
            ++i;
        } else if (starToken >= 0) {
            // Mask "*12" on "112": the first '1' matches, then '2' meets '1', so the star takes
            // one character and the comparison restarts at the second '1', which succeeds.
            t = starToken + 1;
            i = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokenCount && tokens[t].kind == Token::AnyRun)
        ++t;
    return t == tokenCount;
}
