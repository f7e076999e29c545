/*
 * Turns the raw fields of a transfer into the strings its forms take, and nets settlement items
 * into one transfer. The functions share no state. The formatters answer a missing or out-of-range
 * value with an empty string instead of an error. PrzelewZPozycji reports a refusal as text in its
 * result, so a caller has to look at Error before using the amount.
 */
#include "settlements/Przelew.h"

#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"

#include <QStringList>
#include <array>

void TPrzelew::Clear()
{
    NaDobro = TRach();
    WCiezar = TRach();
    Pozostale = TPozostale();
}

static QString withoutBlanksAndHyphens(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ' && c != u'-') out += c;
    return out;
}

QString CleanNumerKonta(const QString& Konto)
{
    // This test comes first and returns, so the prefix rule below sees only text without
    // separators: "PL12 34" gives "PL1234", while "pl1234" gives "1234".
    if (Konto.contains(u'-') || Konto.contains(u' ')) return withoutBlanksAndHyphens(Konto);
    if (Konto.left(2).compare(QLatin1String("PL"), Qt::CaseInsensitive) == 0) return Konto.mid(2);
    return Konto;
}

QString CleanNumerKontaUS(const QString& Konto)
{
    return withoutBlanksAndHyphens(Konto);
}

QString KwotaPrzelewu(double Kwota)
{
    if (Kwota == 0) return QString();
    return sys::formatFloat(QStringLiteral("0.00"), double(RoundToDecimals(2, Kwota)));
}

QString IdentyfikatorPodatkowy(const TPodatkowe& Podatkowe)
{
    if (Podatkowe.NrIdent.isEmpty() || Podatkowe.TypIdent == tiBrak) return QString();
    return withoutBlanksAndHyphens(Podatkowe.NrIdent);
}

QString TypIdentyfikatora(TTypIdent Typ)
{
    // Indexed by the value of TTypIdent, so the order must follow that enum: tiPESEL is 3 and
    // gives "P". The range check below covers integers cast to the type.
    static const std::array<const char*, 7> codes = {"", "N", "R", "P", "1", "2", "3"};
    const int i = int(Typ);
    return i >= 0 && i < int(codes.size()) ? QString::fromLatin1(codes[size_t(i)]) : QString();
}

QString OkresPodatkowy(const TPodatkowe& Podatkowe)
{
    const QDate d = Podatkowe.Okres;
    if (Podatkowe.TypOkresu == toBrak || !d.isValid()) return QString();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out = two(d.year() % 100);
    switch (Podatkowe.TypOkresu) {
    case toRok:
        out += u'R';
        break;
    case toKwartal:
        // Integer division groups the months by three: November gives (11 - 1) / 3 + 1 = 4, so
        // "K04".
        out += u'K' + two((d.month() - 1) / 3 + 1);
        break;
    case toMiesiac:
        out += u'M' + two(d.month());
        break;
    case toDekada:
        // Days 1-10, 11-20 and 21 to month end are parts 1, 2 and 3; 15 February 2024 gives
        // "24D0202".
        out += u'D' + two(d.day() <= 10 ? 1 : d.day() <= 20 ? 2 : 3) + two(d.month());
        break;
    case toDzien:
        out += u'J' + two(d.day()) + two(d.month());
        break;
    case toBrak:
        break;
    }
    return out;
}

QString SymbolFormularza(int Formularz)
{
    // The position equals the TTypFormularza value, so a new form needs an entry at the same place
    // in both: tfPIT4R is 17 and finds "PIT-4R".
    static const std::array<const char*, 19> symbols = {
        "",   "PIT-5", "PIT-5L", "CIT-2", "VAT-7", "PIT-28", "PIT-4", "PIT-8A", "AKC",    "GL",
        "KP", "PPE",   "PN",     "SD",    "PCC",   "OS",     "INNE",  "PIT-4R", "PIT-8AR"};
    return Formularz >= 0 && Formularz < int(symbols.size()) ? QString::fromLatin1(symbols[size_t(Formularz)])
                                                             : QString();
}

QString NazwaZAdresem(const TRach& Rach, bool PrintAddresses)
{
    if (!PrintAddresses) return Rach.Nazwa;
    return Rach.Nazwa + QStringLiteral("; ") + Rach.UlicaDom + QStringLiteral("; ") + Rach.Kod + u' ' +
           Rach.Miasto;
}

std::pair<QString, QString> SplitNameLines(const QString& Text, double LimitMm, double Line2WidthMm,
                                           const TextWidthMm& Width)
{
    QString line1, line2;
    int i = 0;
    for (; i < Text.size(); ++i) {
        if (Width(line1) >= LimitMm) break;
        line1 += Text[i];
    }
    if (i < Text.size()) {
        // The break falls inside a word: the hyphen says the word goes on below.
        if (Text[i] != u' ') line1 += u'-';
        line2 = Text.mid(i);
        while (!line2.isEmpty() && Width(line2) > Line2WidthMm)
            line2.chop(1);
    }
    return {line1, line2};
}

QString PrzelewInneKontaText()
{
    return QStringLiteral("Wszystkie zaznaczone pozycje muszą dotyczyć tego samego konta.");
}

QString PrzelewUjemnyText()
{
    return QStringLiteral("Kwota polecenia przelewu jest ujemna. Nie można wystawić polecenia przelewu.");
}

QString PrzelewZerowyText()
{
    return QStringLiteral("Kwota polecenia przelewu wynosi zero. Nie można wystawić polecenia przelewu.");
}

TPrzelewZPozycji PrzelewZPozycji(const QList<TPozycjaPrzelewu>& Pozycje)
{
    TPrzelewZPozycji out;
    QStringList numbers;
    long double sum = 0;
    for (const TPozycjaPrzelewu& p : Pozycje) {
        if (numbers.isEmpty())
            out.Konto = p.Konto;
        else if (p.Konto != out.Konto) {
            out.Error = PrzelewInneKontaText();
            return out;
        }
        numbers << p.NumerDow;
        // Each item counts with the grosze it shows, so the printed amount is the
        // sum of the printed items.
        sum = RoundToDecimals(2, sum + RoundToDecimals(2, p.CalcZob) - RoundToDecimals(2, p.CalcNal));
    }
    out.Kwota = double(sum);
    if (!Pozycje.isEmpty()) out.Tytulem = QStringLiteral("Zapłata za ") + numbers.join(QStringLiteral(", "));
    // With no items neither branch applies: Error stays empty beside an amount of 0.
    if (out.Kwota < 0)
        out.Error = PrzelewUjemnyText();
    else if (!Pozycje.isEmpty() && out.Kwota == 0)
        out.Error = PrzelewZerowyText();
    return out;
}
