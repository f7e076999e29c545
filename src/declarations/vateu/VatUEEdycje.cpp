// The EU VAT editions; see VatUEEdycje.h.
#include "declarations/vateu/VatUEEdycje.h"

#include "app/GlobalRoutines.h"

namespace {

// Each row lists, in order, kind, version, rows on the main form, rows on a C, D or E
// continuation, rows on an F continuation, the continuation kinds, part F and the firm-name rule.
// Kind 13 has 12 rows per part and then 33 on kinds 14 to 16; its last 0 goes with having no part
// F.
const TEdycjaVatUE kVatUE[] = {
    {13, 4, 12, 33, 0, {14, 15, 16, 0}, false, true},
    {30, 5, 8, 33, 32, {31, 32, 33, 34}, true, false},
};

const TEdycjaVatUEK kVatUEK[] = {
    {17, 4, 6, false, true},
    {35, 5, 3, true, false},
};

} // namespace

const TEdycjaVatUE* EdycjaVatUE(std::uint8_t Rodzaj)
{
    for (const TEdycjaVatUE& e : kVatUE)
        if (e.Rodzaj == Rodzaj) return &e;
    return nullptr;
}

const TEdycjaVatUEK* EdycjaVatUEK(std::uint8_t Rodzaj)
{
    for (const TEdycjaVatUEK& e : kVatUEK)
        if (e.Rodzaj == Rodzaj) return &e;
    return nullptr;
}

int WersjaVatUE(int Rok, int Kwartal, int Miesiac)
{
    // Kwartal matters only within 2013, where month 7 or quarter III is enough for version 3; from
    // 2017 on the month alone decides.
    if (Rok < 2010) return 1;
    if (Rok < 2017) {
        if (Rok > 2013 || (Rok == 2013 && (Miesiac >= 7 || Kwartal >= 3))) return 3;
        return 2;
    }
    return Rok > 2020 || (Rok == 2020 && Miesiac >= 6) ? 5 : 4;
}

std::uint8_t RodzajVatUE(int Rok, int Miesiac)
{
    if (Rok < 2017) return 0;
    // Quarter 0 can be passed because the version no longer depends on it from 2017.
    return WersjaVatUE(Rok, 0, Miesiac) == 5 ? 30 : 13;
}

std::uint8_t RodzajVatUEK(int Rok, int Miesiac)
{
    if (Rok < 2017) return 0;
    return WersjaVatUE(Rok, 0, Miesiac) == 5 ? 35 : 17;
}

TMiejsceWiersza MiejsceWiersza(int K, int NaFormularzu, int NaZalaczniku)
{
    if (K <= NaFormularzu) return {0, K};
    const int dalej = K - NaFormularzu; // from 1
    // With 12 and 33 rows, K = 45 gives dalej 33 and remainder 0, so it is row 33 of continuation
    // 1; K = 46 gives row 1 of continuation 2.
    const int wiersz = dalej % NaZalaczniku;
    return {(dalej - 1) / NaZalaczniku + 1, wiersz == 0 ? NaZalaczniku : wiersz};
}

TDaneSchemy DaneSchemyVatUE(int Rok, const QString& Serwer)
{
    const QString kody = Rok > 2020 ? QStringLiteral("/xml/schematy/dziedzinowe/mf/2021/01/04/eD/KodyUE/")
                                    : QStringLiteral("/xml/schematy/dziedzinowe/mf/2013/05/23/eD/KodyUE/");
    // The year alone chooses the schema, so months 6 to 12 of 2020, though version 5, carry 1-0E.
    if (Rok > 2020) return {QStringLiteral("2-0E"), Serwer + kody, Serwer + QStringLiteral("/wzor/2021/01/12/10293/")};
    return {QStringLiteral("1-0E"), Serwer + kody, Serwer + QStringLiteral("/wzor/2020/07/03/9690/")};
}

TDaneSchemy DaneSchemyVatUEK(int Rok, const QString& Serwer)
{
    const QString kody = Rok > 2020 ? QStringLiteral("/xml/schematy/dziedzinowe/mf/2021/01/04/eD/KodyUE/")
                                    : QStringLiteral("/xml/schematy/dziedzinowe/mf/2013/05/23/eD/KodyUE/");
    if (Rok > 2020) return {QStringLiteral("2-1E"), Serwer + kody, Serwer + QStringLiteral("/wzor/2021/01/26/10316/")};
    return {QStringLiteral("1-0E"), Serwer + kody, Serwer + QStringLiteral("/wzor/2020/07/03/9689/")};
}

QString SerwerSchematow()
{
    QString s;
    try {
        GetFirmParam(QStringLiteral("SERWER_SCHEMATOW"), s);
    } catch (...) {
        s.clear();
    }
    s = s.trimmed();
    // The schema paths start with a slash, so trailing ones are cut to avoid a double slash.
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("http://crd.gov.pl") : s;
}

QString PrefiksWiersza(char Czesc, int Wiersz)
{
    return QLatin1Char('P') + QLatin1Char(Czesc) + QString::number(Wiersz);
}
