// The editor "Grupa kont" of an account group: code and name.
#pragma once

#include "accounts/windows/edKartoteka.h"

class TfrmEditGrupyKont : public TfrmEditKartoteka
{
public:
    explicit TfrmEditGrupyKont(QWidget* parent = nullptr);

    widgets::DBEdit* edtKod;
    widgets::DBEdit* edtNazwa;

    bool ValidateData() override;

private:
    QString kodPrzed_; // the code at opening
    bool kodRead_ = false;
};
