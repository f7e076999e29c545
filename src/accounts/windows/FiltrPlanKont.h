// The chart filter dialog "Kryteria wyboru kont": number range and mask, account
// group, dictionary entry, currency, kind, type, blocking, VAT and synthetic
// accounts only. Its values are kept per user and fiscal year, apart for the
// browser and the chooser, and turned into the chart tables' filter record.
#pragma once

#include "accounts/FiltrPlanKont.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TAutoPropertiesStore;
class TBitSelect;

class TfrmFiltrPlanKont : public widgets::Form
{
public:
    explicit TfrmFiltrPlanKont(QWidget* parent = nullptr);

    TFiltrPlanKontValues Values() const;
    void SetValues(const TFiltrPlanKontValues& Values);

    QGroupBox* gbxZakres;
    QCheckBox* cbxWszystkie;
    QLineEdit* edtOd;
    QLineEdit* edtDo;
    QLineEdit* edtMaska;
    QLineEdit* edtGrupa;
    QToolButton* btnGrupa;
    QLineEdit* edtKartoteka;
    QToolButton* btnKartoteka;
    QLabel* lblPozNumer;
    QLabel* lblPozNazwa;
    QLineEdit* edtWaluta;
    QToolButton* btnWaluta;
    QComboBox* cmbRodzaj;
    QComboBox* cmbTyp;
    QGroupBox* rgZablokowane;
    QRadioButton* rbZablWszystkie;
    QRadioButton* rbZablTak;
    QRadioButton* rbZablNie;
    QGroupBox* rgVat;
    QRadioButton* rbVatWszystkie;
    QRadioButton* rbVatTak;
    QRadioButton* rbVatNie;
    QCheckBox* cbxUkryj;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;
    TAutoPropertiesStore* apsFiltr;
    // The ids behind the texts, kept with them.
    QLineEdit* edtIdGrupy;
    QLineEdit* edtIdKart;
    QLineEdit* edtIdKartPoz;

private:
    void ChooseGrupa();
    void ChooseKartoteka();
    void ClearKartoteka();
    void ChooseWaluta();

    QPointer<QWidget> leftControl_;
};

// Rebuilds Filter from the stored settings ("FLTPLANKONTMODAL" for the chooser,
// "FLTPLANKONTMDI" for the browser); with ShowDialog the user edits them first
// and anything but "Zapisz" returns false with Filter untouched. Grupa is the
// group selection of the filtered table.
bool ShowFiltrPlanKont(TFltPlanKont& Filter, bool ShowDialog, bool Wybor, TBitSelect* Grupa);
