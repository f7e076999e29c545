/*
 * Builds a JPK file in a temporary file and hands it to the data provider's store together with a
 * filled register row. ZapiszJpk writes and checks the content; its findings, a failed flush or a
 * caught exception end the work before the store is called. The row holds dates as day numbers and
 * texts as Windows-1250 bytes, which the small helpers convert. The id that comes back in the row
 * then gives the file name.
 */
#include "declarations/efiling/JpkRejestr.h"

#include "app/CodePages.h"

#include <QTemporaryFile>

#include <cstring>
#include <exception>

namespace {

template <int N> void ustaw(TZxShortText<N>& t, const QString& s)
{
    const QByteArray b = EncodeCodePage(CodePage::Windows1250, s);
    t.setBytes(b.constData(), int(b.size()));
}

// Day number counted from 30 December 1899, so 1 January 1900 is 2.
double dzien(const QDate& d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// The time of day becomes the fraction of the day number: 18:00 adds 0.75.
double chwila(const QDateTime& t)
{
    return dzien(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

QString tekstKategorii(std::uint8_t k)
{
    switch (k) {
    case KategoriaJPK::KR:
        return QStringLiteral("KsiegaRachunkowa");
    case KategoriaJPK::VAT:
        return QStringLiteral("EwidencjaZakupuSprzedazyVAT");
    case KategoriaJPK::V7M:
        return QStringLiteral("EwidencjaZakupuSprzedazyVAT7M");
    case KategoriaJPK::V7K:
        return QStringLiteral("EwidencjaZakupuSprzedazyVAT7K");
    default:
        return QString();
    }
}

} // namespace

// Id 12 for V7M in January 2024 gives 12_01-01-2024_31-01-2024_EwidencjaZakupuSprzedazyVAT7M.xml.
QString NazwaPlikuJpk(std::int32_t Id, std::uint8_t Kategoria, const QDate& Od, const QDate& Do)
{
    return QStringLiteral("%1_%2_%3_%4.xml")
        .arg(Id)
        .arg(Od.toString(QStringLiteral("dd-MM-yyyy")), Do.toString(QStringLiteral("dd-MM-yyyy")),
             tekstKategorii(Kategoria));
}

TJpkUtworzony UtworzPlikJpk(IZxJPKDane& Dane, const TJpkParametry& P, const QString& Opis)
{
    TJpkUtworzony w;
    QTemporaryFile plik;
    try {
        if (!plik.open()) {
            w.Podsumowanie.Bledy << QStringLiteral("Nie można utworzyć pliku tymczasowego.");
            return w;
        }
        w.Podsumowanie = ZapiszJpk(Dane, P, plik);
        if (!w.Podsumowanie.Bledy.isEmpty()) return w;
        if (!plik.flush()) {
            w.Podsumowanie.Bledy
                << QStringLiteral("Nie można zapisać pliku tymczasowego: %1").arg(plik.errorString());
            return w;
        }
    } catch (const std::exception& e) {
        w.Podsumowanie.Bledy
            << QStringLiteral("Tworzenie pliku JPK nie powiodło się: %1").arg(QString::fromUtf8(e.what()));
        return w;
    }
    TZxJPKPlik r{};
    r.Kategoria = P.Kategoria;
    r.DataOd = dzien(P.DataOd);
    r.DataDo = dzien(P.DataDo);
    ustaw(r.Waluta, QStringLiteral("PLN"));
    r.DataUtworzenia = chwila(P.DataWytworzenia);
    ustaw(r.Opis, Opis);
    r.Rozmiar_pliku = plik.size();
    // The structure is not null here: a missing one is a finding, and findings have already
    // returned above.
    r.Wersja = w.Podsumowanie.Struktura->Wariant;
    r.Wersja_systemowa = w.Podsumowanie.Struktura->Wariant;
    // A purpose of 1 is a first filing and gives 0; 2 gives 1.
    r.Korekta = P.CelZlozenia > 1 ? 1 : 0;
    r.Cel_zlozenia = P.CelZlozenia;
    r.Id_deklaracji = -1;
    r.Wersja_deklaracji = -1;
    // Writing left the position at the end, so the file is rewound before the store gets it.
    plik.seek(0);
    if (!Dane.DodajPlik(r, &plik)) {
        w.Podsumowanie.Bledy << QStringLiteral("Nie udało się zapisać pliku JPK w rejestrze plików firmy.");
        return w;
    }
    // The row was zeroed before the call, so this id is the one DodajPlik put there.
    w.Id = r.Id;
    w.NazwaPliku = NazwaPlikuJpk(r.Id, P.Kategoria, P.DataOd, P.DataDo);
    return w;
}
