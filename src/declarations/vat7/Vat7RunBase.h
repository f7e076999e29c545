// What the runs of the VAT-7 family share (the PDF-era VAT-7/VAT-7K and VAT-7D,
// the classic editions): the edition's position columns, the ranges cleared
// before the books are read, the computed positions with the carried surplus,
// and the totals with the settlement.
#pragma once

#include "declarations/DeklaracjaRun.h"
#include "declarations/vat7/Vat7Obliczenie.h"

#include <QList>
#include <functional>
#include <optional>

namespace vat7 {

class TVat7RunBase : public TDeklaracjaRun
{
public:
    // The edition's prefix ("Poz_" or "P") and the number.
    QString Pole(int N) const;
    // An empty position reads 0, as does a position the table lacks.
    double Pozycja(int N) const;
    void SetPozycja(int N, double V);
    QString Tytul() const override { return QStringLiteral("Deklaracja VAT-7"); }

protected:
    TVat7RunBase(TEdycjaDeklaracji Edycja, const TEdycjaVat7& Vat7);

    // The edition's ranges emptied; the carried surplus only where the edition clears it.
    void WyczyscPozycje();
    // The computed positions, then the carried surplus: the newest earlier
    // declaration's, else the start values' for their start month, else as it was.
    void WpiszPozycje(const TPozycje& P);
    // The period's fiscal years (Lata) read from their VAT registers into the cleared
    // row (PoRoku after each year); false with the finding said.
    bool WpiszZRejestrow(const std::optional<TOkresVat7>& Okres, QList<int>& Lata, services::Findings& F,
                         const std::function<void()>& PoRoku = {});
    // The totals and the settlement recomputed from the row and written back;
    // the settled positions are returned for what an edition adds to them.
    TPozycje Rozlicz();

private:
    const TEdycjaVat7* edycjaVat7_;
};

} // namespace vat7
