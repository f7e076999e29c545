// The fixed assets "Kartoteki - [ Środki Trwałe ]": the register of the firm's
// fixed assets of the year, as a list window and as the chooser of an asset.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseSrodkiTrwale : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseSrodkiTrwale(QWidget* parent = nullptr);

    void SetupColumns() override;
    int EditEntry(int mode) override;
    QList<QPair<QString, QString>> DetailFields() const override;
};

extern QPointer<TfrmBrowseSrodkiTrwale> frmBrowseSrodkiTrwale;    // the list window
extern QPointer<TfrmBrowseSrodkiTrwale> frmBrowseSrodkiTrwaleDLG; // the chooser

void ShowSrodkiTrwale();
// 1 when an asset was chosen: the current row of the chooser table.
ModalResult ChooseSrodekTrwaly();
