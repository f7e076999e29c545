// The account entries browser "Zapisy na pojedynczym koncie": every posting on an
// account and its analytic sub-accounts up to a day, the postings of the chosen
// period shown with the opening balance and the turnovers before and within the
// period; from it a document is opened, marked postings are summed, the monthly
// turnovers shown and the account statement printed. Also the account dialog
// that asks for the account, and the entries filter dialog (document symbol and
// side) that the group entries use as well.
#pragma once

#include "ledger/ObrotyMies.h"
#include "ledger/ZapisyKonta.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TBitSelect;
class TDBGridSel;
class TGridColumns;
class TGridSearch;
class TZoFilterButton;
class TAutoPropertiesStore;

namespace widgets {
class DataSourceComponent;
}

// ---- the account dialog

class TfrmZapisyKonta : public widgets::Form
{
public:
    explicit TfrmZapisyKonta(QWidget* parent = nullptr);

    QLineEdit* edtNumer;
    QAction* edtNumerButton;
    QDateEdit* detOd;
    QDateEdit* detDo;
    QCheckBox* ckbZaks;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // Checks the account and, when it is right, stores the choices and confirms.
    void Zatwierdz();
    TZapisyKontaRequest Request() const;

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

// ---- the entries filter dialog

class TfrmFiltrZapisy : public widgets::Form
{
public:
    explicit TfrmFiltrZapisy(const QString& Section, QWidget* parent = nullptr);

    QLineEdit* edtSymbol;
    QAction* edtSymbolButton;
    QRadioButton* rbNieFiltruj;
    QRadioButton* rbWn;
    QRadioButton* rbMa;
    QButtonGroup* grpStrona;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    TFiltrZapisow Filtr() const;
    void Zapisz();

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

// The filter of the stored choices ("FLTZAPISYKONTA"), after the dialog when Ask;
// false (Filtr untouched) when the dialog was not confirmed.
bool ExecuteFiltrZapisyKonta(TFiltrZapisow& Filtr, bool Ask);
// The same in section "FLTZAPISYGRUPY", for the entries of a group.
bool ExecuteFiltrZapisyGrupy(TFiltrZapisow& Filtr, bool Ask);

// ---- the browser

class TfrmBrowseZapisyKonta : public widgets::Form
{
public:
    explicit TfrmBrowseZapisyKonta(QWidget* parent = nullptr);
    ~TfrmBrowseZapisyKonta() override;

    // Takes the request (empty dates: the fiscal year's bounds), opens the postings
    // and the sums. False when the account cannot be read.
    void Open(const TZapisyKontaRequest& Request);
    // The opening balance, sums and month tables of the postings up to DataDo.
    void RecomputeZapisyKonta();

    // ---- components
    QLabel* lblKonto;
    QLabel* lblDaty;
    QCheckBox* ckbWaluta;
    QToolButton* sbnZaznacz;
    QToolButton* sbnZaznaczWszystko;
    QToolButton* sbnOdznaczWszystko;
    TGridColumns* sbnKolumny;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    TZoFilterButton* sbnFiltr;
    QToolButton* sbnDrukuj;
    QToolButton* sbnPomoc;
    TDBGridSel* dbgZapisy;
    ledgerkit::TPanelObrotow* pnlStopka;
    QPushButton* btnEdytuj;
    QPushButton* btnZamknij;
    QPushButton* btnObroty;
    QPushButton* btnSumuj;
    QMenu* pmnZapisy;
    QAction *miEdytuj, *miZamknij, *miObroty, *miSumuj, *miSzukaj, *miPomoc, *miKolumny, *miEksport, *miDruk,
        *miFiltr;
    widgets::DataSourceComponent* dsZapisyKonta;
    TBitSelect* bstZapisyKonta;
    TAutoPropertiesStore* apsKolumny;
    db::Query qryZapisyKonta;
    db::MemTable mtbMiesiace;
    db::MemTable mtbMiesiaceWal;

    // ---- state
    QString Konto, NazwaKonta, WalutaKonta;
    QDate DataOd, DataDo;
    bool TylkoZaks = false;
    TFiltrZapisow FiltrUzytkownika;
    TBilansOtwarcia Bo;
    TObrotySumy Sumy;

    // ---- commands
    void WalutaClick();
    void FiltrClick();
    void Edytuj();
    void Obroty();
    void Sumuj();
    void Drukuj();
    void Eksport();

private:
    void showFooter();
    void updateActions();
    bool passes(const db::Dataset& ds) const;

    bool filtrDat_ = true;
    QString dzienOd_, dzienDo_;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmBrowseZapisyKonta> frmBrowseZapisyKonta;

// The main menu's entry: asks for the account, then opens the browser.
void ShowZapisyKonta();
// Opens the browser for the request; an open browser only comes to the front.
void OpenZapisyKonta(const TZapisyKontaRequest& Request);
