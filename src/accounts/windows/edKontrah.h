// The contractor editor "Kontrahent": the fields of one contractor, the kind
// check boxes stored as "T"/"F", the currency from the currency chooser, the
// marker group in marker mode, and the contractor checks before it is saved.
#pragma once

#include "accounts/windows/edKartoteka.h"

#include <memory>

class QLabel;
class QToolButton;

namespace widgets {
class DBCheck;
class DBLookupCombo;
} // namespace widgets

class TfrmEditKontrah : public TfrmEditKartoteka
{
public:
    explicit TfrmEditKontrah(QWidget* parent = nullptr);
    ~TfrmEditKontrah() override;

    widgets::DBEdit* edtNumer;
    widgets::DBEdit* edtNazwaSkrocona;
    widgets::DBEdit* edtNazwaPelna;
    widgets::DBCheck* chkDostawca;
    widgets::DBCheck* chkOdbiorca;
    widgets::DBCheck* chkInny;
    widgets::DBEdit* edtNip;
    widgets::DBEdit* edtRegon;
    widgets::DBEdit* edtUlica;
    widgets::DBEdit* edtDom;
    widgets::DBEdit* edtKod;
    widgets::DBEdit* edtMiejscowosc;
    widgets::DBEdit* edtPanstwo;
    widgets::DBEdit* edtKodKraju;
    widgets::DBEdit* edtBank;
    widgets::DBEdit* edtNrKonta;
    widgets::DBEdit* edtTelefon;
    widgets::DBEdit* edtFax;
    widgets::DBEdit* edtReprezentant;
    widgets::DBEdit* edtWaluta;
    QToolButton* btnWaluta;
    widgets::DBEdit* edtIndeks;
    QLabel* lblGrupa;
    widgets::DBLookupCombo* cbxGrupa;
    std::unique_ptr<db::Table> tblGrupy;
    widgets::DataSourceComponent* dseGrupy;

    bool ValidateData() override;
    void ChooseWaluta();
    // Leaving the short name fills an empty full name.
    void NazwaSkroconaExit();

private:
    void FormShow();
};
