// The editors of the income sources window and the shares window: a source
// "Żródło przychodów", its revenues and costs of a year "Zysk / strata ze
// źródła przychodów", and an owner's share "Udziały".
#pragma once

#include "accounts/windows/edKartoteka.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TZoFirm;

class TfrmEditZrodlaPrzych : public TfrmEditKartoteka
{
public:
    explicit TfrmEditZrodlaPrzych(QWidget* parent = nullptr);

    widgets::DBEdit* edtRodzaj;
    widgets::DBEdit* edtNazwa;
    widgets::DBEdit* edtMiejsce;
    widgets::DBEdit* edtNip;
    widgets::DBEdit* edtRegon;
    QRadioButton* rbKsiega; // TYPZRODLA 0
    QRadioButton* rbNajem;  // TYPZRODLA 2
    QToolButton* btnFirma;  // a registered firm as the source (also Alt+Down in the name)

    // Opens the firm chooser of the administration database and takes the chosen firm.
    void WybierzFirme();
    // Takes the firm as the source, unless a source already stands for it.
    void PrzyjmijFirme(const TZoFirm& firm);
    bool ValidateData() override;

private:
    void pokazTyp();
};

class TfrmEditZyskZrodla : public TfrmEditKartoteka
{
public:
    explicit TfrmEditZyskZrodla(QWidget* parent = nullptr);

    int IdZrodla = 0; // the source a new row belongs to
    QString NazwaZrodla;
    QLabel* lblZrodlo;
    widgets::DBEdit* edtRok;
    QList<widgets::DBEdit*> edtPrzychody; // January .. December
    QList<widgets::DBEdit*> edtKoszty;
    QLabel* lblRazemPrzychody;
    QLabel* lblRazemKoszty;
    QLabel* lblDochod;

    void PokazSumy();
    bool ValidateData() override;
};

class TfrmEditUdzial : public TfrmEditKartoteka
{
public:
    explicit TfrmEditUdzial(QWidget* parent = nullptr);

    int IdZrodla = 0; // the source of the shares window
    QLineEdit* edtUdzialowiec;
    QToolButton* btnUdzialowiec;
    widgets::DBEdit* edtUdzial;
    widgets::DBEdit* edtRok;
    QComboBox* cbxPoczatek;
    QComboBox* cbxKoniec;

    // Opens the owner chooser and takes the chosen owner.
    void WybierzUdzialowca();
    bool ValidateData() override;
    // The shares of the source and year asked again inside the write transaction.
    QString Recheck() override;

private:
    QString check(QWidget** control);
};
