// The turnover and balance list window; see frmZestSald.h.
#include "ledger/windows/frmZestSald.h"

#include "app/GlobalRoutines.h"
#include "app/ZoFirm.h"
#include "app/windows/GridExport.h"
#include "app/windows/WindowRoutines.h"
#include "app/windows/frmMainQZ.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "ledger/windows/frmDialogObrotow.h"
#include "ledger/windows/frmObrotyMies.h"
#include "ledger/windows/repObrotySalda.h"
#include "ledger/windows/txtObrotySalda.h"
#include "platform/calc/BitSelect.h"
#include "platform/db/DatasetGuards.h"
#include "platform/db/Field.h"
#include "platform/sys/Format.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/ActionKit.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/GridSearch.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

// The one open list; the three menu commands below check it through activateOpenList before asking
// for anything.
QPointer<TfrmZestSald> frmZestSald;

using actionkit::amountLabel;

namespace {

const QString kAmountFormat = QStringLiteral("### ### ### ### ##0.00");
// The fields that receive the amount mask once the table is open; a name the table lacks is
// skipped there.
const char* const kAmountFields[] = {"BOSALDOWN",  "BOSALDOMA",  "OBROTYNARWN", "OBROTYNARMA",
                                     "OBROTYWN",   "OBROTYMA",   "SALDOWN",     "SALDOMA",
                                     "SALDONARWN", "SALDONARMA", "SALDOPOPWN",  "SALDOPOPMA"};

// Rows of synthetic accounts in bold; the grid's own delegate draws the rest
// (marked rows, the current cell).
class BoldSyntheticDelegate : public QStyledItemDelegate
{
public:
    // Wraps the delegate the grid had before, which must not be null. Qt does not delete a
    // replaced delegate, so it is made a child of this one and lives exactly as long as it is
    // needed.
    BoldSyntheticDelegate(TDBGridSel* grid, QAbstractItemDelegate* inner)
        : QStyledItemDelegate(grid), grid_(grid), inner_(inner)
    {
        inner_->setParent(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option arrives as const, so the bold font is set on a copy and the inner delegate
        // paints from that.
        QStyleOptionViewItem o = option;
        if (synthetic(index.row())) o.font.setBold(true);
        inner_->paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return inner_->sizeHint(option, index);
    }

private:
    // Read in a paint: a row the dataset no longer has is plain, and nothing throws.
    bool synthetic(int row) const
    {
        db::Dataset* ds = grid_->dataset();
        // The view may ask for a row while the dataset is changing, so the row is checked against
        // the current count before its value is read.
        if (!ds || row < 0 || row >= ds->visibleRowCount()) return false;
        const db::Field* f = ds->findField(QStringLiteral("IDPARENT"));
        try {
            return f && ds->valueAt(row, f->index()).toInt() == -1;
        } catch (const std::exception&) {
            return false;
        }
    }

    TDBGridSel* grid_;
    QAbstractItemDelegate* inner_;
};

// The mask has many digit groups and can leave blanks in front of a short number; they are cut off
// so the right-aligned totals hold only the figure.
QString formatTotal(double value)
{
    return sys::formatFloat(kAmountFormat, value).trimmed();
}

} // namespace

// A hook for the window that lists the entries of an account: it is returned by reference so that
// other code can assign it. Until then it is empty, and calling an empty std::function throws, so
// the menu entries and ShowZapisyKontaBiezacego test it first. The arguments are the account
// number, both ends of the period and the posted-only flag.
std::function<void(const QString&, const QDate&, const QDate&, bool)>& ZapisyKontaBrowser()
{
    static std::function<void(const QString&, const QDate&, const QDate&, bool)> browser;
    return browser;
}

// Sets up the widgets, actions and event handlers; the table is opened later, in SetZestSald, when
// the handlers it triggers are already in place.
TfrmZestSald::TfrmZestSald(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmZestSald"));
    setWindowTitle(QStringLiteral("Zestawienie sald i obrotów."));
    setKeyPreview(true);
    tblZestSald.setName(QStringLiteral("tblZestSald"));

    lblZnaczniki = new QLabel(this);
    lblZnaczniki->setObjectName(QStringLiteral("lblZnaczniki"));
    buildGridTools(
        {{Tool::MarkAll, sbnZaznacz, "sbnZaznacz"},
         {Tool::UnmarkAll, sbnOdznacz, "sbnOdznacz"},
         {Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Search, sbnSzukaj},
         {Tool::Print, sbnDrukuj},
         {Tool::TextPrint, sbnDrukTekst}},
        {.exportFile = [this] { Eksport(); },
         .print = [this] { Drukuj(); },
         .textPrint = [this] { DrukTekstowy(); },
         .help = [] { ShowProgramHelp(); }});

    bstPrintSelect = new TBitSelect(this);
    bstPrintSelect->setObjectName(QStringLiteral("bstPrintSelect"));
    dseZestSald = new widgets::DataSourceComponent(this, QStringLiteral("dseZestSald"));
    dbgZestSald = new TDBGridSel(this);
    dbgZestSald->setObjectName(QStringLiteral("dbgZestSald"));
    dbgZestSald->setDataSource(dseZestSald);
    // Marks are kept in bstPrintSelect under the ID of the row, not its position, which lets
    // Drukuj look them up by ID while it filters the list.
    dbgZestSald->Selecting().setBitSelect(bstPrintSelect);
    dbgZestSald->Selecting().setField(QStringLiteral("ID"));
    dbgZestSald->Selecting().setActive(true);
    // The current delegate is read before it is replaced, so the grid's own drawing stays in use
    // inside the wrapper.
    dbgZestSald->setItemDelegate(new BoldSyntheticDelegate(dbgZestSald, dbgZestSald->itemDelegate()));
    // The four turnover columns start hidden, which suits a list of balances only; SetZestSald
    // makes them visible for the full list.
    dbgZestSald->setColumns({{QStringLiteral("NUMER"), QStringLiteral("Numer konta"), 120, true},
                             {QStringLiteral("BOSALDOWN"), QStringLiteral("Saldo BO Wn"), 120, true},
                             {QStringLiteral("BOSALDOMA"), QStringLiteral("Saldo BO Ma"), 120, true},
                             {QStringLiteral("OBROTYWN"), QStringLiteral("Obroty za okres Wn"), 120, false},
                             {QStringLiteral("OBROTYMA"), QStringLiteral("Obroty za okres Ma"), 120, false},
                             {QStringLiteral("OBROTYNARWN"), QStringLiteral("Obroty narast. Wn"), 120, false},
                             {QStringLiteral("OBROTYNARMA"), QStringLiteral("Obroty narast. Ma"), 120, false},
                             {QStringLiteral("SALDONARWN"), QStringLiteral("Saldo narast. Wn"), 120, true},
                             {QStringLiteral("SALDONARMA"), QStringLiteral("Saldo narast. Ma"), 120, true},
                             {QStringLiteral("NAZWA"), QStringLiteral("Nazwa konta"), 250, true}});
    dbgZestSald->horizontalHeader()->setStretchLastSection(true);
    setToolsGrid(dbgZestSald);

    lblKonto = new QLabel(this);
    lblKonto->setObjectName(QStringLiteral("lblKonto"));

    // The footer: three rows under five headings.
    auto* footer = new QGridLayout;
    // Column 0 names the period and the other four hold amounts, so only the first heading is
    // aligned left. The opening balance row has no turnovers and leaves columns 1 and 2 empty.
    const char* heads[] = {"Okres", "Obroty WN:", "Obroty MA:", "Saldo WN:", "Saldo MA:"};
    for (int c = 0; c < 5; ++c) {
        auto* h = new QLabel(QString::fromUtf8(heads[c]), this);
        h->setAlignment(c ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        footer->addWidget(h, 0, c);
    }
    lblOkresBO = new QLabel(QStringLiteral("z bilansu otwarcia"), this);
    lblOkresBO->setObjectName(QStringLiteral("lblOkresBO"));
    lblOkres = new QLabel(this);
    lblOkres->setObjectName(QStringLiteral("lblOkres"));
    lblOkresNarast = new QLabel(this);
    lblOkresNarast->setObjectName(QStringLiteral("lblOkresNarast"));
    lblBOSaldoWn = amountLabel(this, "lblBOSaldoWn");
    lblBOSaldoMa = amountLabel(this, "lblBOSaldoMa");
    lblObrotyWn = amountLabel(this, "lblObrotyWn");
    lblObrotyMa = amountLabel(this, "lblObrotyMa");
    lblSaldoWn = amountLabel(this, "lblSaldoWn");
    lblSaldoMa = amountLabel(this, "lblSaldoMa");
    lblObrotyNarWn = amountLabel(this, "lblObrotyNarWn");
    lblObrotyNarMa = amountLabel(this, "lblObrotyNarMa");
    lblSaldoNarWn = amountLabel(this, "lblSaldoNarWn");
    lblSaldoNarMa = amountLabel(this, "lblSaldoNarMa");
    footer->addWidget(lblOkresBO, 1, 0);
    footer->addWidget(lblBOSaldoWn, 1, 3);
    footer->addWidget(lblBOSaldoMa, 1, 4);
    footer->addWidget(lblOkres, 2, 0);
    footer->addWidget(lblObrotyWn, 2, 1);
    footer->addWidget(lblObrotyMa, 2, 2);
    footer->addWidget(lblSaldoWn, 2, 3);
    footer->addWidget(lblSaldoMa, 2, 4);
    footer->addWidget(lblOkresNarast, 3, 0);
    footer->addWidget(lblObrotyNarWn, 3, 1);
    footer->addWidget(lblObrotyNarMa, 3, 2);
    footer->addWidget(lblSaldoNarWn, 3, 3);
    footer->addWidget(lblSaldoNarMa, 3, 4);
    footer->setColumnStretch(0, 1);

    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));

    pmnZestSald = new QMenu(this);
    pmnZestSald->setObjectName(QStringLiteral("pmnZestSald"));
    listkit::ActionTable& table = makeActions(pmnZestSald);
    // Shared condition of the two entries that show account records: there must be a current row
    // and someone must have assigned the browser. It is evaluated again at each refresh of the
    // actions, so a browser assigned later is noticed.
    const auto rows = [this] {
        return tblZestSald.isActive() && !tblZestSald.isEmpty() && bool(ZapisyKontaBrowser());
    };
    miZamknij = table.add(closeRow(btnZamknij));
    miSzukaj = table.add(toolRow(Tool::Search));
    miPomoc = table.add(toolRow(Tool::Help));
    // This entry and the next differ only in the flag they pass: Ctrl+K shows all records of the
    // account, Ctrl+Shift+K only the posted ones.
    miZapisy = table.add({.name = "miZapisy",
                          .caption = QStringLiteral("Pokaż zapisy konta"),
                          .shortcut = QKeySequence(Qt::CTRL | Qt::Key_K),
                          .run = [this] { ShowZapisyKontaBiezacego(false); },
                          .enabledWhen = rows});
    miZapisyZaks = table.add({.name = "miZapisyZaks",
                              .caption = QStringLiteral("Pokaż zaksięgowane zapisy konta"),
                              .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
                              .run = [this] { ShowZapisyKontaBiezacego(true); },
                              .enabledWhen = rows});
    miEksport = table.add(toolRow(Tool::Export));
    miDruk = table.add(toolRow(Tool::Print));
    // The standard row is copied so that its caption can be changed before it is added.
    listkit::ActionRow drukTekst = toolRow(Tool::TextPrint);
    drukTekst.caption = QStringLiteral("Druk tekstowy");
    miDrukTekst = table.add(drukTekst);
    dbgZestSald->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt gives the point in viewport coordinates, so the viewport, not the
    // grid, maps it to the screen; otherwise the menu would be shifted by the header.
    connect(dbgZestSald, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateActions();
        pmnZestSald->popup(dbgZestSald->viewport()->mapToGlobal(at));
    });
    connect(pmnZestSald, &QMenu::aboutToShow, this, [this] { updateActions(); });
    // Keeps the account line under the grid and the enabled state of the actions in step with the
    // current row.
    dseZestSald->onDataChange = [this](db::DataSource&, db::Field*) {
        updateKonto();
        updateActions();
    };

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblZnaczniki);
    bar->addStretch();
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(dbgZestSald, 1);
    layout->addWidget(lblKonto);
    layout->addLayout(footer);
    layout->addLayout(buttonRow({btnZamknij}));

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { keyDown(key, modifiers); };
    // Only the registered window closes through CloseMdiChild, since the global is what that call
    // is given.
    onClose = [this](widgets::CloseAction& action) {
        if (frmZestSald == this) CloseMdiChild(action, frmZestSald);
    };
    // Must be assigned before SetZestSald opens the table, because the mask is set on the fields
    // found at that moment.
    tblZestSald.afterOpen = [](db::Dataset& ds) {
        for (const char* f : kAmountFields)
            if (db::Field* field = ds.findField(QString::fromLatin1(f)))
                field->setDisplayFormat(kAmountFormat);
    };
}

// The grid and the data source are child widgets or objects, deleted by the base class after the
// members of this class, the table among them. They are therefore detached here, from the grid
// inwards, before the table closes, so that neither keeps a pointer to a table already destroyed.
TfrmZestSald::~TfrmZestSald()
{
    dbgZestSald->setDataSource(nullptr);
    dseZestSald->setDataSet(nullptr);
    tblZestSald.close();
    if (frmZestSald == this) frmZestSald = nullptr;
}

// Takes over the computed list, which must not be null, as its arguments are read at once. Columns
// and labels follow from those arguments; then the table is opened, and the account line and the
// actions come last because they read its current row.
void TfrmZestSald::SetZestSald(std::unique_ptr<TZestSald> Zest)
{
    zest_ = std::move(Zest);
    const TZestSaldArgs& a = zest_->Args();
    lblZnaczniki->setText(zest_->MarkerCaption());
    lblZnaczniki->setVisible(zest_->MarkerMode());
    // A full list needs the turnover columns as well, so all the columns are switched on; a list
    // of balances keeps the set chosen in the constructor.
    if (!a.BalancesOnly) {
        QList<widgets::GridColumn> columns = dbgZestSald->columns();
        for (widgets::GridColumn& c : columns)
            c.visible = true;
        dbgZestSald->setColumns(columns);
    }
    lblOkres->setText(QStringLiteral("od dnia: ") + sys::formatDate(a.DateFrom) +
                      QStringLiteral(" do dnia: ") + sys::formatDate(a.DateTo));
    lblOkresNarast->setText(QStringLiteral("narastająco na dzień: ") + sys::formatDate(a.DateTo));
    zest_->OpenTable(tblZestSald);
    ShowFooterTotals(zest_->Totals());
    updateKonto();
    updateActions();
}

// The totals come ready from the computation and are not added up from the visible rows, so the
// filter used while printing does not alter the footer.
void TfrmZestSald::ShowFooterTotals(const TZestSaldTotals& t)
{
    lblBOSaldoWn->setText(formatTotal(t.BoSaldoWn));
    lblBOSaldoMa->setText(formatTotal(t.BoSaldoMa));
    lblObrotyWn->setText(formatTotal(t.ObrotyWn));
    lblObrotyMa->setText(formatTotal(t.ObrotyMa));
    lblSaldoWn->setText(formatTotal(t.SaldoWn));
    lblSaldoMa->setText(formatTotal(t.SaldoMa));
    lblObrotyNarWn->setText(formatTotal(t.ObrotyNarWn));
    lblObrotyNarMa->setText(formatTotal(t.ObrotyNarMa));
    lblSaldoNarWn->setText(formatTotal(t.SaldoNarWn));
    lblSaldoNarMa->setText(formatTotal(t.SaldoNarMa));
}

// Shows the current account as number and name, for example "201 - Kasa" for NUMER 201 and NAZWA
// Kasa. A closed or empty table has no record to read, so the line is cleared instead.
void TfrmZestSald::updateKonto()
{
    if (!tblZestSald.isActive() || tblZestSald.isEmpty()) {
        lblKonto->clear();
        return;
    }
    lblKonto->setText(tblZestSald.fieldByName(QStringLiteral("NUMER")).asString() + QStringLiteral(" - ") +
                      tblZestSald.fieldByName(QStringLiteral("NAZWA")).asString());
}

// Evaluates the enabledWhen conditions again; called when the row changes and before the menu is
// shown.
void TfrmZestSald::updateActions()
{
    actions().refresh();
}

// Prints the list through a temporary filter and then puts everything back. The account number is
// remembered beforehand, because filtering can move the cursor, and is used at the end to return
// to the same row.
void TfrmZestSald::Drukuj()
{
    if (!zest_ || !tblZestSald.isActive()) return;
    const TZestSaldArgs& a = zest_->Args();
    const QString period = FormatMiesiacRok(a.DateFrom);
    const QString closed = GetZamknietyCaption(a.DateTo);
    const QString numer = tblZestSald.fieldByName(QStringLiteral("NUMER")).asString();
    {
        // While printing, the marked rows alone when some are marked; the grid
        // leaves the list meanwhile, so that it never reads a row filtered away.
        widgets::GridDetached detached(dbgZestSald);
        // The three local objects are destroyed in reverse order: first the filter is removed and
        // the full list restored, then the table's controls are enabled, and last the grid is
        // attached again. This holds when a printing call throws as well, so their order of
        // declaration must stay.
        db::ControlsDisabled quiet(tblZestSald);
        struct PrintFilter
        {
            TfrmZestSald& w;
            // Without the second refilter the table would go on holding only the marked rows after
            // the filter is gone.
            ~PrintFilter()
            {
                w.zest_->PrintFilter = nullptr;
                w.tblZestSald.refilter();
            }
        } off{*this};
        // With nothing marked PrintFilter is not set here and the whole list is printed. With
        // marks, a row passes when its ID is selected; if 3 of 40 accounts are marked, just those
        // 3 are printed.
        if (bstPrintSelect->AnyWithState(true)) {
            TBitSelect* marked = bstPrintSelect;
            zest_->PrintFilter = [marked](int32_t id) { return marked->GetSelected(id); };
        }
        tblZestSald.refilter();
        // PrintKind is 0 for the analytical list and 1 for the synthetic one, as set by the
        // commands at the end; other values take the short or the full layout depending on
        // BalancesOnly.
        switch (a.PrintKind) {
        case 0:
            PrintObrotySalda(period, closed, a.PostedOnly, tblZestSald, a.NonZeroBalanceOnly);
            break;
        case 1:
            PrintObrotySaldaSynt(period, closed, a.PostedOnly, tblZestSald);
            break;
        default:
            if (a.BalancesOnly)
                PrintObrotySaldaSkrocone(a.AccountFrom, a.AccountTo, a.AccountMask, tblZestSald, a.PostedOnly,
                                         a.NonZeroTurnoverOnly, a.NonZeroBalanceOnly, a.SyntheticOnly,
                                         a.KindFilter, a.Level, a.KartotekaPozNumer, a.KartotekaPozNazwa,
                                         a.KartotekaText, a.GrupaText, a.Currency, a.DateTo, a.DateFrom);
            else
                PrintObrotySaldaPelne(a.AccountFrom, a.AccountTo, a.AccountMask, tblZestSald, a.PostedOnly,
                                      a.NonZeroTurnoverOnly, a.NonZeroBalanceOnly, a.SyntheticOnly,
                                      a.KindFilter, a.Level, a.KartotekaPozNumer, a.KartotekaPozNazwa,
                                      a.KartotekaText, a.GrupaText, a.Currency, a.DateTo, a.DateFrom);
            break;
        }
    }
    // A row no longer there leaves the list where it is.
    tblZestSald.locate(QStringLiteral("NUMER"), numer);
}

// Chooses the layout by the same rule as Drukuj, but sets no PrintFilter, so the marks do not
// narrow the table handed over here. An exception from the printing ends as a message and the
// window stays open.
void TfrmZestSald::DrukTekstowy()
{
    if (!zest_ || !tblZestSald.isActive()) return;
    const TZestSaldArgs& a = zest_->Args();
    const QString period = FormatMiesiacRok(a.DateFrom);
    try {
        switch (a.PrintKind) {
        case 0:
            PrintTxtObrotySalda(period, GetZamknietyCaption(a.DateTo), a.NonZeroBalanceOnly, a.PostedOnly,
                                tblZestSald);
            break;
        case 1:
            PrintTxtObrotySaldaSynt(period, a.PostedOnly, tblZestSald);
            break;
        default:
            if (a.BalancesOnly)
                PrintTxtObrotySaldaSkroc(a, tblZestSald);
            else
                PrintTxtObrotySaldaPelne(a, tblZestSald);
            break;
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Passes the grid's current columns, so the export follows the set chosen in SetZestSald.
void TfrmZestSald::Eksport()
{
    if (!tblZestSald.isActive()) return;
    try {
        ExportGridColumnsToText(tblZestSald, dbgZestSald->columns(), QStringLiteral("ZestSald.txt"), this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// Opens the records of the current account for the same period the list was computed for. The
// conditions of the menu entries are tested again here, because calling an empty browser would
// throw and an empty table has no account number to give.
void TfrmZestSald::ShowZapisyKontaBiezacego(bool PostedOnly)
{
    if (!zest_ || !tblZestSald.isActive() || tblZestSald.isEmpty() || !ZapisyKontaBrowser()) return;
    ZapisyKontaBrowser()(tblZestSald.fieldByName(QStringLiteral("NUMER")).asString(), zest_->Args().DateFrom,
                         zest_->Args().DateTo, PostedOnly);
}

void TfrmZestSald::keyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Enter on the grid opens the popup menu in the middle of the screen.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) &&
        focusWidget() == dbgZestSald) {
        // Zero marks the key as handled. The actions are refreshed before the menu opens so that
        // its entries fit the current row, and without a screen the menu falls back to the point
        // 0,0.
        key = 0;
        updateActions();
        const QScreen* screen = QGuiApplication::primaryScreen();
        pmnZestSald->popup(screen ? screen->geometry().center() : QPoint());
        return;
    }
    HandleDialogKeys(this, key, modifiers, leftControl_);
}

// Shows a finished list in a new window and tells whether that worked. Ownership passes in with
// the call: if the window cannot be created, the list is freed on return.
bool ShowZestSald(std::unique_ptr<TZestSald> Zest)
{
    if (!CreateMdiForm(frmZestSald)) return false;
    try {
        frmZestSald->SetZestSald(std::move(Zest));
        ShowMdiChildWithDataSets(frmZestSald, {frmZestSald->dseZestSald}, {&frmZestSald->tblZestSald});
        frmZestSald->dbgZestSald->setFocus();
        return true;
    } catch (const std::exception& e) {
        // A failure while opening the table or showing the window must not leave a half-filled
        // window behind as the open list, or the menu commands would keep bringing it to the
        // front. It is deleted, the reason goes to the log and the caller gets false.
        qWarning("Zestawienie obrotów i sald: %s", e.what());
        delete frmZestSald.data();
        frmZestSald = nullptr;
        return false;
    }
}

namespace {

// An open list is brought to the front instead of a new one.
bool activateOpenList()
{
    // Checked before the dialogs, so the user is not asked for options that an already open list
    // would ignore.
    return BringToFront(frmZestSald);
}

// The arguments the two monthly commands share: firm, period, posted-only flag and kind of
// printout. What differs between them, such as Level, is set by the caller afterwards. With no
// firm object the number is 0.
TZestSaldArgs monthArgs(uint8_t printKind, const TfrmObrotyMiesBase& dialog)
{
    TZestSaldArgs a;
    a.FirmNumber = ZoFirm ? ZoFirm->Numer : 0;
    a.PrintKind = printKind;
    a.Show = true;
    a.TableName = QStringLiteral("ZESTSALD");
    a.DateFrom = dialog.DateFrom();
    a.DateTo = dialog.DateTo();
    a.PostedOnly = dialog.cbxZaks->isChecked();
    return a;
}

} // namespace

void ShowObrotyWybranych()
{
    if (activateOpenList()) return;
    std::unique_ptr<TfrmDialogObrotow> dialog(new TfrmDialogObrotow());
    frmDialogObrotow = dialog.get();
    if (dialog->showModal() != mrOk) return;
    // The arguments are copied out first, because the dialog is destroyed on the next line and is
    // then no longer there while the list is computed.
    const TZestSaldArgs a = dialog->Args();
    dialog.reset();
    ComputeZestSald(a);
}

// The monthly list of synthetic accounts only; kind 1 leads to the synthetic layouts in Drukuj and
// DrukTekstowy. Cancelling the dialog computes nothing.
void ShowObrotyMiesieczne()
{
    if (activateOpenList()) return;
    TfrmObrotyMiesSynt dialog;
    if (dialog.showModal() != mrOk) return;
    TZestSaldArgs a = monthArgs(1, dialog);
    a.SyntheticOnly = true;
    a.Level = 0;
    ComputeZestSald(a);
}

// The analytical counterpart: kind 0 selects its own layouts, SyntheticOnly is not set here, and
// the checkbox of the dialog decides whether accounts with a zero balance are left out.
void ShowObrotyAnalityczne()
{
    if (activateOpenList()) return;
    TfrmObrotyAnalityczne dialog;
    if (dialog.showModal() != mrOk) return;
    TZestSaldArgs a = monthArgs(0, dialog);
    a.NonZeroBalanceOnly = dialog.cbxSalda->isChecked();
    a.Level = 15;
    ComputeZestSald(a);
}
