// "Wydruk seryjny zapisów na kontach": a series of accounts (a number range, a
// group, or both; all, synthetic or leaf accounts) on the left and the entries of
// the current account from the start of the range on the right; the account
// statement of every account of the series (or of the marked ones) goes straight
// to the printer.
#pragma once

#include "ledger/ObrotyMies.h"
#include "ledger/ZapisyGrupy.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TBitSelect;
class TDBGridSel;
class TGridColumns;
class TGridSearch;
class TAutoPropertiesStore;

namespace widgets {
class DataSourceComponent;
}

class TfrmZapisySeria : public widgets::Form
{
public:
    explicit TfrmZapisySeria(QWidget* parent = nullptr);

    QDateEdit* detOd;
    QDateEdit* detDo;
    QLineEdit* edtKontoOd;
    QAction* edtKontoOdButton;
    QLineEdit* edtKontoDo;
    QAction* edtKontoDoButton;
    QComboBox* cbxRodzaj;
    QCheckBox* ckbZaks;
    QLineEdit* edtGrupa;
    QAction* edtGrupaButton;
    QLineEdit* edtGrupaId;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

    void Zatwierdz();
    TZapisySeriaArgs Args() const;

private:
    ledgerkit::TUstawieniaDialogu ustawienia_;
    QPointer<QWidget> leftControl_;
};

class TfrmBrowseZapisySeria : public listkit::TListWindowBase
{
public:
    explicit TfrmBrowseZapisySeria(QWidget* parent = nullptr);
    ~TfrmBrowseZapisySeria() override;

    // False when no account matches.
    bool Open(const TZapisySeriaArgs& Args, const QString& GrupaNazwa);
    // The opening balance, sums and month tables of the current account.
    void ComputeKonto();

    QLabel* lblKonta;
    QLabel* lblDaty;
    QSplitter* splitter;
    TDBGridSel* dbgKonta;
    TDBGridSel* dbgZapisy;
    QPushButton *btnEdytuj, *btnObroty, *btnSumuj, *btnZamknij;
    QMenu* pmnSeria;
    QAction *miEdytuj, *miObroty, *miSumuj, *miZamknij, *miSzukaj, *miPomoc, *miKolumny, *miEksport, *miDruk;
    widgets::DataSourceComponent* dsKonta;
    widgets::DataSourceComponent* dsZapisy;
    TBitSelect* bstKonta;
    TBitSelect* bstZapisy;
    TAutoPropertiesStore* apsKolumny;
    db::Query qryKonta;
    db::Query qryZapisy;
    db::MemTable mtbMiesiace;
    db::MemTable mtbMiesiaceWal;

    TZapisySeriaArgs Zakres;
    QString GrupaNazwa;
    QString Konto; // the current account
    TBilansOtwarcia Bo;
    TObrotySumy Sumy;

    void Edytuj();
    void Obroty();
    void Sumuj();
    // Asks first: the statements go straight to the printer.
    void Drukuj();
    void Eksport();

private:
    void kontoChanged();
    void updateActions();
    bool filtrDat_ = true;
    bool sledzKonto_ = true;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmBrowseZapisySeria> frmBrowseZapisySeria;

void ShowZapisySeria();
