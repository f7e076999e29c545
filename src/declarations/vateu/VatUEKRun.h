// The run of a VAT-UEK on the official PDF form (kinds 17 and 35): the header
// from the firm, the correction rows of parts C, D and E from TZoDaneVatUEK,
// the edition's rows per page on the form and on further copies of it (the pages
// shared by the parts), the header copied to every copy. Version 5 has a part F
// typed by hand (it outlives a recomputation), a box that adds or removes
// further copies, and normalises its triangular marks before saving.
#pragma once

#include "declarations/vateu/VatUERun.h"

class TZoDaneVatUEK;

class TVatUEKRun : public TEuDeklaracjaRun
{
public:
    explicit TVatUEKRun(std::uint8_t Rodzaj);

    const TEdycjaVatUEK& EdycjaUEK() const { return *e_; }
    bool ComputeFromBooks(services::Findings& F) override;
    void CheckBoxClick(const QString& Pole, int Strona, services::Findings& F,
                       const services::Answers& A) override;
    // Writes the correction of Dane into the rows and the further copies.
    void WpiszKorekte(TZoDaneVatUEK& Dane);
    // Version 5, on the form and every copy: a side with data gets its empty
    // triangular mark false, an empty side gets none.
    void NormalizeRows();
    // P1 and P4 to P12 from the form onto every further copy.
    void KopiujNaglowek();

protected:
    bool NazwaZRegon() const override { return e_->NazwaZRegon; }
    void BeforeSave() override;

private:
    int strona(int B); // the further copy B (from 1), appended when missing
    const TEdycjaVatUEK* e_;
};
