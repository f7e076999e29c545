// Which rate rows of a VAT register entry go into which box of a form: a table
// of rules per form (the JPK register rows, the VAT summary printout, the VAT-7
// editions), each rule naming a box, the register side, the entry kinds, the
// rates by their ids and whether it takes the net or the VAT amount, and one
// routine that sums rows by any such table. Adding a form is adding a table.
#pragma once

#include "documents/StawkiVat.h"

#include <QChar>
#include <vector>

enum class TKwotaVat : quint8 { Netto, Vat };

// Rate rows marked for the travellers' refund (TAX_FREE), whatever their rate.
// Named ids take only rows without the mark.
constexpr int kStawkaZwrotPodroznym = -1;

struct TRegulaVat
{
    int Pole;                 // the box: an index of the form's own numbering
    QChar Strona;             // 'S' sales, 'Z' purchases
    std::vector<int> Rodzaje; // the entry's kinds; empty: any kind
    std::vector<int> Stawki;  // rate ids (TStawkaVatId, kStawkaZwrotPodroznym)
    TKwotaVat Kwota;
    // Also a rate of the list until 30 April 2004 whose value, as a whole
    // number, is this one (rates the user added there have no fixed id); -1: none.
    int WartoscStarej = -1;
    // The amount counts times the deduction coefficient (partial deduction).
    bool ZWspolczynnikiem = false;
};
// A rule without rates (neither Stawki nor WartoscStarej) takes every row.
using TRegulyVat = std::vector<TRegulaVat>;

// One rate row of an entry (or the sum of an entry's rows of one rate and mark).
struct TWierszStawkiVat
{
    int IdStawki = 0;
    double Wartosc = 0; // the rate's value
    double Netto = 0;
    double Vat = 0;
    bool ZwrotPodroznym = false;
};

// Whether the rule takes a row of an entry of side Strona and kind Rodzaj.
bool RegulaVatObejmuje(const TRegulaVat& Regula, QChar Strona, int Rodzaj, const TWierszStawkiVat& Wiersz);

// How a box is rounded to the grosz: a register row's boxes take each rule's
// sum rounded once (as the row's rates add up); a register's running sums round
// at every row added.
enum class TZaokraglenieVat : quint8 { SumaReguly, KazdeDodanie };

// The boxes of one form by a table of rules. The boxes of rules with the
// coefficient are scaled once, when read.
class TSumyVat
{
public:
    TSumyVat(const TRegulyVat& Reguly, TZaokraglenieVat Zaokraglenie, double Wspolczynnik = 1);
    // Adds a rate row of an entry of side Strona and kind Rodzaj to every box whose rule takes it.
    void Dodaj(QChar Strona, int Rodzaj, const TWierszStawkiVat& Wiersz);
    double Pole(int Pole) const;

private:
    const TRegulyVat* reguly_;
    TZaokraglenieVat zaokraglenie_;
    double wspolczynnik_;
    std::vector<double> sumyRegul_; // SumaReguly: per rule, not rounded
    // KazdeDodanie: per box, rounded at each addition, without and with the coefficient.
    std::vector<double> pola_, polaZWspolczynnikiem_;
    mutable std::vector<double> odczyt_; // SumaReguly: the boxes, made on the first read
    mutable bool odczytAktualny_ = false;
};
