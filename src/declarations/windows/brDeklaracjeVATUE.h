// The EU VAT declaration lists on the declaration list base: "Deklaracje VAT UE"
// (every VAT-UE of the firm in all five form versions), and the base the
// corrections' list and the VAT-27 list share with it: the list data
// (TdmDeklaracjeUE), printing and sending the PDF-era rows through the
// dispatcher and the sender, the status check, the export of the e-declaration
// and deleting a row after the engine's questions. The older versions' entry
// windows are reached through a slot the declaration windows' services fill.
#pragma once

#include "declarations/vateu/VatUELista.h"
#include "declarations/windows/brDeklaracjeMain.h"

#include <functional>
#include <memory>

class TfrmBrDeklaracjeUE : public TfrmBrDeklaracjeMain
{
public:
    TfrmBrDeklaracjeUE(TListaUE Lista, QWidget* parent = nullptr);
    ~TfrmBrDeklaracjeUE() override;

    std::unique_ptr<TdmDeklaracjeUE> FDane;
    int FRok = 0;
    int FMiesiac = 0;
    bool FZNumeremUPO = false;

    void PrintDeklaracja(bool FinishNow) override;
    void PrintWithUPO() override;
    void PrintPrzelew(bool) override {}
    bool SupportsEDeklaracje() override { return true; }
    bool SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat) override;
    void StoreDaneWysylki(const TDaneWysylki& Dane) override;
    void VerifyStatus() override;
    double GetKwotaPrzelewu() override { return 0; }
    void GetNazwaDeklaracji(QString& Nazwa) override;
    int GetRokId() override;
    int GetMiesiacId() override;

    void acnUsunExecute();
    void acnEksportujExecute();
    // The PDF form of FRok/FMiesiac printed (from 2017; with the reference
    // number while FZNumeremUPO is set).
    void PrintPdf();
    void PrintPdfWithUPO();

protected:
    // FRok and FMiesiac from the selected row.
    void OkresZaznaczonego();
    // The list re-read, standing on the period.
    void Odswiez(const std::optional<TOkresUE>& Okres = std::nullopt);
    // The texts of the period and status columns (after every opening of the list).
    void UstawPola();
};

class TfrmBrDeklaracjeVATUE : public TfrmBrDeklaracjeUE
{
public:
    explicit TfrmBrDeklaracjeVATUE(QWidget* parent = nullptr);

    std::uint8_t GetRodzajDeklaracji() override;

    void acnNowyExecute();
    void acnEdycjaExecute();

    // The entry window of a VAT-UE of versions 1 to 3 (Nowa: a new one made and
    // computed); true when saved (registerVatUEStareOkna fills it).
    using Formularz = std::function<bool(int Rok, int Kwartal, int Miesiac, bool Nowa)>;
    static Formularz& FormularzStary();
};
