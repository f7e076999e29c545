/*
 * Computes the sums and picks the paragraphs for three contractor letters, keeping no state
 * between calls. Sums run in long double, and both the addend and the running total are rounded to
 * 2 decimals at each step, so a total agrees with adding up the amounts at 2 decimals. The payment
 * demand takes its rows and its sum through the same filter, which keeps the two in step. The
 * balance confirmation assigns an item to one side, sums the sides and then nets them through
 * PerSaldo.
 */
#include "settlements/Listy.h"

#include "app/AmountInWords.h"
#include "platform/sys/Format.h"
#include "platform/sys/Rounding.h"
#include "settlements/UserStrs.h"

#include <algorithm>

QString AkapitListu(const QString& Nazwa, const QString& Standard,
                    const std::function<QString(const QString&)>& Read)
{
    // An empty name counts as the standard choice, and Read is not called for it.
    if (Nazwa.isEmpty() || Nazwa == StandardTextName()) return Standard;
    // Calling an empty std::function would throw, so without a reader the paragraph comes back
    // empty, the same as for a missing text.
    return Read ? Read(Nazwa) : QString();
}

QString NotaOdsetkowaWstep()
{
    return QStringLiteral(
        "Wzywamy do uregulowania odsetek z tytułu zwłoki w zapłacie należności wynikających z "
        "następujących dokumentów:");
}

QString WezwanieWstep()
{
    return QStringLiteral(
        "Stosownie do art. 476 kodeksu cywilnego - wzywamy do dobrowolnego dokonania zapłaty "
        "należności przypadającej nam z tytułu płatności za następujące dokumenty:");
}

QString WezwanieZakonczenie()
{
    return QStringLiteral(
        "Informujemy również, że za okres zwłoki w płatności ww kwoty zostaną naliczone karne "
        "odsetki. W przypadku nie uregulowania zaległości w oznaczonym terminie, po ponownym "
        "wezwaniu sprawę skierujemy na drogę postępowania sądowego.");
}

QString PotwierdzenieDrugiAkapit()
{
    return QStringLiteral(
        "Zgodnie z aktualnymi przepisami o rachunkowości do potwierdzenia sald nie można "
        "zastosować tzw. akceptu milczącego. Jednocześnie prosimy o niezwłoczne uregulowanie "
        "naszych należności.");
}

QString PotwierdzenieAkapitA(const QString& UserText, bool Standard, bool DopiszTermin, const QDate& Termin,
                             const QDate& DataSald)
{
    const QString termin = sys::formatDate(Termin);
    // Standard wins: UserText and DopiszTermin are ignored when it is set.
    if (Standard)
        return QStringLiteral("Na podstawie art. 26 ust.1, pkt 2) Ustawy o rachunkowości z dnia 29 września "
                              "1994 r. (Dz. U. nr 121, poz. 591) wzywamy\n"
                              "Was do potwierdzenia w terminie do dnia ") +
               termin +
               QStringLiteral(" na odcinku B zgodności sald figurujących w naszych księgach\nna dzień ") +
               sys::formatDate(DataSald) + u'.';
    // The deadline is appended after a space and closed with a full stop, so the user text has to
    // lead into a date.
    if (DopiszTermin) return UserText + u' ' + termin + u'.';
    return UserText;
}

QString PotwierdzenieAkapitB(const QDate& DataSald)
{
    return QStringLiteral("Potwierdzamy zgodność niżej wymienionych sald na dzień  ") +
           sys::formatDate(DataSald) + u'.';
}

QString TerminPlatnosciText(int Dni)
{
    return QStringLiteral("w terminie ") + QString::number(Dni) +
           QStringLiteral("-dniowym od daty otrzymania niniejszego pisma.");
}

double SumaOdsetek(const QList<TOdsetkiListu>& Wiersze)
{
    long double sum = 0;
    // Rounding row by row matters: 1.004 + 1.004 gives 1.00 + 1.00 = 2.00 here, while rounding
    // only the end would give 2.01.
    for (const TOdsetkiListu& w : Wiersze)
        sum = RoundToDecimals(2, sum + RoundToDecimals(2, w.OdsetkiKwota));
    return double(sum);
}

QList<TPozycjaListu> PozycjeWezwania(const QList<TPozycjaListu>& Pozycje)
{
    QList<TPozycjaListu> out;
    // Only an exact zero is left out; a negative receivable part still prints.
    for (const TPozycjaListu& p : Pozycje)
        if (p.CalcNal != 0) out << p;
    return out;
}

double SumaWezwania(const QList<TPozycjaListu>& Pozycje)
{
    long double sum = 0;
    // The filter is applied here again, so the full list and an already filtered one give the same
    // sum. CalcNal picks the row, but KwotaRozl is what gets added.
    for (const TPozycjaListu& p : PozycjeWezwania(Pozycje))
        sum = RoundToDecimals(2, sum + RoundToDecimals(2, p.KwotaRozl));
    return double(sum);
}

TSaldoListu PerSaldo(double Nasze, double Wasze)
{
    // At least one side ends at 0 and neither goes negative: 500 and 120 give 380 and 0, while -50
    // and 100 give 0 and 150.
    const double smaller = std::min(Nasze, Wasze);
    return {double(RoundToDecimals(2, Nasze - smaller)), double(RoundToDecimals(2, Wasze - smaller))};
}

bool PokazNasze(const TPozycjaListu& Pozycja)
{
    // Anything but exactly "W", an empty side included, is shown under "Wasze".
    return Pozycja.Strona == QLatin1String("W");
}

TSumyPotwierdzenia SumyPotwierdzenia(const QList<TPozycjaListu>& Pozycje)
{
    long double nasze = 0, wasze = 0, nal = 0, zob = 0;
    for (const TPozycjaListu& p : Pozycje) {
        if (PokazNasze(p))
            nasze = RoundToDecimals(2, nasze + RoundToDecimals(2, p.CalcNal));
        else
            wasze = RoundToDecimals(2, wasze + RoundToDecimals(2, p.CalcZob));
        // These two take both parts whatever the side. An item "W" with CalcNal 100 and CalcZob 30
        // adds 100 / 0 to Razem but 100 / 30 to Podsumowanie, which then nets to 70 / 0.
        nal = RoundToDecimals(2, nal + RoundToDecimals(2, p.CalcNal));
        zob = RoundToDecimals(2, zob + RoundToDecimals(2, p.CalcZob));
    }
    TSumyPotwierdzenia s;
    s.Razem = {double(nasze), double(wasze)};
    s.Saldo = PerSaldo(double(nasze), double(wasze));
    s.Podsumowanie = {double(nal), double(zob)};
    s.PodsumowanieSaldo = PerSaldo(double(nal), double(zob));
    return s;
}

QString KwotaSlownie(double Kwota)
{
    return AmountInWords(RoundToDecimals(2, Kwota));
}
