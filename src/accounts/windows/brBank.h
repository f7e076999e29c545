// The bank accounts "Kartoteki - [ Bank ]": the firm's own bank accounts of the
// year, as a list window and as the chooser of a bank account.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseBank : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseBank(QWidget* parent = nullptr);

    void SetupColumns() override;
    int EditEntry(int mode) override;
    QList<QPair<QString, QString>> DetailFields() const override;
    QString KontaOpis() const override;
};

extern QPointer<TfrmBrowseBank> frmBrowseBank;    // the list window
extern QPointer<TfrmBrowseBank> frmBrowseBankDLG; // the chooser

void ShowBanki();
// 1 when a bank account was chosen: the current row of the chooser table.
ModalResult ChooseBank();
