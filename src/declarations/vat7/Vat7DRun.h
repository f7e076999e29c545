// The run of a PDF-era VAT-7D declaration (kinds 4 and 7): a quarter computed
// from the VAT registers as the VAT-7 of the same years computes it, the
// carried surplus, and the advance section: the previous VAT-7D's quarter tax
// and credited overpayment, the monthly VAT-7 of the previous quarter's first
// two months, the first two months of this quarter summed again, the advances
// and what is left to pay or overpaid after them.
#pragma once

#include "declarations/vat7/Vat7DEdycje.h"
#include "declarations/vat7/Vat7RunBase.h"

#include <optional>

namespace vat7 {

// What the previous quarter left: the tax of the newest earlier VAT-7D and the
// overpayment it credited to future liabilities, and the tax to pay of the
// monthly VAT-7 of the previous quarter's first two months (0 when missing).
struct TPoprzedniKwartal
{
    double Nadplata = 0;
    double Podatek = 0;
    double Miesiac1 = 0, Miesiac2 = 0;
};
TPoprzedniKwartal PoprzedniKwartalVat7D(db::Database& Firma, const TEdycjaVat7D& Edycja, int Rok, int Miesiac);

// A month's tax due (the edition's sale buckets, each VAT in whole złoty) and
// its input tax (the four purchase buckets, without the sales coefficient).
struct TMiesiacVat7D
{
    double Nalezny = 0, Naliczony = 0;
};
TMiesiacVat7D MiesiacVat7D(const TEdycjaVat7D& Edycja, const TObliczenieVat7& Obliczenie);

// The advance section's amounts by column name ("POZ_16Z"), a missing one 0;
// the boxes as 0/1.
using TZaliczki = QMap<QString, double>;

// The totals, the advances and the settlement of the quarter; the previous
// overpayment is the value the run holds.
void PrzeliczSumyVat7D(const TEdycjaVat7D& Edycja, TPozycje& P, TZaliczki& Z, double PoprzedniaNadplata);
// The same once the totals are settled: the advances and what is left to pay or overpaid.
void PrzeliczZaliczkiVat7D(const TEdycjaVat7D& Edycja, TPozycje& P, TZaliczki& Z, double PoprzedniaNadplata);

class TVat7DRun : public TVat7RunBase
{
public:
    explicit TVat7DRun(std::uint8_t Rodzaj);

    const TEdycjaVat7D& EdycjaVat7D() const { return *vat7d_; }

    bool ComputeFromBooks(services::Findings& F) override;
    void RecalculateSums(services::Findings& F) override;
    // The two boxes of how the advances are computed exclude each other.
    void CheckBoxClick(const QString& Pole) override;
    QString PoleUrzedu() const override { return QStringLiteral("POZ_6"); }
    QStringList PolaCelu() const override { return {QStringLiteral("POZ_7_1"), QStringLiteral("POZ_7_2")}; }

    // The previous quarter's overpayment credited towards the advances: set by
    // the computation, and for a stored declaration taken from its row.
    double PoprzedniaNadplata() const { return nadplata_; }

protected:
    void InitRows() override;
    bool LocateRows(services::Findings& F) override;

private:
    const TEdycjaVat7D* vat7d_;
    double nadplata_ = 0;
};

TDeklaracjaRun* CreateVat7DRun(std::uint8_t Rodzaj);

// Registers the runs of kinds 4 and 7.
void RegisterVat7DRuns();

} // namespace vat7
