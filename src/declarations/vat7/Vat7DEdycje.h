// The PDF-era editions of VAT-7D, the quarterly return of a taxpayer who pays
// advances for the first two months of a quarter, as data beside the VAT-7
// ones. The quarter is computed by the VAT-7 computation over the VAT-7
// descriptor an edition carries (its rules and positions are those of the
// VAT-7 edition of the same years); what VAT-7D adds is the advance section:
// where the previous VAT-7D and the monthly VAT-7 of the previous quarter are
// read, which buckets make a month's tax due, and the positions of the
// advances, the overpayment and its credit.
#pragma once

#include "declarations/vat7/Vat7Edycje.h"

namespace vat7 {

// A table of earlier VAT-7D declarations: the overpayment it credited to
// future liabilities and its quarter's tax.
struct TPoprzedniaVat7D
{
    const char* Tabela;
    const char* Nadplata;
    const char* Podatek;
};

// The positions after the quarter's tax: advances paid, the previous quarter's
// overpayment, to pay, the overpayment and the two-box question whether it is
// credited to future liabilities with its amount.
struct TZaliczkiVat7D
{
    int Wplacone;
    int NadplataPoprzednia;
    int DoZaplaty;
    int Nadplata;
    int Zaliczenie; // "_1" yes, "_2" no
    int KwotaZaliczenia;
};

// The boxes a new declaration presets (the taxpayer and the date of filling
// are the VAT-7 descriptor's).
struct TNaglowekVat7D
{
    std::vector<int> DwaPolaNie;  // two-box positions answered with the second box
    std::vector<int> PolaFalsz;   // single boxes left unticked
};

struct TEdycjaVat7D
{
    std::uint8_t Rodzaj;
    // The quarter's computation: rules, positions, cleared ranges, the carried
    // surplus and the totals with the settlement (the quarter's tax in DoZaplaty).
    TEdycjaVat7 Vat7;
    TZaliczkiVat7D Zaliczki;
    std::vector<TPoprzedniaVat7D> Poprzednie;
    // The monthly VAT-7 tables and their tax to pay (rows with OKRES "M").
    std::vector<TNadwyzkaPoprzednia> Miesieczne;
    // Sale buckets whose VAT, each in whole złoty, makes a month's tax due.
    std::vector<int> NaleznyMiesiaca;
    TNaglowekVat7D Naglowek;
};

const std::vector<TEdycjaVat7D>& EdycjeVat7D();
// The edition of a kind (4 or 7); nullptr for any other kind.
const TEdycjaVat7D* EdycjaVat7D(std::uint8_t Rodzaj);

} // namespace vat7
