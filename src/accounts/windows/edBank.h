// The bank account editor "Bank": number, bank name, branch, address, account
// number and currency (from the currency chooser) of one of the firm's bank
// accounts; saving renames the linked accounts after the account number.
#pragma once

#include "accounts/windows/edKartoteka.h"

class QToolButton;

class TfrmEditBank : public TfrmEditKartoteka
{
public:
    explicit TfrmEditBank(QWidget* parent = nullptr);

    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtOddzial;
    widgets::DBEdit* edtUlica;
    widgets::DBEdit* edtDom;
    widgets::DBEdit* edtKodPocztowy;
    widgets::DBEdit* edtMiasto;
    widgets::DBEdit* edtNrRachunku;
    widgets::DBEdit* edtWaluta;
    QToolButton* btnWaluta;
    widgets::DBEdit* edtTelFax;
    widgets::DBEdit* edtKontakt;

    bool ValidateData() override;
    void ChooseWaluta();
};
