// The shareholder editor "Udziałowiec": the owner's number, then the pages
// "Dane Podstawowe", "Adres" and "Bank / Urząd Skarbowy"; the bank and the tax
// office are filled from their choosers. Saving renames the linked accounts.
#pragma once

#include "accounts/windows/edKartoteka.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace widgets {
class DBDateEdit;
}

class TfrmEditUdzialowiec : public TfrmEditKartoteka
{
public:
    explicit TfrmEditUdzialowiec(QWidget* parent = nullptr);

    widgets::DBEdit* edtNumer;
    QTabWidget* pcDane;
    // "Dane Podstawowe"
    widgets::DBEdit* edtNazwisko;
    widgets::DBEdit* edtImiePierwsze;
    widgets::DBEdit* edtImieDrugie;
    widgets::DBEdit* edtNip;
    widgets::DBEdit* edtPesel;
    widgets::DBDateEdit* edtDataUrodzenia;
    widgets::DBEdit* edtMiejsceUrodzenia;
    QComboBox* cbxDeklaracja; // 0 PIT-5, 1 PIT-5L
    // "Adres"
    widgets::DBEdit* edtKraj;
    widgets::DBEdit* edtWojewodztwo;
    widgets::DBEdit* edtPowiat;
    widgets::DBEdit* edtGmina;
    widgets::DBEdit* edtUlica;
    widgets::DBEdit* edtDom;
    widgets::DBEdit* edtLokal;
    widgets::DBEdit* edtMiejscowosc;
    widgets::DBEdit* edtKodPocztowy;
    widgets::DBEdit* edtPoczta;
    widgets::DBEdit* edtSkrytka;
    widgets::DBEdit* edtTelefon;
    widgets::DBEdit* edtTeleks;
    widgets::DBEdit* edtFaks;
    // "Bank / Urząd Skarbowy"
    widgets::DBEdit* edtBankNazwa;
    QToolButton* btnBank;
    widgets::DBEdit* edtBankAdres1;
    widgets::DBEdit* edtBankAdres2;
    widgets::DBEdit* edtBankNrRachunku;
    widgets::DBEdit* edtWaluta;
    QToolButton* btnWaluta;
    widgets::DBEdit* edtUsNazwa;
    QToolButton* btnUrzad;
    widgets::DBEdit* edtUsAdres1;
    widgets::DBEdit* edtUsAdres2;
    widgets::DBEdit* edtUsNrKonta;
    widgets::DBEdit* edtKodUs;
    QLabel* lblNazwa; // the surname and both first names as typed

    bool ValidateData() override;
    void ChooseBank();
    void ChooseWaluta();
    void ChooseUrzad();

private:
    void showName();
    void setField(const char* field, const QString& value);
};
