// The dialog "Przenoszenie dekretów, rozrachunków i BO": the number and name of
// the analytic account that takes over what is booked on an account.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

class TfrmAnalityka : public widgets::Form
{
public:
    explicit TfrmAnalityka(int MaxLength, QWidget* parent = nullptr);

    QLineEdit* edtNumer;
    QLineEdit* edtNazwa;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    bool CloseQuery();
    QPointer<QWidget> leftControl_;
};

// True when confirmed, with the number (upper case, no "-", at most MaxLength
// characters) and the name.
bool AskAnalityka(QString& Numer, QString& Nazwa, int MaxLength);
