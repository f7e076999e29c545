// The chart of accounts browser "Dokumenty - [ Przegląd i edycja planu kont ]":
// the accounts of the fiscal year as a list and as a tree, with the current
// account's data beside them. As an MDI child it maintains the chart (editor,
// delete, filter, printout, exports, analytic accounts from dictionaries, the
// move of booked data to a new analytic account, hidden repairs); as a modal
// chooser it is positioned on a start number and leaves the chosen account as
// the current row of the chooser's table.
#pragma once

#include "accounts/PlanKontTree.h"
#include "app/DMServer.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>
#include <memory>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeView;
class TAutoPropertiesStore;
class TBitSelect;
class TDBGridSel;
class TGridColumns;
class TGridSearch;
class TZoFilterButton;

namespace db {
class Table;
}
namespace widgets {
class DataSourceComponent;
}

class TfrmBrowsePlanKont : public listkit::TListWindowBase
{
public:
    explicit TfrmBrowsePlanKont(QWidget* parent = nullptr);
    ~TfrmBrowsePlanKont() override;

    static constexpr int HelpContext = 1200;

    // ---- components ----------------------------------------------------------------------
    widgets::DataSourceComponent* dseMain;
    QTabWidget* pcMain;
    QWidget* tsLista;
    QWidget* tsDrzewo;
    TDBGridSel* dbgPlanKont;
    QTreeView* tvPlanKont;
    QLabel* lblDaneKonta; // the heading; a double click opens the repair menu
    QLabel* lblNumer;
    QLabel* lblNazwa;
    QLabel* lblRodzaj;
    QLabel* lblTyp;
    QLabel* lblWaluta;
    QLabel* lblKartoteka;
    QCheckBox* cbxZablokowane;
    QCheckBox* cbxVat;
    QToolButton* sbnZaznacz;
    QToolButton* sbnOdznaczAll;
    QToolButton* sbnZaznaczAll;
    QToolButton* sbnEksport;
    QToolButton* sbnDruk;
    TZoFilterButton* sbnFiltr;
    TGridSearch* gsSzukaj;
    TGridColumns* gcKolumny;
    QToolButton* sbnPomoc;
    QToolButton* sbnEksportXml;
    QPushButton* btnWybierz;
    QPushButton* btnEdytuj;
    QPushButton* btnNowy;
    QPushButton* btnUsun;
    QPushButton* btnZamknij;
    QPushButton* btnZKartoteki;
    QPushButton* btnPrzenies;
    QPushButton* btnDoKart;
    QAction* acnWybierz;
    QAction* acnEdytuj;
    QAction* acnNowy;
    QAction* acnUsun;
    QAction* acnZamknij;
    QAction* acnZKartoteki;
    QAction* acnPrzenies;
    QAction* acnDoKart;
    QAction* acnEksportXml;
    QAction* miOdlacz;    // Ctrl+O, never shown
    QAction* miWylaczVat; // Ctrl+V, never shown
    QMenu* pumFunkcje;
    QMenu* pumNaprawa;
    TAutoPropertiesStore* apsPlanKont;

    // ---- state ------------------------------------------------------------------------------
    bool Wybor = false;    // the modal chooser
    QString StartNumer;    // from the chooser's caller, forgotten once shown
    bool ZDekretu = false; // the chooser was called from the posting editor
    TFltPlanKont Filtr;    // this window's filter
    TFltPlanKont FiltrKopia;
    bool FiltrStartowy = false; // the start number replaced the filter
    bool Kolory = false;        // "KOLORYKONT" "T"
    QString KeyBuffer;          // typed in this window (the main window keeps its own)
    TPlanKontTree Drzewo;
    bool Busy = false;

    // ---- operations -------------------------------------------------------------------------
    db::Table* table() const;
    TBitSelect* Marks() const;
    // Puts the window's filter on its table, keeping the current account.
    void ApplyFilter();
    void EnableActions();
    // The table and the tree read again, the current row kept.
    void RefreshView();
    // The current account's data on the right.
    void ShowDaneKonta();
    // The tree read again from the table when the tree page has been shown.
    void BuildDrzewo();
    // The tree's current node follows the table, and the table the tree.
    void SyncDrzewo();
    bool PositionOnPrefix(const QString& Start);

    void Wybierz();
    void Edytuj(bool New);
    void Usun();
    void ZKartoteki();
    void Przenies();
    void DoKartoteki();
    void Filtruj();
    void Drukuj();
    void EksportXml();
    void Odlacz();
    void WylaczVat();
    void Naprawa(int Item);
    // The repair menu at (100, 100) when the code was typed on the main window (or here).
    void DaneKontaDoubleClick();

private:
    void FormShow();
    void FormHide();
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    int CurrentId() const;
    QString CurrentNumer() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<QAbstractItemModel> treeModel_;
    bool treeBound_ = false;
    bool firstShow_ = true;
    bool syncing_ = false;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmBrowsePlanKont> frmBrowsePlanKont; // the MDI window
extern QPointer<TfrmBrowsePlanKont> frmDLGPlanKont;    // the chooser

// The main window's chart action: opens the MDI browser or brings it forward.
void ShowPlanKont();
// The chooser positioned on Start; Mode not 0: called from the posting editor.
// mrOk with the chosen account as the current row of tblFirmRokDLGPlanKont.
ModalResult ChooseKonto(const QString& Start, int Mode);
// The chart printout of the rows Accounts shows (Filtered: "Lista wybranych kont").
void PrintPlanKont(bool Filtered, db::Dataset& Accounts);
