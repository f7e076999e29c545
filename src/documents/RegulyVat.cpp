// The VAT rules and their one summing routine; see RegulyVat.h.
#include "documents/RegulyVat.h"

#include "platform/sys/Rounding.h"

#include <algorithm>

namespace {

// The amount arrives as long double, so the digits of a sum are cut once, here, and not on the way
// in.
double r2(long double v)
{
    return double(RoundToDecimals(2, v));
}

bool zawiera(const std::vector<int>& lista, int v)
{
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}

} // namespace

bool RegulaVatObejmuje(const TRegulaVat& r, QChar Strona, int Rodzaj, const TWierszStawkiVat& w)
{
    if (r.Strona != Strona) return false;
    if (!r.Rodzaje.empty() && !zawiera(r.Rodzaje, Rodzaj)) return false;
    if (r.Stawki.empty() && r.WartoscStarej < 0) return true;
    // A marked row is settled here, before the ids are compared: with rate id 9 it still misses a
    // rule that lists only 9 and needs one listing kStawkaZwrotPodroznym.
    if (w.ZwrotPodroznym) return zawiera(r.Stawki, kStawkaZwrotPodroznym);
    if (zawiera(r.Stawki, w.IdStawki)) return true;
    // The value is cut to its whole part, so 7.0 and 7.5 both match a WartoscStarej of 7; the id
    // limit keeps later rates of equal value out.
    return r.WartoscStarej >= 0 && w.IdStawki <= kStawkiStareMaxId && int(w.Wartosc) == r.WartoscStarej;
}

namespace {

void dodaj(std::vector<double>& Pola, int Pole, double Kwota)
{
    if (Pole < 0) return;
    // Boxes grow on demand; an index past the end reads as 0 in pole().
    if (size_t(Pole) >= Pola.size()) Pola.resize(size_t(Pole) + 1, 0);
    Pola[size_t(Pole)] = r2((long double)Pola[size_t(Pole)] + Kwota);
}

double pole(const std::vector<double>& Pola, int Pole)
{
    return Pole >= 0 && size_t(Pole) < Pola.size() ? Pola[size_t(Pole)] : 0;
}

} // namespace

// Only a pointer to the table is kept: it must outlive this object and keep its size, as
// sumyRegul_ has one slot per rule, by index.
TSumyVat::TSumyVat(const TRegulyVat& Reguly, TZaokraglenieVat Zaokraglenie, double Wspolczynnik)
    : reguly_(&Reguly), zaokraglenie_(Zaokraglenie), wspolczynnik_(Wspolczynnik)
{
    if (zaokraglenie_ == TZaokraglenieVat::SumaReguly) sumyRegul_.assign(Reguly.size(), 0);
}

void TSumyVat::Dodaj(QChar Strona, int Rodzaj, const TWierszStawkiVat& Wiersz)
{
    odczytAktualny_ = false;
    for (size_t i = 0; i < reguly_->size(); ++i) {
        const TRegulaVat& r = (*reguly_)[i];
        if (!RegulaVatObejmuje(r, Strona, Rodzaj, Wiersz)) continue;
        const double kwota = r.Kwota == TKwotaVat::Netto ? Wiersz.Netto : Wiersz.Vat;
        // Rows of 1.004 and 1.004 give 2.01 here (2.008 rounded once), but 2.00 when each addition
        // is rounded.
        if (zaokraglenie_ == TZaokraglenieVat::SumaReguly)
            sumyRegul_[i] += kwota;
        else
            dodaj(r.ZWspolczynnikiem ? polaZWspolczynnikiem_ : pola_, r.Pole, kwota);
    }
}

double TSumyVat::Pole(int Pole) const
{
    if (zaokraglenie_ == TZaokraglenieVat::KazdeDodanie) {
        const double wprost = pole(pola_, Pole);
        if (Pole < 0 || size_t(Pole) >= polaZWspolczynnikiem_.size()) return wprost;
        // The box's coefficient rules are scaled as one sum, while SumaReguly scales each rule's
        // rounded sum by itself.
        return r2((long double)wprost + r2(polaZWspolczynnikiem_[size_t(Pole)] * wspolczynnik_));
    }
    if (!odczytAktualny_) {
        // Each rule's sum rounded, times the coefficient where it counts, then the box's rules added.
        odczyt_.assign(odczyt_.size(), 0);
        for (size_t i = 0; i < reguly_->size(); ++i) {
            const TRegulaVat& r = (*reguly_)[i];
            if (r.Pole < 0 || sumyRegul_[i] == 0) continue;
            double kwota = r2(sumyRegul_[i]);
            if (r.ZWspolczynnikiem) kwota = r2(kwota * wspolczynnik_);
            dodaj(odczyt_, r.Pole, kwota);
        }
        odczytAktualny_ = true;
    }
    return pole(odczyt_, Pole);
}
