// "Kartoteki - [ Wzorce księgowań ]": the posting templates at the left and the
// lines of the current template at the right, each pane with its own marks,
// search, export and actions. As a chooser, "Wy&bierz" returns with the chosen
// template current and its lines dataset filtered to it.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseWzorceKS : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseWzorceKS(QWidget* parent = nullptr);
    ~TfrmBrowseWzorceKS() override;

    static TKartotekaDef Definition();

    // ---- the lines pane ----------------------------------------------------------------
    QWidget* pnlPozycje;
    widgets::DataSourceComponent* dsePozycje;
    TDBGridSel* dbgPozycje;
    QToolButton* sbnPozSelect;
    QToolButton* sbnPozSelectAll;
    QToolButton* sbnPozUnselectAll;
    QToolButton* sbnPozEksport;
    TGridSearch* gsPozSzukaj;
    QPushButton* btnPozEdit;
    QPushButton* btnPozAdd;
    QPushButton* btnPozDelete;
    QAction* acnPozEdycja;
    QAction* acnPozNowy;
    QAction* acnPozUsun;
    QMenu* pumPozycje;

    // The lines dataset and its marks (the pair of the window's mode).
    void BindPozycje(db::Table& table, TBitSelect& marks);
    db::Table* Pozycje() const { return pozycje_; }
    // Filters the lines to the current template and refreshes them.
    void RefiltrujPozycje();

    void EnableActions() override;
    void SetupColumns() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    // The line actions.
    void EdytujPoz();
    void NowaPoz();
    void UsunPoz();

protected:
    // Enter in the lines grid of a list window opens the lines' menu.
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    db::Table* pozycje_ = nullptr;
};

extern QPointer<TfrmBrowseWzorceKS> frmBrowseWzorceKS;    // the list window
extern QPointer<TfrmBrowseWzorceKS> frmBrowseDLGWzorceKS; // the chooser

void ShowWzorceKS();
// 1 (mrOk) when a template was chosen: the current row of DMKonta->tblDLGWzorceKS,
// its lines in DMKonta->tblDLGWzorceKSPoz.
ModalResult ChooseWzorzecKS();
