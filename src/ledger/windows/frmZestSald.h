// The turnover and balance list window: the work table of a computed list
// (ledger/ZestSald.h) in a grid in account-number order, synthetic accounts in
// bold, the account of the current row under the grid and the totals of the
// top-most rows below it. From here the list is searched, exported to a text
// file, printed in the layout of its kind (the grid's marked rows alone when
// some are marked) and the entries of the current account are opened. The
// window owns the computation: while it is open no other list is computed.
#pragma once

#include "ledger/ZestSald.h"
#include "platform/db/Table.h"
#include "platform/widgets/Form.h"
#include "ui/ListWindowBase.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TBitSelect;
class TDBGridSel;
class TGridSearch;

namespace widgets {
class DataSourceComponent;
}

class TfrmZestSald : public listkit::TListWindowBase
{
public:
    explicit TfrmZestSald(QWidget* parent = nullptr);
    ~TfrmZestSald() override;

    // Takes the computed list: opens its table, shows the marker caption, every
    // column unless the list keeps balances only, and the footer totals.
    void SetZestSald(std::unique_ptr<TZestSald> Zest);
    TZestSald* Zest() const { return zest_.get(); }

    // ---- components ----------------------------------------------------------------
    QLabel* lblZnaczniki;
    QToolButton* sbnZaznacz;
    QToolButton* sbnOdznacz;
    QToolButton* sbnEksport;
    TGridSearch* sbnSzukaj;
    QToolButton* sbnDrukuj;
    QToolButton* sbnDrukTekst;
    TDBGridSel* dbgZestSald;
    QLabel* lblKonto;
    // Footer: captions of the three rows and the ten totals.
    QLabel* lblOkresBO;
    QLabel* lblOkres;
    QLabel* lblOkresNarast;
    QLabel *lblBOSaldoWn, *lblBOSaldoMa;
    QLabel *lblObrotyWn, *lblObrotyMa, *lblSaldoWn, *lblSaldoMa;
    QLabel *lblObrotyNarWn, *lblObrotyNarMa, *lblSaldoNarWn, *lblSaldoNarMa;
    QPushButton* btnZamknij;
    QMenu* pmnZestSald;
    QAction *miZamknij, *miSzukaj, *miPomoc, *miZapisy, *miZapisyZaks, *miEksport, *miDruk, *miDrukTekst;
    widgets::DataSourceComponent* dseZestSald;
    db::Table tblZestSald;
    TBitSelect* bstPrintSelect;

    // ---- commands ---------------------------------------------------------------------
    // The printout of the list's kind; the marked rows alone when some are marked.
    void Drukuj();
    // The character-printer layout of the list's kind (every shown row).
    void DrukTekstowy();
    void Eksport();
    // The entries of the current row's account over the list's period.
    void ShowZapisyKontaBiezacego(bool PostedOnly);
    // The footer from the table as it is filtered now.
    void ShowFooterTotals(const TZestSaldTotals& Totals);

private:
    void updateKonto();
    void updateActions();
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<TZestSald> zest_;
    QPointer<QWidget> leftControl_;
};

extern QPointer<TfrmZestSald> frmZestSald;

// Shows a computed list in the window (the engine's ZestSaldWindow); false when
// the window cannot be made.
bool ShowZestSald(std::unique_ptr<TZestSald> Zest);

// The three entries of the main window's ledger menu: an open list comes to the
// front; otherwise the dialog asks for the parameters and the list is computed
// and shown.
void ShowObrotyWybranych();
void ShowObrotyMiesieczne();
void ShowObrotyAnalityczne();

// The entries browser of one account over a period, when the ledger windows have one.
std::function<void(const QString& Numer, const QDate& From, const QDate& To, bool PostedOnly)>&
ZapisyKontaBrowser();
