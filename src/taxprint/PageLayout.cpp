/*
 * Turns the short text notation of the page tables into fill steps and position lists. The text is
 * cut at the brackets first, then at commas and semicolons, and last each number part is widened
 * into single suffixes. The whole source text travels down through the helpers, so that an error
 * found deep inside can still quote the full notation.
 */
#include "taxprint/PageLayout.h"

#include <QRegularExpression>
#include <stdexcept>

namespace taxprint {

namespace {

[[noreturn]] void malformed(const QString& what, const QString& text)
{
    throw std::invalid_argument(QString(what + QStringLiteral(": ") + text).toStdString());
}

// "19", "90_1" → base 19 / 90 and sub-box 0 / 1.
void splitSuffix(const QString& suffix, int& base, int& sub, const QString& text)
{
    const QStringList parts = suffix.split(u'_');
    bool ok = parts.size() <= 2;
    base = ok ? parts[0].toInt(&ok) : 0;
    sub = 0;
    if (ok && parts.size() == 2) sub = parts[1].toInt(&ok);
    // The base must be above zero, but a sub-box of 0 passes: "90_0" reads as base 90, sub 0, the
    // same as plain "90". An empty part fails in toInt and "19_1_2" fails on the count of parts.
    if (!ok || base <= 0) malformed(QStringLiteral("Zły numer pozycji"), text);
}

// "4-7" or "90_1-90_3" or "19": the suffixes of the range.
QStringList expandRange(const QString& range, const QString& text)
{
    const QStringList ends = range.split(u'-');
    if (ends.size() > 2) malformed(QStringLiteral("Zły zakres pozycji"), text);
    int firstBase = 0, firstSub = 0;
    splitSuffix(ends[0].trimmed(), firstBase, firstSub, text);
    // A lone suffix goes out as written, while a range is rebuilt from its numbers: "07" stays
    // "07", but "07-09" gives 7, 8, 9.
    if (ends.size() == 1) return {ends[0].trimmed()};
    int lastBase = 0, lastSub = 0;
    splitSuffix(ends[1].trimmed(), lastBase, lastSub, text);
    QStringList out;
    if (firstSub > 0 || lastSub > 0) {
        // Sub-boxes of one position.
        if (firstBase != lastBase || lastSub < firstSub)
            malformed(QStringLiteral("Zły zakres pozycji"), text);
        for (int s = firstSub; s <= lastSub; ++s)
            out << QStringLiteral("%1_%2").arg(firstBase).arg(s);
    } else {
        if (lastBase < firstBase) malformed(QStringLiteral("Zły zakres pozycji"), text);
        for (int n = firstBase; n <= lastBase; ++n)
            out << QString::number(n);
    }
    return out;
}

// "4-7 T" → positions 4..7 of kind T.
void parseItem(const QString& item, std::vector<FillPosition>& out, const QString& text)
{
    // The number part must hold no spaces: "4 - 7 T" makes four words and is refused.
    const QStringList words = item.simplified().split(u' ');
    if (words.size() != 2) malformed(QStringLiteral("Zła pozycja wypełnienia"), text);
    PrintKind kind;
    if (!parsePrintKind(words[1], kind)) malformed(QStringLiteral("Nieznany rodzaj wydruku"), text);
    for (const QString& suffix : expandRange(words[0], text))
        out.push_back({suffix, kind});
}

void parseItems(const QString& items, std::vector<FillPosition>& out, const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString& item : items.split(separators, Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) parseItem(item, out, text);
}

} // namespace

// For example "1 T, [if 55: 55 T, 57 D]; 90_1-90_3 X" gives three steps: position 1, the group
// guarded by 55, then the three sub-boxes.
std::vector<FillStep> parseFillProgram(const QString& notation)
{
    std::vector<FillStep> steps;
    // A stretch without items, such as the "; " between two groups, makes no step.
    auto plain = [&](const QString& items) {
        std::vector<FillPosition> positions;
        parseItems(items, positions, notation);
        if (positions.empty()) return;
        if (!steps.empty() && steps.back().guard.isEmpty()) {
            for (auto& p : positions)
                steps.back().positions.push_back(std::move(p));
        } else {
            steps.push_back({QString(), std::move(positions)});
        }
    };
    qsizetype i = 0;
    while (i < notation.size()) {
        const qsizetype open = notation.indexOf(u'[', i);
        plain(notation.mid(i, (open < 0 ? notation.size() : open) - i));
        if (open < 0) break;
        const qsizetype close = notation.indexOf(u']', open);
        const qsizetype colon = notation.indexOf(u':', open);
        // The colon is sought through the whole rest of the text, so one found past the bracket
        // belongs to a later group and this group has none.
        if (close < 0 || colon < 0 || colon > close) malformed(QStringLiteral("Zła grupa"), notation);
        const QString head = notation.mid(open + 1, colon - open - 1).simplified();
        // An empty guard cannot get past this: "if :" is simplified to "if", without the space.
        // That matters because an empty guard marks a plain step.
        if (!head.startsWith(QLatin1String("if "))) malformed(QStringLiteral("Zła grupa"), notation);
        FillStep group;
        group.guard = head.mid(3).trimmed();
        // The numbers are thrown away; the call only checks that the guard is one position, so
        // "55-57" is refused.
        int base = 0, sub = 0;
        splitSuffix(group.guard, base, sub, notation);
        parseItems(notation.mid(colon + 1, close - colon - 1), group.positions, notation);
        if (group.positions.empty()) malformed(QStringLiteral("Pusta grupa"), notation);
        steps.push_back(std::move(group));
        i = close + 1;
    }
    return steps;
}

// Order and duplicates are kept as written. Only commas separate here, so "5; 6" throws.
QStringList parsePositionList(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) out << expandRange(part.trimmed(), list);
    return out;
}

} // namespace taxprint
