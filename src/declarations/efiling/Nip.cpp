/*
 * Strips a typed tax number of its prefix and separators, then checks its last digit against a
 * weighted sum of the others.
 */
#include "declarations/efiling/Nip.h"

QString NipCyfry(const QString& Nip)
{
    QString t = Nip.trimmed();
    if (t.startsWith(QLatin1String("PL"), Qt::CaseInsensitive)) t = t.mid(2);
    QString out;
    out.reserve(t.size());
    for (const QChar c : t) {
        if (c == u'-' || c == u' ') continue;
        out.append(c);
    }
    return out;
}

bool PoprawnyNip(const QString& Nip)
{
    static const int kWagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    const QString c = NipCyfry(Nip);
    if (c.size() != 10) return false;
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        if (c[i] < u'0' || c[i] > u'9') return false;
    for (int i = 0; i < 9; ++i)
        suma += kWagi[i] * (c[i].unicode() - u'0');
    // For 1234563218 the sum is 118, and 118 % 11 leaves 8, the last digit.
    const int kontrolna = suma % 11;
    return kontrolna != 10 && kontrolna == c[9].unicode() - u'0';
}
