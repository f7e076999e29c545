// "Wartości początkowe JPK-V7M/JPK-V7K": where the JPK_V7 series starts (the
// date of the first declaration part and the surplus carried over from the
// last declaration of the preceding VAT-7 form) and the firm's sale coefficient
// of the previous year for JPK_V7.
#pragma once

#include "platform/widgets/Form.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
namespace widgets {
class DateEdit;
}

class TfrmJpkVatWartosciPoczatkowe : public widgets::Form
{
public:
    explicit TfrmJpkVatWartosciPoczatkowe(QWidget* parent = nullptr);

    widgets::DateEdit* dbeDataRozpoczecia;
    QLineEdit* dbeNadwyzkaZPoprzedniejDeklaracji;
    // The number edit with its up-down (udWspolczynnik), 0 to 100.
    QSpinBox* edtWspolczynnik;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    void btnOKClick();
    void zapiszWiersz();
    bool jestWiersz_ = false;
};

// The dialog, modally; true when the row has a start date afterwards.
bool ShowJpkVatWartosciPoczatkowe();
