// The account editor "Konto księgowe": a new account under the browser's current
// one, or the current account changed. The record goes through the account rules
// (questions allowed, the parent's booked data checked); a refusal is shown and
// the dialog stays open, a save is written when the dialog closes.
#pragma once

#include "accounts/KontoUpdate.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db {
class Dataset;
}

class TfrmEditPlanKont : public widgets::Form
{
public:
    explicit TfrmEditPlanKont(QWidget* parent = nullptr);

    QLineEdit* edtNumer;
    QLineEdit* edtNazwa;
    QComboBox* cmbRodzaj;
    QComboBox* cmbTyp;
    QLineEdit* edtWaluta;
    QToolButton* btnWaluta;
    QCheckBox* cbxZablokowane;
    QCheckBox* cbxVat;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    TKontoRec Konto; // what the dialog shows and saves
    bool Nowe = false;

    // The controls take the record's values and the enabling rules apply.
    void ShowKonto();
    // The controls' values into the record.
    void ReadKonto();

private:
    bool CloseQuery();
    void RodzajChanged();
    void ChooseWaluta();

    bool saved_ = false;
    QPointer<QWidget> leftControl_;
};

// Opens the editor on Data's current row (New: a new account under it). Editing
// takes the chart-editing lock; a new account is positioned on when saved.
void ShowEditPlanKont(bool New, db::Dataset& Data);
