// The income-tax scale "KARTOTEKI - [ STAWKI PODATKU DOCHODOWEGO OD OSÓB
// FIZYCZNCH ]": the brackets of one chosen year, a list window only (no
// chooser, no marks, no accounts), over the global data module's table.
#pragma once

#include "accounts/windows/brKartoteka.h"
#include "accounts/windows/edKartoteka.h"

class QComboBox;

class TfrmBrowseStawkiPod : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseStawkiPod(QWidget* parent = nullptr);

    QComboBox* cbxRok; // the years that have brackets

    int Rok() const; // the chosen year; 0 when none
    // Reads the years anew: the chosen one stays when still there, otherwise the highest.
    void OdswiezLata();
    void UstawRok(int rok);

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

// The bracket editor "Stawka podatkowa".
class TfrmEditStawkiPod : public TfrmEditKartoteka
{
public:
    explicit TfrmEditStawkiPod(QWidget* parent = nullptr);

    widgets::DBEdit* edtRok;
    widgets::DBEdit* edtDolnyProg;
    widgets::DBEdit* edtGornyProg;
    widgets::DBEdit* edtStawka;
    widgets::DBEdit* edtPlus;

    bool ValidateData() override;
    QString Recheck() override;
};

extern QPointer<TfrmBrowseStawkiPod> frmBrowseStawkiPod;

void ShowStawkiPod();
