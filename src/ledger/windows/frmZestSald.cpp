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

QPointer<TfrmZestSald> frmZestSald;

using actionkit::amountLabel;
using actionkit::speedButton;
using ledgerkit::menuAction;

namespace {

const QString kAmountFormat = QStringLiteral("### ### ### ### ##0.00");
const char* const kAmountFields[] = {"BOSALDOWN",  "BOSALDOMA",  "OBROTYNARWN", "OBROTYNARMA",
                                     "OBROTYWN",   "OBROTYMA",   "SALDOWN",     "SALDOMA",
                                     "SALDONARWN", "SALDONARMA", "SALDOPOPWN",  "SALDOPOPMA"};

// Rows of synthetic accounts in bold; the grid's own delegate draws the rest
// (marked rows, the current cell).
class BoldSyntheticDelegate : public QStyledItemDelegate
{
public:
    BoldSyntheticDelegate(TDBGridSel* grid, QAbstractItemDelegate* inner)
        : QStyledItemDelegate(grid), grid_(grid), inner_(inner)
    {
        inner_->setParent(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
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

QString formatTotal(double value)
{
    return sys::formatFloat(kAmountFormat, value).trimmed();
}

} // namespace

std::function<void(const QString&, const QDate&, const QDate&, bool)>& ZapisyKontaBrowser()
{
    static std::function<void(const QString&, const QDate&, const QDate&, bool)> browser;
    return browser;
}

TfrmZestSald::TfrmZestSald(QWidget* parent) : widgets::Form(parent)
{
    setObjectName(QStringLiteral("frmZestSald"));
    setWindowTitle(QStringLiteral("Zestawienie sald i obrotów."));
    setKeyPreview(true);
    tblZestSald.setName(QStringLiteral("tblZestSald"));

    lblZnaczniki = new QLabel(this);
    lblZnaczniki->setObjectName(QStringLiteral("lblZnaczniki"));
    sbnZaznacz =
        speedButton(this, "sbnZaznacz", QStringLiteral("Zaznacz wszystko (+)"), QStyle::SP_DialogYesButton);
    sbnOdznacz =
        speedButton(this, "sbnOdznacz", QStringLiteral("Odznacz wszystko (-)"), QStyle::SP_DialogNoButton);
    sbnEksport = speedButton(this, "sbnEksport", QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)"),
                             QStyle::SP_DialogSaveButton);
    sbnSzukaj = new TGridSearch(this);
    sbnSzukaj->setObjectName(QStringLiteral("sbnSzukaj"));
    sbnSzukaj->setToolTip(QStringLiteral("Szukanie w kolumnie tabeli (Ctrl+S)"));
    sbnDrukuj = speedButton(this, "sbnDrukuj", QStringLiteral("Drukowanie (Ctrl+D)"), QStyle::SP_FileIcon);
    sbnDrukTekst = speedButton(this, "sbnDrukTekst", QStringLiteral("Wydruk tekstowy (Ctrl+T)"),
                               QStyle::SP_FileDialogDetailedView);

    bstPrintSelect = new TBitSelect(this);
    bstPrintSelect->setObjectName(QStringLiteral("bstPrintSelect"));
    dseZestSald = new widgets::DataSourceComponent(this, QStringLiteral("dseZestSald"));
    dbgZestSald = new TDBGridSel(this);
    dbgZestSald->setObjectName(QStringLiteral("dbgZestSald"));
    dbgZestSald->setDataSource(dseZestSald);
    dbgZestSald->Selecting().setBitSelect(bstPrintSelect);
    dbgZestSald->Selecting().setField(QStringLiteral("ID"));
    dbgZestSald->Selecting().setActive(true);
    dbgZestSald->setItemDelegate(new BoldSyntheticDelegate(dbgZestSald, dbgZestSald->itemDelegate()));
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
    sbnSzukaj->setGrid(dbgZestSald);

    lblKonto = new QLabel(this);
    lblKonto->setObjectName(QStringLiteral("lblKonto"));

    // The footer: three rows under five headings.
    auto* footer = new QGridLayout;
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
    connect(btnZamknij, &QPushButton::clicked, this, [this] { close(); });

    pmnZestSald = new QMenu(this);
    pmnZestSald->setObjectName(QStringLiteral("pmnZestSald"));
    miZamknij = menuAction(this, pmnZestSald, "miZamknij", QStringLiteral("&Zamknij"), {});
    miSzukaj = menuAction(this, pmnZestSald, "miSzukaj", QStringLiteral("&Szukaj"),
                          QKeySequence(Qt::CTRL | Qt::Key_S));
    miPomoc = menuAction(this, pmnZestSald, "miPomoc", QStringLiteral("Pomoc"), QKeySequence(Qt::Key_F1));
    miZapisy = menuAction(this, pmnZestSald, "miZapisy", QStringLiteral("Pokaż zapisy konta"),
                          QKeySequence(Qt::CTRL | Qt::Key_K));
    miZapisyZaks =
        menuAction(this, pmnZestSald, "miZapisyZaks", QStringLiteral("Pokaż zaksięgowane zapisy konta"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    miEksport = menuAction(this, pmnZestSald, "miEksport", QStringLiteral("Eksport"),
                           QKeySequence(Qt::CTRL | Qt::Key_E), false);
    miDruk = menuAction(this, pmnZestSald, "miDruk", QStringLiteral("Druk"),
                        QKeySequence(Qt::CTRL | Qt::Key_D), false);
    miDrukTekst = menuAction(this, pmnZestSald, "miDrukTekst", QStringLiteral("Druk tekstowy"),
                             QKeySequence(Qt::CTRL | Qt::Key_T), false);
    dbgZestSald->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgZestSald, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateActions();
        pmnZestSald->popup(dbgZestSald->viewport()->mapToGlobal(at));
    });
    connect(pmnZestSald, &QMenu::aboutToShow, this, [this] { updateActions(); });

    connect(miZamknij, &QAction::triggered, this, [this] { close(); });
    connect(miSzukaj, &QAction::triggered, this, [this] { sbnSzukaj->Click(); });
    connect(miPomoc, &QAction::triggered, this, [] { ShowProgramHelp(); });
    connect(miZapisy, &QAction::triggered, this, [this] { ShowZapisyKontaBiezacego(false); });
    connect(miZapisyZaks, &QAction::triggered, this, [this] { ShowZapisyKontaBiezacego(true); });
    connect(miEksport, &QAction::triggered, this, [this] { Eksport(); });
    connect(miDruk, &QAction::triggered, this, [this] { Drukuj(); });
    connect(miDrukTekst, &QAction::triggered, this, [this] { DrukTekstowy(); });
    connect(sbnZaznacz, &QToolButton::clicked, this, [this] { dbgZestSald->Selecting().SelectAll(); });
    connect(sbnOdznacz, &QToolButton::clicked, this, [this] { dbgZestSald->Selecting().UnselectAll(); });
    connect(sbnEksport, &QToolButton::clicked, this, [this] { Eksport(); });
    connect(sbnDrukuj, &QToolButton::clicked, this, [this] { Drukuj(); });
    connect(sbnDrukTekst, &QToolButton::clicked, this, [this] { DrukTekstowy(); });
    dseZestSald->onDataChange = [this](db::DataSource&, db::Field*) {
        updateKonto();
        updateActions();
    };

    auto* tools = new QHBoxLayout;
    tools->addWidget(lblZnaczniki);
    tools->addStretch();
    for (QToolButton* b :
         {sbnZaznacz, sbnOdznacz, sbnEksport, static_cast<QToolButton*>(sbnSzukaj), sbnDrukuj, sbnDrukTekst})
        tools->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(dbgZestSald, 1);
    layout->addWidget(lblKonto);
    layout->addLayout(footer);
    layout->addLayout(buttonRow({btnZamknij}));

    onKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { keyDown(key, modifiers); };
    onClose = [this](widgets::CloseAction& action) {
        if (frmZestSald == this) CloseMdiChild(action, frmZestSald);
    };
    tblZestSald.afterOpen = [](db::Dataset& ds) {
        for (const char* f : kAmountFields)
            if (db::Field* field = ds.findField(QString::fromLatin1(f)))
                field->setDisplayFormat(kAmountFormat);
    };
}

TfrmZestSald::~TfrmZestSald()
{
    dbgZestSald->setDataSource(nullptr);
    dseZestSald->setDataSet(nullptr);
    tblZestSald.close();
    if (frmZestSald == this) frmZestSald = nullptr;
}

void TfrmZestSald::SetZestSald(std::unique_ptr<TZestSald> Zest)
{
    zest_ = std::move(Zest);
    const TZestSaldArgs& a = zest_->Args();
    lblZnaczniki->setText(zest_->MarkerCaption());
    lblZnaczniki->setVisible(zest_->MarkerMode());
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

void TfrmZestSald::updateKonto()
{
    if (!tblZestSald.isActive() || tblZestSald.isEmpty()) {
        lblKonto->clear();
        return;
    }
    lblKonto->setText(tblZestSald.fieldByName(QStringLiteral("NUMER")).asString() + QStringLiteral(" - ") +
                      tblZestSald.fieldByName(QStringLiteral("NAZWA")).asString());
}

void TfrmZestSald::updateActions()
{
    const bool rows = tblZestSald.isActive() && !tblZestSald.isEmpty() && bool(ZapisyKontaBrowser());
    miZapisy->setEnabled(rows);
    miZapisyZaks->setEnabled(rows);
}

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
        db::ControlsDisabled quiet(tblZestSald);
        struct PrintFilter
        {
            TfrmZestSald& w;
            ~PrintFilter()
            {
                w.zest_->PrintFilter = nullptr;
                w.tblZestSald.refilter();
            }
        } off{*this};
        if (bstPrintSelect->AnyWithState(true)) {
            TBitSelect* marked = bstPrintSelect;
            zest_->PrintFilter = [marked](int32_t id) { return marked->GetSelected(id); };
        }
        tblZestSald.refilter();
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

void TfrmZestSald::Eksport()
{
    if (!tblZestSald.isActive()) return;
    try {
        ExportGridColumnsToText(tblZestSald, dbgZestSald->columns(), QStringLiteral("ZestSald.txt"), this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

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
        key = 0;
        updateActions();
        const QScreen* screen = QGuiApplication::primaryScreen();
        pmnZestSald->popup(screen ? screen->geometry().center() : QPoint());
        return;
    }
    HandleDialogKeys(this, key, modifiers, leftControl_);
}

bool ShowZestSald(std::unique_ptr<TZestSald> Zest)
{
    if (!CreateMdiForm(frmZestSald)) return false;
    try {
        frmZestSald->SetZestSald(std::move(Zest));
        ShowMdiChildWithDataSets(frmZestSald, {frmZestSald->dseZestSald}, {&frmZestSald->tblZestSald});
        frmZestSald->dbgZestSald->setFocus();
        return true;
    } catch (const std::exception& e) {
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
    if (!frmZestSald) return false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frmZestSald->parentWidget())) {
        sub->showNormal();
        sub->raise();
        sub->setFocus();
    }
    frmZestSald->raise();
    frmZestSald->activateWindow();
    return true;
}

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
    const TZestSaldArgs a = dialog->Args();
    dialog.reset();
    ComputeZestSald(a);
}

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
