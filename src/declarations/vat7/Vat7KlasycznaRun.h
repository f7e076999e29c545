// The run of a classic VAT-7, VAT-7K or VAT-7D declaration (December 2008 to
// December 2015) over its edition's descriptor: the row of a period in the
// edition's table, the header from the firm record, the computation from the
// VAT registers of at most the two newest fiscal years begun by the period's
// last day, the carried surplus, and the settlement. A VAT-7D also reads its
// quarter's two months again, the previous VAT-7D and the monthly VAT-7 of the
// previous quarter for the advances, and credits the previous overpayment.
#pragma once

#include "declarations/vat7/Vat7Klasyczne.h"
#include "declarations/vat7/Vat7RunBase.h"

namespace vat7 {

class TVat7KlasycznaRun : public TVat7RunBase
{
public:
    explicit TVat7KlasycznaRun(const TEdycjaVat7Klasyczna& Edycja);

    const TEdycjaVat7Klasyczna& EdycjaKlasyczna() const { return *klasyczna_; }

    // The books, the carried surplus, the purchases by the sales coefficient,
    // for VAT-7D the advances' page, then the sums. False (nothing cleared or
    // computed) when the fiscal years cannot be read; false with the positions
    // cleared when a year's registers cannot.
    bool ComputeFromBooks(services::Findings& F) override;
    void RecalculateSums(services::Findings& F) override;

    bool Zaznaczone(const QString& Pole) const;

    // The overpayment of the previous VAT-7D credited towards this quarter's
    // advances: found by the computation, or as the stored row holds it.
    double PoprzedniaNadplata() const { return poprzedniaNadplata_; }

    static constexpr int kMaxLat = 2;

protected:
    void InitRows() override;
    bool LocateRows(services::Findings& F) override;

private:
    void zaliczki(const TOkresVat7& Kwartal, const QList<int>& Lata);

    const TEdycjaVat7Klasyczna* klasyczna_;
    double poprzedniaNadplata_ = 0;
};

inline const QString kBrakDeklaracjiVat7 =
    QStringLiteral("Nie znaleziono formularza VAT7 z podanego miesiąca.");

// The output tax of a month on the advances' page from the sums of one register pass.
double NaleznyMiesiaca(const TVat7D& D, const TObliczenieVat7& Obliczenie);
// The input tax of a month: the grosz sum of the four purchase buckets' VAT, without the coefficient.
double NaliczonyMiesiaca(const TObliczenieVat7& Obliczenie);

// The advances' page as the settlement reads and writes it.
struct TStronaZaliczek
{
    double Tercja1 = 0, Tercja2 = 0;             // Poz_5z, Poz_6z: a third of the previous VAT-7D's tax due
    double Miesieczna1 = 0, Miesieczna2 = 0;     // Poz_7z, Poz_8z: the monthly VAT-7 of the previous quarter
    double Zobowiazanie1 = 0, Zobowiazanie2 = 0; // Poz_11z, Poz_14z: the months' own liability
    bool PunktA = true, PunktB = false;          // Poz_15_1z, Poz_15_2z
    double Zaliczka1 = 0, Zaliczka2 = 0;         // Poz_16z, Poz_18z
    bool Wplacona1 = false, Wplacona2 = false;   // Poz_17z, Poz_19z: paid, no longer recomputed
};

// Part E of VAT-7D once the tax due payable (Podatek) is settled: the advances by
// the method chosen (unless paid), the credited overpayment, to pay, the
// overpayment and what of it is credited to future liabilities by the
// crediting pair (Tak: "1. tak", Nie: "2. nie").
void PrzeliczZaliczki(const TVat7D& D, double Podatek, double PoprzedniaNadplata, TStronaZaliczek& Z,
                      TPozycje& P, bool Tak, bool Nie);

} // namespace vat7
