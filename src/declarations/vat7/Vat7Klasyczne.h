// The classic editions of VAT-7/VAT-7K (10 to 15) and VAT-7D (1 to 6), the
// declarations of December 2008 to December 2015, as data for the one VAT-7
// computation (Vat7Obliczenie) and the one classic window. Each edition is the
// VAT-7 descriptor (rules, positions, cleared ranges, carried-surplus tables,
// settlement) plus what only the classic forms have: the header's variants,
// the boxes and the answer pairs, the page layout, and for VAT-7D the advances
// of the quarter and the overpayment credited towards them.
#pragma once

#include "declarations/vat7/Vat7Edycje.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vat7 {

// A question of two boxes, Poz_<n>_1 and Poz_<n>_2: exactly one is ticked.
struct TParaVat7
{
    int Pozycja;
    const char* Opis;
    bool NowaPierwsza; // a new declaration ticks the first box ("1. tak"), else the second
    const char* Pierwsza = "1. tak";
    const char* Druga = "2. nie";
};

// How a new declaration writes the tax office: always ", ul. " before the
// street, or "ul. " only when the street does not begin with "UL." or "AL.".
enum class TLiniaUrzedu : quint8 { ZawszeUl, BezPowtorzeniaUl };

// How "1. tak" of the crediting pair fills the amount credited to future
// liabilities: always the whole overpayment; a typed non-zero amount kept up
// to the overpayment; the same, never below 0.
enum class TZaliczenieNadplaty : quint8 { Calosc, DoNadplaty, DoNadplatyNieUjemne };

struct TTabelaKwoty
{
    const char* Tabela;
    const char* Kwota;
};

struct TPoprzedniaVat7D
{
    const char* Tabela;
    const char* Zaliczona; // the amount credited to future liabilities
    const char* DoZaplaty; // the tax due payable
};

// What VAT-7D adds: its part E positions and the advances' page.
struct TVat7D
{
    int Zaliczki, Zaliczona, DoZaplaty, Nadplata, ParaZaliczenia, NaPoczet;
    TZaliczenieNadplaty Zaliczenie;
    // The output tax of one month on the advances' page: the grosz sum of every
    // sale bucket's VAT (NaleznyNarastajaco), or whole złoty of the buckets listed.
    bool NaleznyNarastajaco;
    std::vector<int> NaleznyMiesiaca;
    std::vector<TPoprzedniaVat7D> Poprzednie; // the previous VAT-7D
    std::vector<TTabelaKwoty> Miesieczne;     // the monthly VAT-7's tax to pay
};

struct TEdycjaVat7Klasyczna
{
    const char* Okno;      // the entry routine's edition: "VAT7_V10", "VAT7D_V1"
    int Numer, NumerK;     // the edition number the form shows, monthly / quarterly (VAT-7D: 0)
    TEdycjaVat7 Vat7;      // Prefiks "Poz_"; RodzajM, RodzajK 0 (outside the kind table)
    TLiniaUrzedu Urzad;    // the header's office line
    bool UrzadPrzyciskiem; // the office button writes the same line (else ", ul. " and a blank before the
                           // code)
    bool NazwaZPesel;      // a natural person's name line ends with ", " and the PESEL
    bool Adres;            // positions 10 to 19 hold the address
    std::array<int, 3> Kontakt; // first name, surname, telephone
    int PozycjaDaty;
    std::vector<int> Pojedyncze; // single boxes
    std::vector<const char*> OpisyPojedynczych;
    std::vector<TParaVat7> Pary;        // besides the purpose (7) and the taxpayer (8)
    int ParaVatZd = 0, LiczbaVatZd = 0; // "2. nie" of the pair empties the count
    int Ostatnia1, Pierwsza2;           // the last amount edit of page 1 → the first of page 2
    int OstatniaKwota;
    int Strony = 2;               // form pages (VAT-7D adds the advances' page)
    std::vector<int> TylkoOdczyt; // derived amounts shown, not typed
    std::optional<TVat7D> D;

    bool Vat7D() const { return D.has_value(); }
};

// Every classic edition, VAT-7 10..15 then VAT-7D 1..6.
const std::vector<TEdycjaVat7Klasyczna>& EdycjeVat7Klasyczne();
// The edition of a declaration table; nullptr for any other table.
const TEdycjaVat7Klasyczna* EdycjaVat7Klasyczna(const QString& Tabela);
// The edition in force for a period (a quarter by its first month); nullptr
// outside December 2008 (quarterly: October 2008) to December 2015.
const TEdycjaVat7Klasyczna* EdycjaVat7KlasycznaOkresu(int Rok, int Miesiac, bool Kwartalna, bool Vat7D);

// The tax-office line of the editions from 2013: "ul. " unless the street
// already begins with "UL." or "AL.".
QString UrzadSkarbowyText(const QString& Nazwa, const QString& Ulica, const QString& Dom,
                          const QString& Miasto, const QString& KodPocztowy);

// The attachment count as typed: leading zeros dropped, 1 to 99, else empty.
QString LiczbaZalacznikow(const QString& Tekst);

} // namespace vat7
