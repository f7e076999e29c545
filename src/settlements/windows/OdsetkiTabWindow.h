// "Tabele odsetek": the firm's interest tables at the left and the rate changes
// of the current table ("POZYCJE TABELI ODSETEK") at the right, as an MDI list
// window or as the modal chooser of a table for the interest dialogs. Adding
// asks right 1, editing right 2, deleting right 3, for tables and rows alike. A
// table is deleted only once its rows are gone; a table's name and a row's day
// are unique, asked again inside the transaction that stores them.
#pragma once

#include "accounts/windows/brKartoteka.h"
#include "accounts/windows/edKartoteka.h"

namespace widgets {
class DBDateEdit;
}

class TfrmBrowseOdsetkiTab : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseOdsetkiTab(QWidget* parent = nullptr);

    // ---- the rows pane --------------------------------------------------------------
    widgets::DataSourceComponent* dsePoz;
    TDBGridSel* dbgPoz;
    QToolButton* sbnEksportPoz;
    TGridSearch* gsSzukajPoz;
    QPushButton* btnEdytujPoz;
    QPushButton* btnNowyPoz;
    QPushButton* btnUsunPoz;
    QAction* acnEdytujPoz;
    QAction* acnNowyPoz;
    QAction* acnUsunPoz;
    QMenu* pumPoz;

    void BindPoz(db::Table& rows, TBitSelect& marks);

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    void EdytujPoz();
    void NowyPoz();
    void UsunPoz();
    // Filters the rows to the current table.
    void FiltrujPozycje();

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    int editPoz(int mode);
    db::Table* poz_ = nullptr;
    int filteredTable_ = -2;
};

// "Tabela odsetek": the table's name.
class TfrmEditOdsetkiTab : public TfrmEditKartoteka
{
public:
    explicit TfrmEditOdsetkiTab(QWidget* parent = nullptr);
    widgets::DBEdit* edtNazwa;
    bool ValidateData() override;
    QString Recheck() override;
};

// "Pozycja tabeli odsetek": the first day and the rate.
class TfrmEditOdsetkiPoz : public TfrmEditKartoteka
{
public:
    explicit TfrmEditOdsetkiPoz(QWidget* parent = nullptr);
    widgets::DBDateEdit* dteDataOd;
    widgets::DBEdit* edtProcent;
    int IdTab = 0; // the table a new row goes to
    bool ValidateData() override;
    QString Recheck() override;
};

extern QPointer<TfrmBrowseOdsetkiTab> frmBrowseOdsetkiTab, frmBrowseOdsetkiTabDLG;

void ShowOdsetkiTab();
// The modal chooser: mrOk when a table was chosen, then the current row of
// DMF->tblOdsetkiTabDLG (ID, NAZWA).
ModalResult SelectOdsetkiTab();
