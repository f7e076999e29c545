// The profit and loss statement window ("Rachunek Zysków i Strat"): the positions
// of the variant in use with their previous and their period (or cumulative)
// amounts, costs and incomes as two lists in the variants that keep them apart.
// From here the statement is recomputed for another period, stored in the
// definition rows (and then shown as stored until zeroed), its accounts shown,
// exported and printed. The window owns its computation.
#pragma once

#include "ledger/RachunekWyn.h"
#include "platform/db/MemTable.h"
#include "ui/ListWindowBase.h"

#include <QPointer>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TDBGridSel;

namespace widgets {
class DataSourceComponent;
}

class TfrmZestRachWyn : public listkit::TListWindowBase
{
public:
    explicit TfrmZestRachWyn(QWidget* parent = nullptr);
    ~TfrmZestRachWyn() override;

    void SetRachunek(std::unique_ptr<TRachunekWyn> Rachunek);
    TRachunekWyn* Rachunek() const { return rachunek_.get(); }

    void RefreshView();
    void UpdateLabels();
    void UpdateButtons();
    void Przelicz();
    void Zapisz();
    void Usun();
    void PrzelaczListe();
    void Opcje();
    void Skladowe();
    void Eksport();
    void Drukuj();
    QString TytulPop() const;
    QString TytulKwota() const;

    QChar Lista = QLatin1Char('K'); // costs or incomes (variants 1 and 3)
    QChar Sumowanie = QLatin1Char('O');

    // ---- components
    QLabel *lblDaty, *lblDokumenty, *lblSum, *lblRodzaj;
    QToolButton* sbnOpcje;
    QToolButton* sbnEksport;
    QToolButton* sbnDruk;
    QPushButton *btnPrzelicz, *btnSave, *btnDelete, *btnPrzyKosz, *btnSkladowe, *btnZamknij;
    TDBGridSel* dbgRachunekWyn;
    widgets::DataSourceComponent* dseRachunekWyn;
    db::MemTable mtbRachunekWyn;
    QMenu* pmnRachunekWyn;

    // The rows of the variant (ZnakWn 1 or -1 alone for a list of two) with their amounts, in id order.
    void FillRows(db::MemTable& Rows, int ZnakWn) const;

private:
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<TRachunekWyn> rachunek_;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmZestRachWyn> frmZestRachWyn;

// The main menu's "Rachunek Zysków i Strat": asks the period (unless a statement
// is stored), computes and shows it.
void ShowRachunekWyn();
