// What the entries browsers of an account and of a group of accounts share: the
// head with the period and the currency switch, the grid of postings with its
// marks and tool bar, the footer of turnovers and balances, the buttons and the
// pop-up menu (one action table), the column store, the document's editor, the
// monthly turnovers, the sum of marked postings and the export.
#pragma once

#include "ledger/ObrotyMies.h"
#include "ledger/ZapisyKonta.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/widgets/DatasetModel.h"
#include "ui/ListWindowBase.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class TBitSelect;
class TGridColumns;
class TZoFilterButton;
class TAutoPropertiesStore;

namespace widgets {
class DataSourceComponent;
}

class TBrowseZapisyBase : public listkit::TListWindowBase
{
public:
    // The names and texts that tell the windows apart.
    struct Setup
    {
        QString objectName, title;
        QString queryName, bitSelectName, dataSourceName;
        QString headCaption, headLabelName; // "Zapisy na koncie:" and its label
        QList<widgets::GridColumn> columns;
        QStringList amountFields; // red when negative
        QString iniSection;       // of the stored columns
        QString exportFile;
        std::function<void(widgets::CloseAction&)> closed; // forgets the window
    };
    TBrowseZapisyBase(const Setup& setup, QWidget* parent);
    ~TBrowseZapisyBase() override;

    QLabel* lblNaglowek;
    QLabel* lblDaty;
    QCheckBox* ckbWaluta;
    TDBGridSel* dbgZapisy;
    TGridColumns* sbnKolumny;
    TZoFilterButton* sbnFiltr;
    ledgerkit::TPanelObrotow* pnlStopka;
    QPushButton *btnEdytuj, *btnObroty, *btnSumuj, *btnZamknij;
    QMenu* pmnZapisy;
    QAction *miEdytuj, *miObroty, *miSumuj, *miZamknij, *miSzukaj, *miPomoc, *miKolumny, *miEksport, *miDruk,
        *miFiltr;
    widgets::DataSourceComponent* dsZapisy;
    TBitSelect* bstZapisy;
    TAutoPropertiesStore* apsKolumny;
    db::Query qryZapisy;
    db::MemTable mtbMiesiace;
    db::MemTable mtbMiesiaceWal;
    TBilansOtwarcia Bo;
    TObrotySumy Sumy;

    void WalutaClick();
    virtual void FiltrClick() = 0;
    void Edytuj();
    void Obroty();
    void Sumuj();
    virtual void Drukuj() = 0;
    void Eksport();

protected:
    // The sums and month tables again: compute runs with the date filter off.
    void recomputeWith(const std::function<void()>& compute);
    virtual void recompute() = 0;
    // The footer's captions for the period and the user's column store.
    void openPeriod(const QDate& from, const QDate& to);
    // The period and the account part of the monthly turnovers.
    virtual void describe(TObrotyMiesArgs& args) const = 0;
    // The currency shown with the currency switch on.
    virtual QString waluta() const = 0;
    // The amount column's field and title for the currency switch.
    virtual void currencyColumn(widgets::GridColumn& column, bool wal) const = 0;
    // The current posting's Wn and Ma amounts in PLN and in the currency, as the sum of marked ones counts
    // them.
    virtual void markedAmounts(double& wn, double& ma, double& walWn, double& walMa) = 0;
    void showFooter();
    void updateActions();

    bool filtrDat_ = true;

private:
    QString exportFile_;
    QPointer<QWidget> leftControl_;
};
