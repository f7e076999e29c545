// The dialog "Przeksięgowanie na wynik finansowy": the accounts, journal, dates
// and texts of the closing entries that carry the result accounts to the
// financial result. The journal and account fields open the main window's
// choosers; confirming runs the checks of CheckWynikFin and keeps the dialog
// open on the field a check refused. The posting itself is the caller's.
#pragma once

#include "app/MonthClosing.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QAction;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmWynikFin : public widgets::Form
{
public:
    explicit TfrmWynikFin(QWidget* parent = nullptr);

    // Both dates on the last day of the open year.
    void SetDefaultDates();
    // Runs the checks; on success fills Result and confirms the dialog.
    void Zatwierdz();
    void ChooseDziennik();
    void ChooseKonto(QLineEdit* Edit);

    QLineEdit* cetDziennik;
    QLineEdit* cetKontoWN;
    QLineEdit* cetKontoMA;
    QAction* cetDziennikButton;
    QAction* cetKontoWNButton;
    QAction* cetKontoMAButton;
    QDateEdit* detDataKs;
    QDateEdit* detDataDow;
    QLineEdit* edtNumerDow;
    QLineEdit* edtKodDekr;
    QLineEdit* edtOpis;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    TWynikFinResult Result;

private:
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmWynikFin> frmWynikFin;

// Shows the dialog; true when it was confirmed, with Result filled.
bool ExecuteWynikFin(TWynikFinResult& Result);
