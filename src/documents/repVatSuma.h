// The sums of a VAT register side: the output VAT by the rows of the declaration
// ("Podsumowanie podatku VAT należnego") and the input VAT by purchase kind and by
// rate ("Podsumowanie podatku VAT naliczonego"). The rules are tables; the walk
// over the browser's lists is here too, so the windows only show, and the two
// one-page printouts of the summaries.
#pragma once

#include "documents/RegulyVat.h"
#include "documents/RejestrVat.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace db {
class Dataset;
}

// ---- sales ------------------------------------------------------------------------------

struct TVatSumaSprzed
{
    static constexpr int Wiersze = 20; // rows 1..20; 14 is "RAZEM"
    std::array<double, Wiersze + 1> Netto{};
    std::array<double, Wiersze + 1> Vat{};
    TVatSumaSprzed();
    // Adds one rate row of an entry of sale kind Rodzaj to every row it counts in.
    void Dodaj(int Rodzaj, int IdStawki, double Wartosc, double KwotaNetto, double KwotaVat);

private:
    TSumyVat sumy_;
};

// A row of the sales summary: its number, the window's caption and the printout's.
struct TVatSumaSprzedWiersz
{
    int Numer;
    QString Opis;
    QString OpisWydruk;
};
// The three sections in their order: rows by rates, other transactions, the total.
struct TVatSumaSekcja
{
    QString Tytul;
    QList<TVatSumaSprzedWiersz> Wiersze;
};
const QList<TVatSumaSekcja>& VatSumaSprzedSekcje();

// ---- purchases ------------------------------------------------------------------------------

// A group of rate rows: rates without a flag by their value, the flagged ones apart.
enum class TVatGrupaFlaga : quint8 { Brak, Zwolnione, Ryczalt5, Ryczalt6, Ryczalt7, Niepodlegajace };

struct TVatGrupa
{
    double Wartosc = 0;
    TVatGrupaFlaga Flaga = TVatGrupaFlaga::Brak;
    double Netto = 0;
    double Vat = 0;
};

// One row of the list shown and printed: STAWKA, NETTO, VAT, BRUTTO, PROCENT.
struct TVatSumaZakWiersz
{
    QString Stawka;
    double Netto = 0;
    double Vat = 0;
    double Brutto = 0;
    double Procent = 0;
};

struct TVatSumaZak
{
    std::array<double, 10> RodzajNetto{}; // kinds 1..9
    std::array<double, 10> RodzajVat{};
    QList<TVatGrupa> Grupy;
    double Netto = 0, Vat = 0, Brutto = 0;

    static TVatGrupa Klucz(int IdStawki, double Wartosc);
    TVatGrupa* Grupa(const TVatGrupa& Key);
    // False when the kind is not 1..9 (the summary stops: the data are faulty).
    bool Dodaj(int Rodzaj, int IdStawki, double Wartosc, double KwotaNetto, double KwotaVat);
    // The totals and the list in its fixed order, "RAZEM" last.
    QList<TVatSumaZakWiersz> Lista();
};

inline const char* const kVatSumaZakBlad =
    "W danych występują błędy (wpisy do rejestru zakupu bez określenia typu).";

// ---- the walk ------------------------------------------------------------------------------

// Called before each entry (1-based) of Count; false stops the walk.
using TVatSumaKrok = std::function<bool(int Numer, int Count)>;
enum class TVatSumaWynik : quint8 { Gotowe, Przerwane, BladRodzaju };

// Walks the entry list from its first entry (the rate-row list follows it) and
// sums; the list is marked as walked (tag -1), its display disabled, and its
// position and tag come back whatever happens.
TVatSumaWynik SumujVatSprzed(db::Dataset& Rejestr, db::Dataset& Pozycje, TVatSumaSprzed& Suma,
                             const TVatSumaKrok& Krok = {});
TVatSumaWynik SumujVatZak(db::Dataset& Rejestr, db::Dataset& Pozycje, TVatSumaZak& Suma,
                          const TVatSumaKrok& Krok = {});

// ---- the printouts --------------------------------------------------------------------------

// The header lines of the summaries.
QString VatSumaKorektaText(const TfltRejVAT& Filtr);   // as the windows show it
QString VatSumaZakresDatText(const TfltRejVAT& Filtr); // as the printouts show it

std::unique_ptr<report::Report> CreateVatSumaSprzedReport(const TVatSumaSprzed& Suma,
                                                          const TfltRejVAT& Filtr);
std::unique_ptr<report::Report> CreateVatSumaZakReport(const TVatSumaZak& Suma,
                                                       const QList<TVatSumaZakWiersz>& Lista,
                                                       const TfltRejVAT& Filtr);
