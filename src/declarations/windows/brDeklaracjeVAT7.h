// "Deklaracje VAT-7": every VAT-7, VAT-7K and VAT-7D declaration of the firm,
// one row per period and kind, newest first, whatever edition's table holds it.
// The next period and the check before it, the edition's window of a period
// (the PDF form of the editions from 2016 through the declaration dispatcher,
// the classic windows through vat7::OknaEdycji), printing a stored one in its
// edition, deleting the newest, the tax transfer of the amount to pay, and the
// e-sending of the PDF-era declarations. The data are the engine's (Vat7Lista).
#pragma once

#include "declarations/windows/brDeklaracjeMain.h"
#include "platform/db/Query.h"

class TfrmBrDeklaracjeVAT : public TfrmBrDeklaracjeMain
{
public:
    explicit TfrmBrDeklaracjeVAT(QWidget* parent = nullptr);
    ~TfrmBrDeklaracjeVAT() override;

    // The union of every edition's rows (the list's dataset).
    db::Query qryVAT7List;

    void PrintDeklaracja(bool FinishNow) override;
    void PrintWithUPO() override;
    void PrintPrzelew(bool FinishNow) override;
    bool SupportsEDeklaracje() override { return true; }
    bool SendEDeklaracja(TDaneWysylki& Dane, bool Certyfikat) override;
    void StoreDaneWysylki(const TDaneWysylki& Dane) override;
    void VerifyStatus() override;
    double GetKwotaPrzelewu() override;
    ZxPtr<IZxDaneEDeklaracji> GetDaneEDeklaracji() override;
    // The PDF-era kind of the row worked on; 0 before 2016 or past the forms' validity.
    std::uint8_t GetRodzajDeklaracji() override;

    void acnNowyExecute();
    void acnEdycjaExecute();
    void acnUsunExecute();
    void acnEksportujEDeklaracjeDoPlikuExecute();

    // Reopens the list on the same row (or on the period given).
    void RefreshVat7List(int Rok = 0, int Miesiac = 0);

    // The period worked on and its flags, refilled by every operation.
    int Rok = 0, Miesiac = 0;
    bool Kwartalna = false, DeklaracjaD = false;

private:
    void ReadRowFlags();
    void ReadFirmFlags();
    // The period's edition window (new or edit); true when the user saved it.
    bool otworzEdycje(bool Nowa);
    bool CheckNewDeklaracja();

    bool zUPO_ = false;
};
