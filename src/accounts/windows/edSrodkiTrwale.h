// The fixed-asset editor "Środek Trwały": number, description, classification,
// dates, purchase document, the four amounts, rate and remarks of one asset.
#pragma once

#include "accounts/windows/edKartoteka.h"

namespace widgets {
class DBDateEdit;
}

class TfrmEditSrodkiTrwale : public TfrmEditKartoteka
{
public:
    explicit TfrmEditSrodkiTrwale(QWidget* parent = nullptr);

    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtOkreslenie;
    widgets::DBEdit* edtKrst;
    widgets::DBDateEdit* edtDataPrzyjecia;
    widgets::DBDateEdit* edtDataNabycia;
    widgets::DBEdit* edtDokumentNabycia;
    widgets::DBEdit* edtWartoscPoczatkowa;
    widgets::DBEdit* edtWartoscZakt;
    widgets::DBEdit* edtUmorzenieDot;
    widgets::DBEdit* edtUmorzenieZakt;
    widgets::DBEdit* edtStawka;
    widgets::DBEdit* edtUwagi;

    bool ValidateData() override;
};
