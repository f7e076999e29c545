// Exchange differences on a day; see RoznKurs.h.
#include "settlements/RoznKurs.h"

#include "platform/sys/Rounding.h"

// Values one item at the rate. With 100.00 open in currency against 430.00 PLN and a rate of 4.35,
// the valued amount is 435.00: the difference is 5.00 for side 'W' and -5.00 for any other side.
TRoznKursWiersz RoznicaKursowa(const TRoznKursPozycja& Pozycja, double Kurs)
{
    TRoznKursWiersz w;
    w.DataDow = Pozycja.DataDow;
    w.NumerDow = Pozycja.NumerDow;
    w.DataPlat = Pozycja.DataPlat;
    const double obl = double(RoundToDecimals(2, (long double)Pozycja.KwotaWalRozl * Kurs));
    if (Pozycja.Strona == QLatin1Char('W')) {
        w.Naleznosc = true;
        w.Nal = Pozycja.KwotaRozl;
        w.NalWal = Pozycja.KwotaWalRozl;
        w.NalObl = obl;
    } else {
        w.Zob = Pozycja.KwotaRozl;
        w.ZobWal = Pozycja.KwotaWalRozl;
        w.ZobObl = obl;
    }
    // The fields of the unused side are 0, so one formula serves both; the payable part has its
    // signs reversed.
    w.Roznica = double(RoundToDecimals(2, ((long double)w.NalObl - w.Nal) + w.Zob - w.ZobObl));
    return w;
}

QList<TRoznKursWiersz> ComputeRozniceKursowe(const QList<TRoznKursPozycja>& Pozycje, double Kurs)
{
    QList<TRoznKursWiersz> rows;
    rows.reserve(Pozycje.size());
    for (const TRoznKursPozycja& p : Pozycje)
        rows.append(RoznicaKursowa(p, Kurs));
    return rows;
}

QString RozniceKursoweOdmowa(const TRoznKursWarunki& Warunki)
{
    if (Warunki.BrakPozycji) return kRoznKursBrakDanych;
    // One failed condition is enough to refuse, and the same text lists all the requirements. An
    // empty currency is refused like PLN.
    if (Warunki.Waluta.trimmed().isEmpty() || Warunki.Waluta.trimmed().toUpper() == QLatin1String("PLN") ||
        Warunki.WszystkieTypy || Warunki.Rozliczone || !Warunki.ZmianaWaluty)
        return QStringLiteral("Aby wykonać to zestawienie należy wybrać w filtrze: \n"
                              "   - walutę inną niż PLN\n"
                              "   - rozrachunki nierozliczone i częściowo rozliczone\n"
                              "i zaznaczyć pole zmiany waluty");
    return {};
}
