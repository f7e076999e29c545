// "Część deklaracyjna JPK-V7M/JPK-V7K": the declaration parts of JPK_V7M
// (monthly) and JPK_V7K (quarterly) files (the table of kind 36),
// on the declaration list base: the next part, edit, delete the newest, print
// (with the UPO reference once sent), the tax transfer and the export of the
// e-declaration data. The parts are sent only inside JPK files: no sending here.
#pragma once

#include "declarations/windows/brDeklaracjeMain.h"
#include "platform/db/Query.h"

class TfrmBrJpkVAT7 : public TfrmBrDeklaracjeMain
{
public:
    explicit TfrmBrJpkVAT7(QWidget* parent = nullptr);
    ~TfrmBrJpkVAT7() override;

    db::Query qryListaDeklaracji;

    void PrintDeklaracja(bool FinishNow) override;
    void PrintWithUPO() override;
    void PrintPrzelew(bool FinishNow) override;
    bool SupportsEDeklaracje() override { return false; }
    double GetKwotaPrzelewu() override;
    std::uint8_t GetRodzajDeklaracji() override;

    void acnNowyExecute();
    void acnEdycjaExecute();
    void acnUsunExecute();
    void acnDrukJpkExecute();
    // The e-declaration data of the selected part written to a file.
    void acnEksportujJpkExecute();
    bool EksportDoPlikuAvailable() override;

private:
    void otworz();
    void okresZaznaczonego();
    bool moznaDodac();
    bool nazwanaWPliku(int Id);

    int rok_ = 0, miesiac_ = 0;
    bool kwartalny_ = false;
    bool zUPO_ = false;
};
