// The parameters window ("Parametry"): the firm-year and firm parameters on the
// pages "Firmy" and "Firmy (c.d.)" (only for a user with right 127) and the user's
// own settings and text-printer settings on "Użytkownika" and "Użytkownika (c.d.)".
// The values come from the parameter catalogue (app/ParamCatalogue.h), which
// also checks and writes them; the window adds the field handlers, the choosers
// of accounts, groups and symbols, the question before renumbering the documents
// and the apply or discard of the cached parameter tables when it closes.
#pragma once

#include "app/ParamCatalogue.h"
#include "platform/widgets/Form.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace db {
class Dataset;
}

// A group of radio buttons with one chosen item (-1: none).
class TParamRadioGroup : public QGroupBox
{
public:
    TParamRadioGroup(const QString& name, const QString& caption, const QStringList& items,
                     QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QList<QRadioButton*> buttons;
    std::function<void()> onChange; // a user's choice

private:
    bool setting_ = false;
};

class TfrmParametry : public widgets::Form
{
public:
    explicit TfrmParametry(QWidget* parent = nullptr);

    // The values the controls show, by control name, and back.
    TParamValues Values() const;
    void SetValues(const TParamValues& values);
    // Whether the firm pages are shown (right 127).
    bool FirmPages() const { return firmPages_; }

    QTabWidget* pgcParametry;
    QWidget* tsFirmy;
    QWidget* tsFirmy2;
    QWidget* tsUzytkownika;
    QWidget* tsUzytkownika2;

    // Firmy
    QCheckBox* cbxNumeracja;
    QLineEdit *cetVatNalicz, *cetVatNalez, *cetVatNaliczNast, *cetVATNalezNast, *cetNieRejVatMa;
    QCheckBox *cbxWproZgoVat, *cbxWproZgoNetto, *cbxVatWprow, *cbxAutoVat, *cbxVatBezOdliczen;
    TParamRadioGroup *rgpVatWprowTyp, *rgpAutoVatTyp;
    QLineEdit *cetVatInny, *cetVatPaliwo, *cetVatSamochod;
    QCheckBox* cbxKragWprow;
    TParamRadioGroup* rgpKragWprowTyp;
    QLineEdit *edtKragWyw, *cetKragZam;
    QCheckBox* cbxKragZgo;
    QLineEdit *cetDodRozKur, *cetUjRozKur;
    QCheckBox *cbxDruZam, *cbxVat7Oryginal;
    QLineEdit *edtVat7MargLewy1, *edtVat7MargGora1, *edtVat7MargLewy2, *edtVat7MargGora2;
    QSpinBox* edtRefresh;

    // Firmy (c.d.)
    TParamRadioGroup* rgpWersjaTB;
    QComboBox* cobRWTyp;
    QLineEdit *cetGrupaKUP, *cetPrzychody, *cetZwiekszeniaPrzych, *cetSymbolFA;
    QGroupBox* gbxZnaczniki;
    QCheckBox* cbxZnacznikWynikowe;
    QComboBox* cbxKartoteki;
    QSpinBox* cxedMaskaKart;
    QCheckBox* cbxNumeracjaAnalityki;
    TParamRadioGroup* rgrNumeracjaAnalityki;
    TParamRadioGroup* rgpDeklVAT;
    QComboBox *cbxSystemEDeklaracji, *cbxSerwerJPK;
    QLineEdit* medOkres[4];   // medOkres1..4
    QLineEdit* medOkresOd[5]; // the read-only starts of periods I..V
    QLineEdit* medOkresDo5;

    // Użytkownika
    QCheckBox *cbxFiltrowanieKont, *cbxFiltrowanieKontZawsze, *cbxPodpowiadanieKont;
    QSpinBox* edtMargines;
    TParamRadioGroup* rgpWersjaPrzel;
    QComboBox* cbxPrzelewOdc;
    QSpinBox *edtPrzelPrawo, *edtPrzelDol;
    QCheckBox *chbPrzelAdresy, *chbPrzelBezp;
    QSpinBox *edtSzer, *edtWys, *edtGora, *edtDol, *edtLewo, *edtPrawo;
    QComboBox *cbxStyl, *cbxPapier, *cbxPodglad, *cbxModel;
    QCheckBox *ckbCondens, *ckbBezPolskich;
    QTreeWidget* lvKody;

    // Użytkownika (c.d.)
    QCheckBox *cbxWydrukBezp, *cbxStaryWydruk, *cbxAutomatycznyPodajnik, *cbxKoloryKont, *cbxKoloryRozrach,
        *cbxOpisRozrachunku, *cbxRozrachDokInfo, *cbxZmieniajDatyDok, *cbxKolorujUjemne, *cbxAskPrzelew,
        *cbxDrukDekret, *cbxDokumentRazem, *cbxOpisWZestZapisow;

    QToolButton *sbtPomoc, *sbtDrukuj;
    QPushButton *btnZapisz, *btnAnuluj;

    // The user dictionary's id behind each entry of cbxKartoteki from 6 on.
    QList<int> KartotekiIds;
    // The uniform-numbering state read when the window was shown.
    bool NumeracjaRemembered = false;

    // The handlers, callable by tests as the user would trigger them.
    void LoadAll();
    void NumeracjaClicked();
    void Vat7OryginalChanged();
    void VatBezOdliczenChanged();
    void KartotekiChanged();
    void NumeracjaAnalitykiChanged();
    void MaskaKartChanged();
    void OkresChanged(int index);
    void ModelChanged();
    // The exit check of an account field; false when it emptied the field.
    bool AccountExit(QLineEdit* edit);
    void ChooseAccount(QLineEdit* edit);
    void ChooseGrupa(QLineEdit* edit);
    void ChooseSymbol();
    // Edits the escape code of the current row of lvKody.
    void EditEscCode();

private:
    QWidget* buildFirmy();
    QWidget* buildFirmy2();
    QWidget* buildUzytkownika();
    QWidget* buildUzytkownika2();
    QLineEdit* chooserEdit(QWidget* parent, const char* name, QWidget*& row);
    void focusControl(QWidget* control); // on its page
    bool closeQuery();
    bool save();
    QMap<QString, QString> escCodes() const;

    bool firmPages_ = true;
    bool loaded_ = false;
    bool loading_ = false;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmParametry> frmParametry;

// Opens the parameters window modally and releases it afterwards.
void ShowParametry();
// The printout of the year parameters, printed at once with the user's setting
// DRUKBEZP, otherwise previewed. Whatever goes wrong while printing is let go.
void PrintParametry(db::Dataset& Params);
