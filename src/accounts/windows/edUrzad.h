// The office editor "Urząd": name, address, the office's bank with its five
// accounts (the first one proposes the others) and the office code.
#pragma once

#include "accounts/windows/edKartoteka.h"

class TfrmEditUrzad : public TfrmEditKartoteka
{
public:
    explicit TfrmEditUrzad(QWidget* parent = nullptr);

    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtUlica;
    widgets::DBEdit* edtDom;
    widgets::DBEdit* edtKod;
    widgets::DBEdit* edtMiasto;
    widgets::DBEdit* edtOddzial;
    widgets::DBEdit* edtBank;
    widgets::DBEdit* edtKonto1;
    widgets::DBEdit* edtKonto2;
    widgets::DBEdit* edtKonto3;
    widgets::DBEdit* edtKonto4;
    widgets::DBEdit* edtKonto5;
    widgets::DBEdit* edtKodUs;

    bool ValidateData() override;
    // Leaving "Konto PDOP :" proposes the empty accounts 2 to 5.
    void Konto1Exit();
};
