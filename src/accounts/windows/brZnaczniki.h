// "Grupy znaczników / Znaczniki": the marker groups at the left, the markers of
// the current group at the right. A group assigned to a contractor, or one whose
// markers postings carry, stays; so does a marker a posting carries. Opened
// from the main window only in marker mode.
#pragma once

#include "accounts/windows/brKartoteka.h"

class TfrmBrowseZnaczniki : public TfrmBrowseKartoteka
{
public:
    explicit TfrmBrowseZnaczniki(QWidget* parent = nullptr);

    // ---- the markers pane ----------------------------------------------------------
    widgets::DataSourceComponent* dsePoz;
    TDBGridSel* dbgPoz;
    QToolButton* sbnSelectPoz;
    QToolButton* sbnSelectAllPoz;
    QToolButton* sbnUnselectAllPoz;
    QToolButton* sbnDrukPoz; // stays disabled
    QToolButton* sbnPomocPoz;
    TGridSearch* gsSzukajPoz;
    QToolButton* sbnEksportPoz;
    QPushButton* btnEditPoz;
    QPushButton* btnAddPoz;
    QPushButton* btnDeletePoz;
    QAction* acnWyborPoz; // stays disabled
    QAction* acnEdycjaPoz;
    QAction* acnNowyPoz;
    QAction* acnUsunPoz;
    QMenu* pumFunkcjePoz;

    // The markers' table and marks; bound with the groups' (Bind).
    void BindPoz(db::Table& markers, TBitSelect& marks);
    db::Table* Poz() const { return poz_; }

    void SetupColumns() override;
    void StartSteps() override;
    void EnableActions() override;
    int EditEntry(int mode) override;
    void DeleteEntry() override;

    void EdytujZnacznik();
    void NowyZnacznik();
    void UsunZnacznik();
    // Filters the markers to the current group.
    void FiltrujZnaczniki();

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    int editZnacznik(int mode);
    db::Table* poz_ = nullptr;
    int filteredGroup_ = -2;
};

extern QPointer<TfrmBrowseZnaczniki> frmBrowseZnaczniki;

void ShowZnaczniki();
