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
#include "ledger/windows/brZapisyBase.h"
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

class TfrmBrowseZapisyKonta : public TBrowseZapisyBase
{
public:
    explicit TfrmBrowseZapisyKonta(QWidget* parent = nullptr);

    // Takes the request (empty dates: the fiscal year's bounds), opens the postings
    // and the sums. False when the account cannot be read.
    void Open(const TZapisyKontaRequest& Request);
    // The opening balance, sums and month tables of the postings up to DataDo.
    void RecomputeZapisyKonta();

    // The shared parts under this window's names.
    QLabel* lblKonto;
    db::Query& qryZapisyKonta;
    widgets::DataSourceComponent* dsZapisyKonta;
    TBitSelect* bstZapisyKonta;

    // ---- state
    QString Konto, NazwaKonta, WalutaKonta;
    QDate DataOd, DataDo;
    bool TylkoZaks = false;
    TFiltrZapisow FiltrUzytkownika;

    void FiltrClick() override;
    void Drukuj() override;

protected:
    void recompute() override { RecomputeZapisyKonta(); }
    void describe(TObrotyMiesArgs& args) const override;
    QString waluta() const override { return WalutaKonta; }
    void currencyColumn(widgets::GridColumn& column, bool wal) const override;
    void markedAmounts(double& wn, double& ma, double& walWn, double& walMa) override;

private:
    bool passes(const db::Dataset& ds) const;

    QString dzienOd_, dzienDo_;
};

extern QPointer<TfrmBrowseZapisyKonta> frmBrowseZapisyKonta;

// The main menu's entry: asks for the account, then opens the browser.
void ShowZapisyKonta();
// Opens the browser for the request; an open browser only comes to the front.
void OpenZapisyKonta(const TZapisyKontaRequest& Request);
