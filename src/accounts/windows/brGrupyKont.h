// The account groups "Dokumenty - [ Grupy kont ]": the groups at the left, the
// account numbers of the current group ("KONTA  GRUPY") at the right, as a list
// window or as the chooser of a group. Members come from the chart's chooser and
// are written at once.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseGrupyKont : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseGrupyKont(QWidget* parent = nullptr);

    // ---- the members pane ----------------------------------------------------------
    widgets::DataSourceComponent* dsePoz;
    TDBGridSel* dbgPoz;
    QToolButton* sbnEksportPoz;
    TGridSearch* gsSzukajPoz;
    QPushButton* btnNowyPoz;
    QPushButton* btnUsunPoz;
    QAction* acnNowyPoz;
    QAction* acnUsunPoz;
    QMenu* pumPoz;

    // The members' table and marks; bound with the groups' (Bind).
    void BindPoz(db::Table& members, TBitSelect& marks);

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    void DodajKonta();
    void UsunKonta();
    // Filters the members to the current group.
    void FiltrujPozycje();

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    db::Table* poz_ = nullptr;
    int filteredGroup_ = -2;
};

extern QPointer<TfrmBrowseGrupyKont> frmBrowseGrupyKont;    // the list window
extern QPointer<TfrmBrowseGrupyKont> frmBrowseGrupyKontDLG; // the chooser

void ShowGrupyKont();
// 1 when a group was chosen: the current row of the chooser's groups table.
ModalResult ChooseGrupaKont();
// The marks of the groups and members, kept for the program's life so that
// they outlive the window (list and chooser apart).
TBitSelect& GrupyKontMarks(bool chooser);
TBitSelect& GrupyKontPozMarks(bool chooser);
