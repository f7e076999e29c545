// The numbering-mask dialog "EDYCJA MASKI": the mask with a test date and
// number, and the number they give.
#pragma once

#include "platform/widgets/Form.h"

class QDateEdit;
class QLabel;
class QLineEdit;

class TfrmDlgMaski : public widgets::Form
{
public:
    explicit TfrmDlgMaski(QWidget* parent = nullptr);

    QLineEdit* edtMaska;
    QDateEdit* dteData;
    QLineEdit* edtNumer;
    QLabel* lblWynik;
    QPushButton* btnZatwierdz;
    QPushButton* btnAnuluj;

    // "Wynik :" again from the mask, the date and the number.
    void Przelicz();
};

// The edited mask after "&Zatwierdź", Maska itself after "&Anuluj"; MaxLength
// above 0 limits the edit.
QString EditMaska(const QString& Maska, int MaxLength);
