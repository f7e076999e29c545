// The offices "Kartoteki - [ Urzędy ]": the dictionary window whose chooser the
// declarations, tax transfers and owners read an office from (name, address,
// accounts and the office code of the chooser table's current row).
#pragma once

#include "accounts/windows/brKartoteka.h"

class QTabWidget;

class TfrmBrowseUrzad : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseUrzad(QWidget* parent = nullptr);

    QTabWidget* pgcDane = nullptr; // "Dane ogólne", "Konta bankowe"

    void SetupColumns() override;
    void StartSteps() override;
    int EditEntry(int mode) override;
    QString KontaOpis() const override;
};

extern QPointer<TfrmBrowseUrzad> frmBrowseUrzad;    // the list window
extern QPointer<TfrmBrowseUrzad> frmBrowseUrzadDLG; // the chooser

void ShowUrzedy();
// 1 when an office was chosen: the current row of the chooser table.
ModalResult ChooseUrzad();
