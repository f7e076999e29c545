// The list of the CIT-2 declarations of the open fiscal year: the next month's
// declaration, opening one, deleting the newest, printing a stored one on the
// official layout through the tax-form print library, and the tax transfer of
// its advance. Declarations of every form version live in their own tables;
// only version 17 (fiscal years from 2006) is computed and edited, older ones
// print as stored. A version-17 declaration can be written as an e-declaration
// file; the CIT-2 is not sent from here.
#pragma once

#include "app/PrintPit5Library.h"
#include "declarations/windows/brDeklaracjeMain.h"

#include <functional>
#include <memory>

namespace db {
class Query;
}

class TfrmBrDeklaracjeCIT : public TfrmBrDeklaracjeMain
{
public:
    explicit TfrmBrDeklaracjeCIT(QWidget* parent = nullptr);
    ~TfrmBrDeklaracjeCIT() override;

    void PrintDeklaracja(bool FinishNow) override;
    void AfterPrint() override;
    void PrintPrzelew(bool FinishNow) override;
    double GetKwotaPrzelewu() override;

    void acnNowyExecute();
    void acnEdycjaExecute();
    void acnUsunExecute();
    // "Eksportuj do pliku XML e-Deklaracji": the selected declaration (version 17)
    // written as an e-declaration file by the e-filing library.
    void acnEksportujEDeklaracjeExecute();
    bool EksportDoPlikuAvailable() override { return true; }

    // The CIT-2 form window of one period, modal: true when the user saved it.
    // Empty while the form window is not built in; then new and edit stop after
    // their checks with the text of a form that is not handled.
    using Formularz = std::function<bool(bool IsNew, int Rok, int Miesiac)>;
    static Formularz& FormularzCIT2();

private:
    // Reopens the list and stands on the period's row (the newest one when 0).
    void reopen(int Rok = 0, int Miesiac = 0);
    bool locateNewest(int& Rok, int& Miesiac);

    std::unique_ptr<db::Query> qryCit2_, qryCitO_;
    TPrintPit5Library library_;
    bool busy_ = false;
};
