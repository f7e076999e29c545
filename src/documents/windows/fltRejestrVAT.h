// The VAT register filter dialog "Filtr": the VAT-date range within the fiscal
// year, corrections or not, one register name or all, one kind of purchase or
// sale or all. Its settings are kept per user, side and fiscal year and make
// the browser's filter record and condition.
#pragma once

#include "documents/RejestrVat.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TAutoPropertiesStore;

namespace db {
class Dataset;
}

class TfrmRejestrVatFiltr : public widgets::Form
{
public:
    explicit TfrmRejestrVatFiltr(QWidget* parent = nullptr);

    // Offers the register names of the side (Nazwy: ID, NAZWA, TYP) and its kinds.
    void Prepare(QChar Side, db::Dataset& Nazwy);
    // The record as the controls hold it (the side and sort column kept from Base).
    TfltRejVAT Values(const TfltRejVAT& Base) const;
    // The checks of "&Zapisz", in their order; a failure is shown, the named
    // control focused (a date set back to the year's bound first).
    bool CheckValues();
    // The same checks without a word to the user: what fails is set right (dates
    // back to the year's bounds, a range ending before it starts or a chosen
    // register without a name falls back to all).
    void FixValues();

    QGroupBox* gbxWpisy;
    QRadioButton* rbWpisyWszystkie;
    QRadioButton* rbKorygujace;
    QRadioButton* rbBezKorygujacych;
    QGroupBox* gbxDaty;
    QDateEdit* dtpOd;
    QDateEdit* dtpDo;
    QCheckBox* cbxWszystkie;
    QPushButton* btnRokObr;
    QPushButton* btnRokKal;
    QPushButton* btnMiesiac;
    QPushButton* btnTydzien;
    QPushButton* btnDzien;
    QGroupBox* gbxEwidencja;
    QRadioButton* rbEwidWszystkie;
    QRadioButton* rbEwidWybrana;
    QComboBox* cbxEwidencja;
    QGroupBox* gbxRodzaj;
    QListWidget* lbxRodzaj;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    TAutoPropertiesStore* apsFiltr;

    // The dates only without "Wszystkie", the register list only with "Wybrana".
    void EnableControls();

private:
    void SetDates(const QDate& From, const QDate& To);

    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmRejestrVatFiltr> frmRejestrVatFiltr;

// Prepares the dialog for the record's side over the register names, with the
// user's saved settings; shows it when ShowDialog. The record and condition are
// filled from the dialog and true returned, except when the shown dialog was
// cancelled: then nothing changes and the result is false.
bool ExecuteRejestrVatFiltr(db::Dataset& Nazwy, bool ShowDialog, TfltRejVAT& Filtr, TRejVatWarunek& Warunek);
