// The settlements filter dialog "Rozrachunki": account or contractor, currency,
// booking and due dates, the state as of the last booking day, kinds of items.
// Its settings are kept in the user's section "FLTROZRACH" and stored only when
// the dialog is confirmed; they make the settlements filter record.
#pragma once

#include "platform/widgets/Form.h"
#include "settlements/FltRozrach.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TAutoPropertiesStore;

namespace listkit {
class TChooserEdit;
}

class TfrmFiltrRozrach : public widgets::Form
{
public:
    explicit TfrmFiltrRozrach(QWidget* parent = nullptr);

    listkit::TChooserEdit* edtKonto;
    listkit::TChooserEdit* edtKontrahent;
    QLineEdit* edtKontrahentId; // hidden: the contractor's id, -1 none
    listkit::TChooserEdit* edtWaluta;
    QGroupBox* gbxDataKs;
    QCheckBox* chkDataKsWszystkie;
    QDateEdit* detDataKsOd;
    QDateEdit* detDataKsDo;
    QCheckBox* chkStanNaDzien;
    QGroupBox* gbxDataPlat;
    QCheckBox* chkDataPlatWszystkie;
    QDateEdit* detDataPlatOd;
    QDateEdit* detDataPlatDo;
    QGroupBox* gbxTypy;
    QCheckBox* chkTypyWszystkie;
    QCheckBox* chkNierozliczone;
    QCheckBox* chkRozliczone;
    QCheckBox* chkCzesciowo;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    TAutoPropertiesStore* apsFiltr;

    void EnableControls();
    // The checks of "&Zapisz"; a failure is shown and its field focused.
    bool CheckValues();
    // The record from the controls (the account's name read from the chart).
    TfltRozrach Values() const;
    // The contractor chosen (id -1 and name "" clear it).
    void SetKontrahent(int Id, const QString& Nazwa);

private:
    QPointer<QWidget> leftControl_;
};

// Fills Flt from the user's saved settings, after showing the dialog when Ask;
// false (nothing changed, nothing saved) when the dialog was cancelled.
bool GetFltRozrach(TfltRozrach& Flt, bool Ask);
