// Small text helpers: see TextUtils.h.
#include "app/TextUtils.h"

QString StripQuotes(const QString& Text)
{
    if (Text.isEmpty() || !Text.startsWith(u'\'') || !Text.endsWith(u'\'')) return Text;
    // A lone quote is both the first and the last: nothing is left.
    return Text.size() < 2 ? QString() : Text.mid(1, Text.size() - 2);
}

QString StripNumberZeros(const QString& Text)
{
    const qsizetype size = Text.size();
    // The first zero that is not the last character opens the run.
    qsizetype start = 0;
    while (start < size - 1 && Text.at(start) != u'0')
        ++start;
    if (start >= size - 1) return Text;
    // A zero after a separator or inside a number is part of the number.
    if (start > 0) {
        const QChar before = Text.at(start - 1);
        if (before == u'/' || before == u'\\' || (before >= u'0' && before <= u'9')) return Text;
    }
    qsizetype end = start;
    while (end < size - 1 && Text.at(end) == u'0')
        ++end;
    return Text.left(start) + Text.mid(end);
}

QString PadToLength(const QString& Text, int Length)
{
    if (Length <= 0) return QString();
    return Text.left(Length).leftJustified(Length, u' ');
}

QString SqlWildcards(const QString& Text)
{
    QString out = Text;
    out.replace(u'*', u'%');
    out.replace(u'?', u'_');
    return out;
}

QString NormalizeNip(const QString& Text, bool Force)
{
    QString nip = Text;
    nip.remove(u'-');
    nip = nip.toUpper();
    for (const QChar c : nip) {
        const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
        if (!allowed) return QString();
    }
    if (nip.size() == 10 || Force) return nip;
    return QString();
}
