// The new-year window ("Rok obrachunkowy"): the year's number and dates, and
// where its data come from — nothing but the base tables, a shipped chart of
// accounts, or chosen tables of another firm's or year's data. Confirming runs
// the entry checks and builds the year through BuildFiscalYear.
#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmEditRok : public widgets::Form
{
public:
    explicit TfrmEditRok(QWidget* parent = nullptr);

    QLineEdit* edtRok;
    QDateEdit* detPoczRoku;
    QDateEdit* detKoniecRoku;
    QRadioButton* rbNieImportuj;
    QRadioButton* rbWzorce;
    QRadioButton* rbInne;
    QRadioButton* rbWzor0;
    QRadioButton* rbWzor1;
    QPushButton* beFirma;
    QPushButton* beRok;
    QCheckBox* cbxKartoteki;
    QCheckBox* cbxSymbole;
    QCheckBox* cbxWzorce;
    QCheckBox* cbxRejestryVAT;
    QCheckBox* cbxOpisy;
    QCheckBox* cbxGrupyKont;
    QPushButton* btnZapisz;
    QPushButton* btnAnuluj;

    // The chosen source of "Z innej firmy i / lub roku." (0 / empty: none).
    int SourceFirm = 0;
    QString SourceRok;

    // Sets the source firm as the firm picker does (the year choice is cleared).
    void SetSourceFirm(int number, const QString& name);
    void ChooseSourceFirm();
    void ChooseSourceRok();

private:
    void rokExited();
    void importChanged();
    void save();

    QPointer<QWidget> leftControl_; // where a jump to a button came from
};

extern QPointer<TfrmEditRok> frmEditRok;
