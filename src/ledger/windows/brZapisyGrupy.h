// "Zapisy grupy kont": the postings of the year that touch an account mask and/or
// an account group, for a range, in PLN or a currency, with the set's opening
// balance and its turnovers before, within and up to the end of the range; the
// monthly summary, the sum of marked postings, a document's editor and the
// printout with its summary.
#pragma once

#include "ledger/ObrotyMies.h"
#include "ledger/ZapisyGrupy.h"
#include "ledger/windows/LedgerWindowKit.h"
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

class TfrmBrowseZapisyGrupy : public widgets::Form
{
public:
    explicit TfrmBrowseZapisyGrupy(QWidget* parent = nullptr);
    ~TfrmBrowseZapisyGrupy() override;

    void Open(const TZapisyGrupyArgs& Args, const QString& GrupaNazwa);
    void RecomputeZapisyGrupy();

    QLabel* lblKonta;
    QLabel* lblDaty;
    QCheckBox* ckbWaluta;
    QToolButton *sbnZaznacz, *sbnZaznaczWszystko, *sbnOdznaczWszystko;
    TGridColumns* sbnKolumny;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    TZoFilterButton* sbnFiltr;
    QToolButton* sbnDrukuj;
    QToolButton* sbnPomoc;
    TDBGridSel* dbgZapisy;
    ledgerkit::TPanelObrotow* pnlStopka;
    QPushButton *btnEdytuj, *btnObroty, *btnSumuj, *btnZamknij;
    QMenu* pmnZapisy;
    QAction *miEdytuj, *miObroty, *miSumuj, *miZamknij, *miSzukaj, *miPomoc, *miKolumny, *miEksport, *miFiltr,
        *miDruk;
    widgets::DataSourceComponent* dsZapisy;
    TBitSelect* bstZapisy;
    TAutoPropertiesStore* apsKolumny;
    db::Query qryZapisy;
    db::MemTable mtbMiesiace;
    db::MemTable mtbMiesiaceWal;

    TZapisyGrupyArgs Zakres;
    QString GrupaNazwa;
    QStringList KontaGrupyList;
    TFiltrZapisow Filtr; // symbol and side
    TBilansOtwarcia Bo;
    TObrotySumy Sumy;

    void WalutaClick();
    void FiltrClick();
    void Edytuj();
    void Obroty();
    void Sumuj();
    void Drukuj();
    void Eksport();

private:
    bool passes(const db::Dataset& ds) const;
    void showFooter();
    void updateActions();
    bool filtrDat_ = true;
    QString dzienOd_;
    QPointer<QWidget> leftControl_;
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
