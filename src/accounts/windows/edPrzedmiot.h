// The editor "Rejestr VAT" of a VAT register name.
#pragma once

#include "accounts/windows/edKartoteka.h"

class TfrmEditPrzedmiot : public TfrmEditKartoteka
{
public:
    explicit TfrmEditPrzedmiot(QWidget* parent = nullptr);

    widgets::DBEdit* edtNazwa;
    QChar Typ = QLatin1Char('Z'); // the side a new name gets

    bool ValidateData() override;
};
