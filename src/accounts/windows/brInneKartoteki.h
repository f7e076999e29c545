// The user-defined dictionaries "Kartoteki - [ Inne Kartoteki ]": the
// dictionaries at the left, the items of the current one at the right
// ("POZYCJE KARTOTEKI"). Edit, New and Delete of the bottom panel act on
// dictionaries; Choose, Assign and Accounts on items, which carry analytic
// accounts as dictionary kind 7. As a chooser the window is locked to one
// dictionary and offers its items only.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseInneKartoteki : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseInneKartoteki(QWidget* parent = nullptr);

    // ---- the item panel ---------------------------------------------------------------
    QLabel* lblPozycje;
    QToolButton* sbnPozSelect;
    QToolButton* sbnPozSelectAll;
    QToolButton* sbnPozUnselectAll;
    QToolButton* sbnPozDruk; // stays disabled
    QToolButton* sbnPozPomoc;
    QToolButton* sbnPozEksport;
    TGridSearch* gsPozSzukaj;
    widgets::DataSourceComponent* dsePoz;
    TDBGridSel* dbgPoz;
    QToolButton* btnPozEdit;
    QToolButton* btnPozAdd;
    QToolButton* btnPozDelete;
    QAction* acnPozEdycja;
    QAction* acnPozNowy;
    QAction* acnPozUsun;
    QMenu* pumFunkcjePoz;

    // The item table and marks of the mode (called by the openers with Bind).
    void BindPoz(db::Table& table, TBitSelect& marks);
    db::Table* TablePoz() const { return poz_; }
    int CurrentPozId() const;
    // A chooser for one dictionary: no switching, adding or deleting dictionaries.
    void Lock() { locked_ = true; }
    bool Locked() const { return locked_; }

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;
    int InnaKartId() const override { return CurrentId(); }

    // The item actions (public for tests).
    int EdytujPoz(int mode);
    void UsunPoz();
    void WybierzPoz();
    void PrzypiszPoz();
    void KontaPoz();

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void kartotekaZmieniona();
    db::Table* poz_ = nullptr;
    TBitSelect* pozMarks_ = nullptr;
    bool locked_ = false;
};

extern QPointer<TfrmBrowseInneKartoteki> frmBrowseInneKartoteki;    // the list window
extern QPointer<TfrmBrowseInneKartoteki> frmBrowseInneKartotekiDLG; // the item chooser

void ShowInneKartoteki();
// The item chooser locked to dictionary kartotekaId; mrOk when an item was
// chosen: the current row of the data module's tblFirmRokDLGInneKartPoz.
ModalResult ChooseInnaKartotekaPoz(int kartotekaId);
