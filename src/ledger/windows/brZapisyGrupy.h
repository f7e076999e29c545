// "Zapisy grupy kont": the postings of the year that touch an account mask and/or
// an account group, for a range, in PLN or a currency, with the set's opening
// balance and its turnovers before, within and up to the end of the range; the
// monthly summary, the sum of marked postings, a document's editor and the
// printout with its summary.
#pragma once

#include "ledger/ObrotyMies.h"
#include "ledger/ZapisyGrupy.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "ledger/windows/brZapisyBase.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/Form.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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

class TfrmZapisyGrupy : public widgets::Form
{
public:
    explicit TfrmZapisyGrupy(QWidget* parent = nullptr);

    QLineEdit* edtMaska;
    QDateEdit* detOd;
    QDateEdit* detDo;
    QLineEdit* edtWaluta;
    QAction* edtWalutaButton;
    QCheckBox* ckbZaks;
    QLineEdit* edtGrupa;
    QAction* edtGrupaButton;
    QLineEdit* edtGrupaId; // hidden: the chosen group's id
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    // Refuses without a mask and a group; extends a mask of an account with
    // sub-accounts to its family; stores the choices and confirms.
    void Zatwierdz();
    TZapisyGrupyArgs Args() const;

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

class TfrmBrowseZapisyGrupy : public TBrowseZapisyBase
{
public:
    explicit TfrmBrowseZapisyGrupy(QWidget* parent = nullptr);

    void Open(const TZapisyGrupyArgs& Args, const QString& GrupaNazwa);
    void RecomputeZapisyGrupy();

    QLabel* lblKonta;

    TZapisyGrupyArgs Zakres;
    QString GrupaNazwa;
    QStringList KontaGrupyList;
    TFiltrZapisow Filtr; // symbol and side

    void FiltrClick() override;
    void Drukuj() override;

protected:
    void recompute() override { RecomputeZapisyGrupy(); }
    void describe(TObrotyMiesArgs& args) const override;
    QString waluta() const override { return Zakres.Waluta; }
    void currencyColumn(widgets::GridColumn& column, bool wal) const override;
    void markedAmounts(double& wn, double& ma, double& walWn, double& walMa) override;

private:
    bool passes(const db::Dataset& ds) const;
    QString dzienOd_;
};

extern QPointer<TfrmBrowseZapisyGrupy> frmBrowseZapisyGrupy;

void ShowZapisyGrupy();

struct TZapisyGrupyPrint
{
    QString Maska;
    int GrupaId = 0;
    QStringList KontaGrupy;
    QString GrupaNazwa;
    QDate DataOd, DataDo;
    bool TylkoZaks = false;
    QString Waluta = QStringLiteral("PLN");
    double BoWn = 0, BoMa = 0, PrzedWn = 0, PrzedMa = 0;
};
std::unique_ptr<report::Report> CreateZapisyGrupyRep(const TZapisyGrupyPrint& Args, db::Dataset& Postings);
void PrintZapisyGrupy(const TZapisyGrupyPrint& Args, db::Dataset& Postings);
