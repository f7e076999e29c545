// The PDF-era editions of VAT-7 and VAT-7K as data. An edition differs from
// the others only in tables: which register rows go into which named amount
// (the shared VAT rule table), which purchase rates count, which position each
// named amount fills, which positions a computation clears, where the previous
// declaration's carried surplus is read, and the positions of the totals and
// the settlement. One computation (Vat7Obliczenie) reads them.
#pragma once

#include "documents/RegulyVat.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vat7 {

// Named amounts of the computation: the sale buckets 1..21, the purchase
// buckets 1..4 (1, 3 deducted whole; 2, 4 by the sales coefficient), the
// correction buckets 6..9, and the two purchase lines made from them.
constexpr int SprzedazN(int b)
{
    return 2 * b;
}
constexpr int SprzedazV(int b)
{
    return 2 * b + 1;
}
constexpr int ZakupN(int b)
{
    return 100 + 2 * b;
}
constexpr int ZakupV(int b)
{
    return 101 + 2 * b;
}
constexpr int KorektaV(int b)
{
    return 200 + b;
}
enum TNabycia : int {
    kSrodkiTrwaleN = 300, // Z1 + coefficient × Z2
    kSrodkiTrwaleV,
    kPozostaleN, // Z3 + coefficient × Z4
    kPozostaleV,
};

// A named amount written into a position, rounded to whole złoty.
struct TPozycjaVat7
{
    int Wielkosc;
    int Pozycja;
};

// A sale kind that counts only in declarations of years before Rok.
struct TRodzajDoRoku
{
    int Rodzaj;
    int Rok;
};

// A table holding earlier declarations and its amount carried to the next period.
struct TNadwyzkaPoprzednia
{
    const char* Tabela;
    const char* Pozycja;
};

// Positions of the totals and the settlement.
struct TRozliczenieVat7
{
    std::vector<int> Netto; // added into RazemNetto
    int RazemNetto;
    std::vector<int> Nalezny, NaleznyMinus; // added, taken off: RazemNalezny
    int RazemNalezny;
    std::vector<int> Naliczony; // added into RazemNaliczony
    int RazemNaliczony;
    int Odliczenie1, Odliczenie2; // entered, cut to the tax due
    int DoZaplaty;
    int DoNadwyzki; // entered; the computation writes 0
    int Nadwyzka;
    int Zwrot;                       // entered, cut to the surplus
    std::array<int, 3> CzesciZwrotu; // entered, cut to the refund
    int DoPrzeniesienia;
};

// The header of a new declaration from the firm record.
struct TNaglowekVat7
{
    bool NazwaZRegon;         // a firm of kind 0: the full name, ", " and the REGON
    bool NazwaZDataUrodzenia; // a natural person: ", " and the birth date when set
    int PozycjaKontaktu;      // the first of four contact positions copied from the newest row; 0: none
    int PozycjaDatyWypelnienia;
    std::vector<int> PolaFalsz;  // single boxes a new declaration leaves unticked
    std::vector<int> DwaPolaNie; // two-box questions a new declaration answers with the second box
    // The question whose "no" empties the position after it (the count of VAT-ZD
    // annexes); 0: none.
    int PytanieZalacznika;
};

struct TEdycjaVat7
{
    std::uint8_t RodzajM, RodzajK; // the kinds of the monthly and the quarterly form
    const char* Tabela;
    const char* Prefiks;                // of the position columns: "Poz_" or "P"
    TRegulyVat Reguly;                  // register rows → named amounts
    std::vector<int> PominStawkiZakupu; // purchase rows at these rates count nowhere
    std::vector<TRodzajDoRoku> RodzajeDoRoku;
    std::vector<TPozycjaVat7> Pozycje;
    std::vector<std::array<int, 2>> Czyszczone; // ranges cleared before the books are read
    int PozycjaNadwyzki;                        // the carried surplus of the previous declaration
    bool NadwyzkaCzyszczona;                    // without a previous one the surplus stays empty
    std::vector<TNadwyzkaPoprzednia> Nadwyzki;
    TRozliczenieVat7 Rozliczenie;
    bool NazwaWPostepie; // the progress caption names the form ("VAT-7K")
    TNaglowekVat7 Naglowek;
};

// The editions, oldest first.
const std::vector<TEdycjaVat7>& EdycjeVat7();
// The edition of a kind of the kind table (monthly or quarterly); nullptr for any other kind.
const TEdycjaVat7* EdycjaVat7(std::uint8_t Rodzaj);

} // namespace vat7
