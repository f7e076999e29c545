// The one VAT-7/VAT-7K computation over an edition's tables: the period a
// declaration reads, the register rows summed into named amounts, the
// positions they fill, the previous declaration's carried surplus, and the
// totals with the settlement (to pay, to refund, carried over).
#pragma once

#include "declarations/vat7/Vat7Edycje.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace vat7 {

// The days a declaration reads: a month, or a quarter named by its first month
// (in 2004 the quarters ran January to April and May to June). Empty for an
// invalid year or month.
struct TOkresVat7
{
    QDate Od, Do;
};
std::optional<TOkresVat7> OkresVat7(int Rok, int Miesiac, bool Kwartalna);

// Positions of a declaration row by number; a missing one reads 0.
using TPozycje = QMap<int, double>;

// The register rows of a period summed by the edition's rules.
class TObliczenieVat7
{
public:
    TObliczenieVat7(const TEdycjaVat7& Edycja, int Rok);

    // One rate row of a register entry: side "S"/"Z", the entry's kind, the rate
    // id, net and VAT (each addition rounded to the grosz), the refund mark.
    void Dodaj(QChar Typ, int Rodzaj, int IdStawki, double Netto, double Vat, bool TaxFree);
    // Every rate row of the entries whose VAT date lies in the period, from one
    // fiscal year's location.
    void DodajRejestr(db::Database& Rok, const TOkresVat7& Okres);

    // A bucket as summed (the purchase lines need the coefficient: Pozycje).
    double Wielkosc(int W) const;
    // The positions the books fill, in whole złoty; the partly deductible
    // purchases counted by the sales coefficient (a percentage).
    TPozycje Pozycje(int Wspolczynnik) const;

private:
    const TEdycjaVat7& edycja_;
    int rok_;
    TSumyVat sumy_;
};

// The amount carried out of the newest declaration before the period in any of
// the edition's tables; empty when there is none. Periods tie-break by a fixed
// table order (the later table in the list first), so the same rows always give
// the same amount.
std::optional<double> NadwyzkaPoprzednia(db::Database& Firma, const TEdycjaVat7& Edycja, int Rok,
                                         int Miesiac);
// The union that reads it, for the record.
QString NadwyzkaPoprzedniaSql(const TEdycjaVat7& Edycja);

// Totals and settlement from the positions as they stand: what the user
// entered in the deductions, the refund and its parts is kept, cut to what the
// other amounts allow. Unrounded.
void PrzeliczSumy(const TRozliczenieVat7& R, TPozycje& P);

// Every position the settlement reads or writes.
QList<int> PozycjeRozliczenia(const TRozliczenieVat7& R);

} // namespace vat7
