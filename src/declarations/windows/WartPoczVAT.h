// "Wartości początkowe": the start values of the VAT-7 and VAT-7D declarations
// (the first settled month, the surplus carried in, the purchases and sales of
// the months before it that the declarations before May 2004 read) and the
// sales coefficient of the previous year. Opened from the main window and
// before the first new VAT-7.
#pragma once

#include "platform/widgets/Form.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
namespace widgets {
class DateEdit;
}

class TfrmWartPoczVAT : public widgets::Form
{
public:
    explicit TfrmWartPoczVAT(QWidget* parent = nullptr);

    widgets::DateEdit* dbeDataRozpoczecia;
    QLineEdit* dbeP39;
    QTabWidget* pgcMain;
    QSpinBox* edtWspolczynnik; // with its up-down (udWspSprzedazy), 0 to 100
    std::array<QLineEdit*, 8> dbeP41_48{};
    std::array<QLineEdit*, 5> dbeZwol{}, dbeOpod{};
    std::array<QLabel*, 5> lblMiesiace{}; // lbl1miesiace … lbl5miesiecy
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // The captions of the five sales rows by the start date shown.
    void OpisyMiesiecy();

private:
    void btnOKClick();
};

// The window, modally; true when a start month is stored afterwards (a date
// typed and then cancelled does not count).
bool ShowWartPoczVAT();
