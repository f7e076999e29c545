// The year data module's window components: the record selections of the list
// windows, one per browse dataset and one per chooser twin (the bit of an entry
// is its ID), and the shared error window. They live as long as the data module,
// so marks survive closing and reopening a window; the module's filters read the
// group selections of the chart and the shown settlement items through them.
#pragma once

#include "platform/calc/BitSelect.h"

#include <memory>

class TDM;
class TZoInfoWindow;

class TDMWindows
{
public:
    explicit TDMWindows(TDM& dm); // makes the global reference DMW point here
    ~TDMWindows();                // clears it, and the module's questions
    TDMWindows(const TDMWindows&) = delete;
    TDMWindows& operator=(const TDMWindows&) = delete;

    TBitSelect bstPrac, bstDLGPrac, bstKontrah, bstDLGKontrah, bstSrodki, bstDLGSrodki, bstUrzad, bstDLGUrzad;
    TBitSelect bstBank, bstDLGBank, bstInne, bstDLGInne, bstInnePoz, bstDLGInnePoz, bstPlanKont,
        bstDLGPlanKont;
    TBitSelect bstPrzedmiot, bstDLGPrzedmiot, bstSymbole, bstDLGSymbole, bstVatRej, bstRozrach, bstDLGRozrach;
    TBitSelect bstDokumenty, bstWzorceKS, bstWzorceKSPoz, bstDLGWzorceKS, bstDLGWzorceKSPoz, bstRozrachDok;
    TBitSelect bstVatDok, bstRozrachDokVisible, bstFiltrKontGrupa, bstFiltrKontGrupaDLG, bstGrupyZnacznikow;
    TBitSelect bstDLGGrupyZnacznikow, bstZnaczniki, bstDLGZnaczniki;
    TBitSelect bstUdzialowcy, bstDlgUdzialowcy; // the global shareholders' marks
    std::unique_ptr<TZoInfoWindow> iwKomun; // "Błąd", details hidden

private:
    TDM& dm_;
};

extern TDMWindows* DMW;
