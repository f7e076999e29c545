// The shared part of the entries browsers; see brZapisyBase.h.
#include "ledger/windows/brZapisyBase.h"

#include "app/SessionState.h"
#include "app/ZoFirm.h"
#include "app/ZoUser.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "documents/windows/dlgObroty.h"
#include "ledger/windows/frmObrotyKonta.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/widgets/DataSourceComponent.h"
#include "platform/widgets/FieldDataLink.h"
#include "platform/widgets/WaitCursor.h"
#include "services/Services.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/FilterButtonZo.h"
#include "ui/GridColumns.h"
#include "ui/WindowHelpers.h"
#include "ui/aprstore.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ledgerkit;
using Tool = listkit::TListWindowBase::Tool;

// Builds the common window around one query of postings: a grid with markable rows, a footer of
// balances and one action table behind the buttons and the menu. A derived window opens the query,
// sets Bo and calls openPeriod, then recomputeWith, which refills Sumy and the two month tables.
// From then on the currency switch only chooses between PLN and currency figures already computed;
// the footer and the monthly turnovers read the same Bo and Sumy. Derived classes supply the
// account rules through virtual methods such as markedAmounts and currencyColumn.
TBrowseZapisyBase::TBrowseZapisyBase(const Setup& setup, QWidget* parent)
    : listkit::TListWindowBase(parent), exportFile_(setup.exportFile)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);
    setKeyPreview(true);
    qryZapisy.setName(setup.queryName);
    DefineMiesiaceTable(mtbMiesiace);
    DefineMiesiaceTable(mtbMiesiaceWal);

    lblNaglowek = new QLabel(this);
    lblNaglowek->setObjectName(setup.headLabelName);
    lblDaty = new QLabel(this);
    lblDaty->setObjectName(QStringLiteral("lblDaty"));
    auto* grpWaluta = new QGroupBox(QStringLiteral("Zmiana waluty"), this);
    ckbWaluta = new QCheckBox(QStringLiteral("&Waluta"), grpWaluta);
    ckbWaluta->setObjectName(QStringLiteral("ckbWaluta"));
    (new QHBoxLayout(grpWaluta))->addWidget(ckbWaluta);
    buildGridTools({Tool::Marking,
                    {Tool::Columns, sbnKolumny},
                    Tool::Export,
                    Tool::Search,
                    {Tool::Filter, sbnFiltr},
                    Tool::Print,
                    Tool::Help},
                   {.exportFile = [this] { Eksport(); },
                    .filter = [this] { FiltrClick(); },
                    .print = [this] { Drukuj(); },
                    .help = [] { ShowProgramHelp(); }});

    bstZapisy = new TBitSelect(this);
    bstZapisy->setObjectName(setup.bitSelectName);
    dsZapisy = new widgets::DataSourceComponent(this, setup.dataSourceName);
    dbgZapisy = new TDBGridSel(this);
    dbgZapisy->setObjectName(QStringLiteral("dbgZapisy"));
    dbgZapisy->setDataSource(dsZapisy);
    dbgZapisy->Selecting().setBitSelect(bstZapisy);
    dbgZapisy->Selecting().setField(QStringLiteral("ID"));
    dbgZapisy->Selecting().setActive(true);
    dbgZapisy->setColumns(setup.columns);
    colourGrid(dbgZapisy, {}, setup.amountFields);
    setToolsGrid(dbgZapisy);

    pnlStopka = new TPanelObrotow(this);
    pnlStopka->setObjectName(QStringLiteral("pnlStopka"));

    btnEdytuj = addButton(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytuj"));
    btnEdytuj->setToolTip(QStringLiteral("Edycja wskazywanej pozycji"));
    btnObroty = addButton(QStringLiteral("&Obroty"), QStringLiteral("btnObroty"));
    btnSumuj = addButton(QStringLiteral("&Sumuj"), QStringLiteral("btnSumuj"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    btnZamknij->setToolTip(QStringLiteral("Zamknięcie okna"));

    pmnZapisy = new QMenu(this);
    pmnZapisy->setObjectName(QStringLiteral("pmnZapisy"));
    listkit::ActionTable& table = makeActions(pmnZapisy);
    // The isActive test comes first, so that isEmpty is asked only of an open query; the actions
    // are refreshed while the query may still be closed.
    const auto rows = [this] { return qryZapisy.isActive() && !qryZapisy.isEmpty(); };
    miEdytuj =
        table.add({.name = "miEdytuj",
                   .caption = QStringLiteral("&Edytuj"),
                   .shortcut = QKeySequence(Qt::Key_F2),
                   .run = [this] { Edytuj(); },
                   .enabledWhen = [rows] { return rows() && bool(services::documents().editDokument); },
                   .buttons = {btnEdytuj}});
    miObroty = table.add({.name = "miObroty",
                          .caption = QStringLiteral("&Obroty"),
                          .run = [this] { Obroty(); },
                          .buttons = {btnObroty}});
    miSumuj = table.add({.name = "miSumuj",
                         .caption = QStringLiteral("&Sumuj"),
                         .run = [this] { Sumuj(); },
                         .buttons = {btnSumuj}});
    miZamknij = table.add(closeRow(btnZamknij));
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    // The stored columns are the PLN ones: no changing them while the currency shows.
    miKolumny = table.add(toolRow(Tool::Columns, [this] { return !ckbWaluta->isChecked(); }));
    miEksport = table.add(toolRow(Tool::Export));
    miDruk = table.add(toolRow(Tool::Print, rows));
    miFiltr = table.add(toolRow(Tool::Filter));
    enterOpensMenu(dbgZapisy, pmnZapisy);

    connect(ckbWaluta, &QCheckBox::toggled, this, [this] { WalutaClick(); });
    // The enabledWhen conditions depend on the query having rows, so they are evaluated again as
    // the current row changes.
    dbgZapisy->datasetModel()->onCurrentRowChanged = [this](int) { updateActions(); };

    auto* top = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(setup.headCaption, this));
    head->addWidget(lblNaglowek, 1);
    labels->addLayout(head);
    labels->addWidget(lblDaty);
    top->addLayout(labels, 1);
    top->addWidget(grpWaluta);
    for (QWidget* w : gridTools())
        top->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgZapisy, 1);
    layout->addWidget(pnlStopka);
    layout->addLayout(buttonRow({btnEdytuj, btnObroty, btnSumuj, btnZamknij}));

    apsKolumny = new TAutoPropertiesStore(this);
    apsKolumny->setObjectName(QStringLiteral("apsKolumny"));
    apsKolumny->setIniSection(setup.iniSection);
    apsKolumny->items().Add(dbgZapisy, {QStringLiteral("Columns")});

    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { HandleDialogKeys(this, key, m, leftControl_); };
    // The order matters: unticking the switch fires WalutaClick, which puts the PLN columns back
    // before they are saved, and closed comes last because it forgets the window. The callback is
    // copied into the lambda, since setup is only a reference that may be gone once the
    // constructor returns.
    onClose = [this, closed = setup.closed](widgets::CloseAction& action) {
        ckbWaluta->setChecked(false); // the stored columns are the PLN ones
        if (!apsKolumny->iniFileName().isEmpty()) apsKolumny->SaveProperties();
        closed(action);
    };
}

// qryZapisy is a member and is destroyed before QWidget deletes the child widgets, so the grid and
// the data source must be detached from it here, while both sides still exist.
TBrowseZapisyBase::~TBrowseZapisyBase()
{
    // The grid lets go of the data before the buttons its moves enable are gone.
    dbgZapisy->datasetModel()->onCurrentRowChanged = nullptr;
    dbgZapisy->setDataSource(nullptr);
    dsZapisy->setDataSet(nullptr);
}

// Expects the user, the firm and the current year to be set for the column store; without a user
// or a firm the store is not set up, and onClose then skips saving if it has no file name. The
// footer captions need only the two dates: the first balance is labelled with the start, the last
// with the end.
void TBrowseZapisyBase::openPeriod(const QDate& from, const QDate& to)
{
    pnlStopka->setCaptions(QStringLiteral("od początku roku do ") + dataText(from),
                           QStringLiteral("od dnia ") + dataText(from) + QStringLiteral(" do dnia ") +
                               dataText(to),
                           QStringLiteral("narastająco na dzień ") + dataText(to));
    if (ZoUser && ZoFirm)
        SetupPropertiesStore(*apsKolumny, QString(), false, ZoUser->Identifier(), ZoFirm->Numer,
                             CurrentRok.Rok.toInt());
    apsKolumny->setActive(false);
}

// With filtrDat_ off, the query also lets through postings from before the period, which compute
// needs for the Przedsums as well as the period's own. The month tables are reopened first because
// compute fills them. Only the date test is lifted: a derived window's other filter conditions
// still hold, so the sums follow the user's filter. Afterwards the date test returns and the
// cursor goes to the first row, so a caller that wants to keep its place must restore it itself.
void TBrowseZapisyBase::recomputeWith(const std::function<void()>& compute)
{
    widgets::WaitCursor wait;
    filtrDat_ = false;
    qryZapisy.refilter();
    mtbMiesiace.close();
    mtbMiesiaceWal.close();
    mtbMiesiace.open();
    mtbMiesiaceWal.open();
    compute();
    filtrDat_ = true;
    qryZapisy.refilter();
    qryZapisy.first();
    showFooter();
    updateActions();
}

// Takes all six figures from one currency, never a mix, and reads only stored sums, so it is cheap
// enough to call on each switch.
void TBrowseZapisyBase::showFooter()
{
    const bool wal = ckbWaluta->isChecked();
    pnlStopka->show(
        wal ? ComputePodsumowanie(Bo.WalWn, Bo.WalMa, Sumy.PrzedWalWn, Sumy.PrzedWalMa, Sumy.OkresWalWn,
                                  Sumy.OkresWalMa)
            : ComputePodsumowanie(Bo.Wn, Bo.Ma, Sumy.PrzedWn, Sumy.PrzedMa, Sumy.OkresWn, Sumy.OkresMa));
}

void TBrowseZapisyBase::updateActions()
{
    actions().refresh();
}

// Works on a copy of the column list and sets it back whole, so widths and order chosen by the
// user stay as they are; currencyColumn changes just the columns it recognises. The actions are
// refreshed because miKolumny is disabled while the currency shows.
void TBrowseZapisyBase::WalutaClick()
{
    const bool wal = ckbWaluta->isChecked();
    QList<widgets::GridColumn> columns = dbgZapisy->columns();
    for (widgets::GridColumn& c : columns)
        currencyColumn(c, wal);
    dbgZapisy->setColumns(columns);
    actions().refresh();
    showFooter();
    dbgZapisy->setFocus();
}

void TBrowseZapisyBase::Edytuj()
{
    const auto& edit = services::documents().editDokument;
    if (!edit || qryZapisy.isEmpty()) return;
    int id = qryZapisy.fieldByName(QStringLiteral("IDDOK")).asInt();
    // Both keys are read before the query is closed. The posting's ID is used last, after
    // recompute, which leaves the cursor on the first row; locating it any earlier would be
    // undone.
    const int zapis = qryZapisy.fieldByName(QStringLiteral("ID")).asInt();
    // A cancelled edit leaves the list, the sums and the current row untouched.
    if (edit(id, 0, u'N', u'Z') == mrCancel) return;
    // The document may have changed: the list and the sums are read again.
    qryZapisy.close();
    qryZapisy.open();
    recompute();
    qryZapisy.locate(QStringLiteral("ID"), zapis);
}

// Starts from what describe fills in and adds the amounts of the currency on show. With the switch
// on, BoWn is Bo.WalWn and Months points to mtbMiesiaceWal. Months is a pointer to this window's
// own table, not a copy, so it is valid only while the window lives.
void TBrowseZapisyBase::Obroty()
{
    const bool wal = ckbWaluta->isChecked();
    TObrotyMiesArgs a;
    describe(a);
    a.Currency = wal ? waluta() : QStringLiteral("PLN");
    a.BoWn = wal ? Bo.WalWn : Bo.Wn;
    a.BoMa = wal ? Bo.WalMa : Bo.Ma;
    a.PrzedWn = wal ? Sumy.PrzedWalWn : Sumy.PrzedWn;
    a.PrzedMa = wal ? Sumy.PrzedWalMa : Sumy.PrzedMa;
    a.OkresWn = wal ? Sumy.OkresWalWn : Sumy.OkresWn;
    a.OkresMa = wal ? Sumy.OkresWalMa : Sumy.OkresMa;
    a.Months = wal ? &mtbMiesiaceWal : &mtbMiesiace;
    ShowObrotyMies(a);
}

void TBrowseZapisyBase::Sumuj()
{
    double wn = 0, ma = 0, walWn = 0, walMa = 0;
    {
        // The guard lasts to the end of the block, so the grid does not follow the loop and is
        // live again before the result window opens.
        db::ControlsDisabled quiet(qryZapisy);
        const db::Dataset::Bookmark mark = qryZapisy.bookmark();
        for (qryZapisy.first(); !qryZapisy.eof(); qryZapisy.next())
            if (bstZapisy->GetSelected(qryZapisy.fieldByName(QStringLiteral("ID")).asInt()))
                markedAmounts(wn, ma, walWn, walMa);
        // The loop ends past the last row, so the user's row is restored here, provided the
        // bookmark still holds.
        if (qryZapisy.bookmarkValid(mark)) qryZapisy.gotoBookmark(mark);
    }
    if (ckbWaluta->isChecked())
        ShowObrotyZapisow(walWn, walMa);
    else
        ShowObrotyZapisow(wn, ma);
}

// Passes the grid's current columns, so the file follows the currency switch and the user's column
// layout. Standard exceptions are reported here and do not escape into the Qt event loop.
void TBrowseZapisyBase::Eksport()
{
    try {
        ExportGridColumnsToText(qryZapisy, dbgZapisy->columns(), exportFile_, this);
    } catch (const std::exception& e) {
        widgets::reportDataError(e);
    }
}
