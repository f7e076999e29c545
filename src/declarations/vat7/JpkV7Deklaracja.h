// The declaration part of JPK_V7M and JPK_V7K (kinds 36 and 37): the VAT
// register entries of the period summed into buckets by register kind, rate
// and procedure (TJpkV7Dane), and the run over one row of the shared table:
// its header, the positions P10 to P69 filled from the buckets, the carried
// surplus of the newest earlier declaration part, the purchases by the JPK
// sales coefficient and the settlement. The JPK file and the list read the
// stored rows by their columns, so the columns are the interface.
#pragma once

#include "declarations/DeklaracjaRun.h"
#include "declarations/vat7/Vat7Obliczenie.h"

#include <memory>

namespace vat7 {

// The buckets of the declaration part, as named amounts of the VAT-7 computation:
// SprzedazN/V(1..24), ZakupN/V(1..4), KorektaV(6..9).
const TEdycjaVat7& EdycjaJpkV7();

class TJpkV7Dane
{
public:
    TJpkV7Dane();
    // Every bucket to zero and the procedure marks off.
    void Clear();
    // One rate row of a register entry: its side, document type, kind, rate,
    // amounts, refund mark and list of procedures.
    void Dodaj(QChar Typ, int TypDowodu, int Rodzaj, int IdStawki, double Netto, double Vat, bool TaxFree,
               const QString& Procedury);
    // Every rate row of the entries whose VAT date lies in the period, from one
    // fiscal year's location.
    void DodajRejestr(db::Database& Rok, const TOkresVat7& Okres);

    double Wielkosc(int W) const { return obliczenie_->Wielkosc(W); }
    // The positions the buckets fill, in whole złoty, the purchases by the
    // coefficient (a percentage).
    TPozycje Pozycje(int Wspolczynnik) const { return obliczenie_->Pozycje(Wspolczynnik); }
    bool HasMR_T() const { return mrT_; }
    bool HasMR_UZ() const { return mrUZ_; }
    bool HasTT_WNT() const { return ttWnt_; }

private:
    std::unique_ptr<TObliczenieVat7> obliczenie_;
    bool mrT_ = false, mrUZ_ = false, ttWnt_ = false;
};

// Totals and settlement of the declaration part (P37, P38, P48 to P54, P62):
// what was entered in P49, P50 and P54 is kept, cut to what the other amounts allow.
void PrzeliczSumyJpkV7(TPozycje& P);

inline const QString kBrakLatJpk =
    QStringLiteral("Nie można odczytać wymaganych informacji z baz firmy.\r\nPrawdopodobnie uszkodzona została "
                   "tabela lat obrachunkowych.");

class TJpkV7Run : public TDeklaracjaRun
{
public:
    explicit TJpkV7Run(std::uint8_t Rodzaj);

    bool ComputeFromBooks(services::Findings& F) override;
    void RecalculateSums(services::Findings& F) override;
    // P55 to P58 exclude each other.
    void CheckBoxClick(const QString& Pole) override;
    QString PoleUrzedu() const override { return QStringLiteral("P4"); }
    QStringList PolaCelu() const override { return {QStringLiteral("P5_1"), QStringLiteral("P5_2")}; }
    // "Część deklaracyjna JPK-V7M" or "…JPK-V7K".
    QString Tytul() const override { return QStringLiteral("Część deklaracyjna JPK-V7") + Okres(); }

    double Pozycja(int N) const;
    void SetPozycja(int N, double V);
    // "M" or "K".
    QString Okres() const;

protected:
    QVariantList KluczWiersza() const override;
    void InitRows() override;
    bool LocateRows(services::Findings& F) override;
    // A new row's ID: the largest plus one, taken inside the save's transaction.
    void BeforeSave() override;
};

TDeklaracjaRun* CreateJpkV7Run(std::uint8_t Rodzaj);

// Registers the runs of kinds 36 and 37.
void RegisterJpkV7Runs();

} // namespace vat7
