// The balance sheet window; see frmZestBilansTab.h.
#include "ledger/windows/frmZestBilansTab.h"

#include "app/DMServer.h"
#include "app/SessionState.h"
#include "app/windows/GridExport.h"
#include "ledger/LedgerFormats.h"
#include "ledger/PozycjeZestawien.h"
#include "ledger/windows/BilansDialogs.h"
#include "ledger/windows/LedgerWindowKit.h"
#include "ledger/windows/repBilans.h"
#include "platform/db/Field.h"
#include "platform/db/Sqlite.h"
#include "platform/widgets/DataSourceComponent.h"
#include "services/MessageBoxes.h"
#include "ui/DBGridSel.h"
#include "ui/DialogKeys.h"
#include "ui/WindowHelpers.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// Shows a computed balance sheet one side at a time, in a single window that this global pointer
// tracks. ShowBilansTab obtains the figures first, then creates the window and hands them over
// through SetBilans, which also loads the positions and the options. From then on a change of side
// or options only alters Strona, Sumowanie or Wydruk and calls RefreshView, which refills an
// in-memory table from the figures already held. The grid, the export, the printout and the
// component view all work on that table.
QPointer<TfrmZestBilansTab> frmZestBilansTab;

namespace {

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Builds the controls and the empty table. There is nothing to show until SetBilans is called, so
// the handlers connected here check for missing figures or a closed table themselves.
TfrmZestBilansTab::TfrmZestBilansTab(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmZestBilansTab"));
    setWindowTitle(QStringLiteral("Tabela Bilansu"));
    setKeyPreview(true);
    mtbBilansTab.setName(QStringLiteral("mtbBilansTab"));
    mtbBilansTab.addField(QStringLiteral("ID"), db::FieldType::Integer);
    mtbBilansTab.addField(QStringLiteral("NAZWA"), db::FieldType::String, 150);
    mtbBilansTab.addField(QStringLiteral("POZ"), db::FieldType::Integer);
    mtbBilansTab.addField(QStringLiteral("CALCKWOTAPOP"), db::FieldType::Float)
        .setDisplayFormat(ledger::kMaskaSumy);
    mtbBilansTab.addField(QStringLiteral("CALCKWOTA"), db::FieldType::Float)
        .setDisplayFormat(ledger::kMaskaSumy);

    buildGridTools(
        {{Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Print, sbnDruk, nullptr, QStringLiteral("Drukowanie (Ctrl+D)")}},
        {.exportFile = [this] { Eksport(); }, .print = [this] { Drukuj(); }});
    sbnOpcje = new QToolButton(this);
    sbnOpcje->setObjectName(QStringLiteral("sbnOpcje"));
    sbnOpcje->setText(QStringLiteral("Opcje"));
    sbnOpcje->setToolTip(QStringLiteral("Opcje zestawienia"));
    connect(sbnOpcje, &QToolButton::clicked, this, [this] { Opcje(); });

    dseBilansTab = new widgets::DataSourceComponent(this, QStringLiteral("dseBilansTab"), &mtbBilansTab);
    dbgBilansTab = new TDBGridSel(this);
    dbgBilansTab->setObjectName(QStringLiteral("dbgBilansTab"));
    dbgBilansTab->setDataSource(dseBilansTab);
    dbgBilansTab->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("AKTYWA"), 420},
                              {QStringLiteral("CALCKWOTAPOP"), QStringLiteral("B.O."), 140},
                              {QStringLiteral("CALCKWOTA"), QStringLiteral("za okres"), 140}});
    // Rows with POZ equal to 1 are drawn bold. The value is read by row number, so painting
    // doesn't move the current record. The guard covers painting while RefreshView has the table
    // closed, and row numbers outside it.
    dbgBilansTab->onCellColors = [this](int row, int, bool, TDBGridSel::CellColors& c) {
        if (!mtbBilansTab.isActive() || row < 0 || row >= mtbBilansTab.recordCount()) return;
        if (mtbBilansTab.valueAt(row, mtbBilansTab.fieldByName(QStringLiteral("POZ")).index()).toInt() != 1)
            return;
        c.custom = true;
        c.style |= fsBold;
    };
    setToolsGrid(dbgBilansTab);

    lblDaty = label(this, "lblDaty");
    lblDokumenty = label(this, "lblDokumenty");
    lblWydruk = label(this, "lblWydruk");
    lblSum = label(this, "lblSum");
    lblKwotaPop = label(this, "lblKwotaPop");
    lblKwota = label(this, "lblKwota");
    lblKwotaPop->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblKwota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnAktPas = addButton(QStringLiteral("&Pasywa"), QStringLiteral("btnAktPas"));
    btnSkladowe = addButton(QStringLiteral("&Składowe"), QStringLiteral("btnSkladowe"));
    btnZamknij = addButton(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"));
    connect(btnAktPas, &QPushButton::clicked, this, [this] { PrzelaczStrone(); });
    connect(btnSkladowe, &QPushButton::clicked, this, [this] { Skladowe(); });

    pmnBilansTab = new QMenu(this);
    pmnBilansTab->setObjectName(QStringLiteral("pmnBilansTab"));
    listkit::ActionTable& table = makeActions(pmnBilansTab);
    table.add(closeRow(btnZamknij));
    table.add(
        {.name = "acnAktPas", .caption = QStringLiteral("&Pasywa"), .run = [this] { PrzelaczStrone(); }});
    table.add({.name = "acnSkladowe", .caption = QStringLiteral("&Składowe"), .run = [this] { Skladowe(); }});
    table.add(toolRow(Tool::Export));
    table.add(toolRow(Tool::Print));

    auto* top = new QGridLayout;
    top->addWidget(lblDaty, 0, 0);
    top->addWidget(lblDokumenty, 1, 0);
    top->addWidget(lblWydruk, 0, 1);
    top->addWidget(lblSum, 1, 1);
    top->setColumnStretch(2, 1);
    auto* bar = new QHBoxLayout;
    bar->addLayout(top, 1);
    bar->addWidget(sbnOpcje);
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Suma bilansowa:"), this), 1);
    totals->addWidget(lblKwotaPop);
    totals->addWidget(lblKwota);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(dbgBilansTab, 1);
    layout->addLayout(totals);
    layout->addLayout(buttonRow({btnAktPas, btnSkladowe, btnZamknij}));
    resize(820, 520);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { keyDown(key, m); };
    onClose = [this](widgets::CloseAction& action) {
        // Only the window held by the global pointer goes through CloseMdiChild, which is given
        // that pointer.
        if (frmZestBilansTab == this) CloseMdiChild(action, frmZestBilansTab);
    };
}

// The comparison keeps the pointer intact if it already refers to another window.
TfrmZestBilansTab::~TfrmZestBilansTab()
{
    if (frmZestBilansTab == this) frmZestBilansTab = nullptr;
}

// Takes ownership of the figures and drops any earlier ones. The argument must not be null, as it
// is used at once. Side and options have to be set before the final RefreshView, which reads all
// of them.
void TfrmZestBilansTab::SetBilans(std::unique_ptr<TdmBilans> Bilans)
{
    bilans_ = std::move(Bilans);
    // The positions are kept in memory, so switching sides or options doesn't read them from the
    // database again.
    pozycje_.clear();
    for (const TPozycjaBilansuTab& p : PozycjeBilansuTab(DM->dbFirmRok, bilans_->Wersja()))
        pozycje_.append({p.Id, p.Nazwa, p.Poz, p.Wydruk, p.Typ});
    const TOkresZestawienia& o = bilans_->Okres;
    lblDaty->setText(QStringLiteral("od ") + ledgerkit::dataText(o.DataOd) + QStringLiteral(" do ") +
                     ledgerkit::dataText(o.DataDo));
    lblDokumenty->setText(o.TylkoZaksiegowane ? QStringLiteral("tylko zaksięgowane")
                                              : QStringLiteral("wszystkie"));
    Strona = QLatin1Char('A');
    ReadBilansTabOptions(Sumowanie, Wydruk);
    RefreshView();
}

// Heading of the earlier-amount column. A period from the first day of the fiscal year starts from
// the opening balance; any other is headed by the day before it, so a start on 1 April gives 31
// March. Without figures it is the opening-balance heading.
QString TfrmZestBilansTab::TytulPop() const
{
    if (!bilans_ || bilans_->Okres.DataOd == CurrentRok.PoczRoku.date()) return QStringLiteral("B.O.");
    return QStringLiteral("na ") + ledgerkit::dataText(bilans_->Okres.DataOd.addDays(-1));
}

// Cumulative amounts are a state on the last day of the period, so they are headed by that date;
// otherwise the amounts cover the period.
QString TfrmZestBilansTab::TytulKwota() const
{
    if (Sumowanie == QLatin1Char('N') && bilans_)
        return QStringLiteral("na ") + ledgerkit::dataText(bilans_->Okres.DataDo);
    return QStringLiteral("za okres");
}

// Rebuilds the table, the headings and the totals from the held figures and the three choices. It
// may be called at any time and does nothing before SetBilans.
void TfrmZestBilansTab::RefreshView()
{
    if (!bilans_) return;
    const bool aktywa = Strona == QLatin1Char('A');
    const bool narast = Sumowanie == QLatin1Char('N');
    // The rows below are only appended, so the refill relies on the reopened table being empty.
    mtbBilansTab.close();
    mtbBilansTab.open();
    for (const Pozycja& p : pozycje_) {
        // Every type other than 'A' falls on the liabilities side, so each position appears on
        // exactly one side.
        if ((p.typ == QLatin1Char('A')) != aktywa) continue;
        // In the short form, positions marked "S" are left out; the full form shows them too.
        if (Wydruk == QLatin1Char('S') && p.wydruk == QLatin1String("S")) continue;
        const TWynikFinansowy k = bilans_->Kwoty(p.id);
        mtbBilansTab.append();
        mtbBilansTab.fieldByName(QStringLiteral("ID")).setValue(p.id);
        mtbBilansTab.fieldByName(QStringLiteral("NAZWA")).setValue(p.nazwa);
        mtbBilansTab.fieldByName(QStringLiteral("POZ")).setValue(p.poz);
        mtbBilansTab.fieldByName(QStringLiteral("CALCKWOTAPOP")).setValue(k.KwotaPop);
        // Only this amount depends on the summing mode; the earlier amount is the same in both.
        mtbBilansTab.fieldByName(QStringLiteral("CALCKWOTA")).setValue(narast ? k.KwotaNar : k.KwotaOkr);
        mtbBilansTab.post();
    }
    // Appending leaves the cursor on the last row.
    mtbBilansTab.first();
    // The titles are set by position, so these indexes must follow the column order given in the
    // constructor: name, earlier amount, amount.
    QList<widgets::GridColumn> columns = dbgBilansTab->columns();
    columns[0].title = aktywa ? QStringLiteral("AKTYWA") : QStringLiteral("PASYWA");
    columns[1].title = TytulPop();
    columns[2].title = TytulKwota();
    dbgBilansTab->setColumns(columns);
    // The button names the side it leads to, not the one shown.
    btnAktPas->setText(aktywa ? QStringLiteral("&Pasywa") : QStringLiteral("&Aktywa"));
    lblWydruk->setText(Wydruk == QLatin1Char('S') ? QStringLiteral("skrócony") : QStringLiteral("pełny"));
    lblSum->setText(narast ? QStringLiteral("narastająco") : QStringLiteral("za okres"));
    // The totals come from the balance itself and not from the rows, so positions hidden in the
    // short form don't change them.
    const TSumaBilansowa s = bilans_->SumaBilansowa();
    lblKwotaPop->setText(ledgerkit::kwota(aktywa ? s.AktywaPop : s.PasywaPop));
    lblKwota->setText(ledgerkit::kwota(aktywa ? (narast ? s.AktywaNar : s.AktywaOkr)
                                              : (narast ? s.PasywaNar : s.PasywaOkr)));
}

void TfrmZestBilansTab::PrzelaczStrone()
{
    Strona = Strona == QLatin1Char('A') ? QLatin1Char('P') : QLatin1Char('A');
    RefreshView();
}

// The dialog works directly on the two option members, and the view is rebuilt whatever the user
// did there.
void TfrmZestBilansTab::Opcje()
{
    ExecuteBilansTabOptions(Sumowanie, Wydruk);
    RefreshView();
}

// Needs a current row and the account balances behind the figures; without either it does nothing.
// The summing mode goes along so that the components can follow the amounts on screen.
void TfrmZestBilansTab::Skladowe()
{
    if (!bilans_ || !bilans_->Salda() || !mtbBilansTab.isActive() || mtbBilansTab.isEmpty()) return;
    ShowSkladoweBiezacejPozycji(*bilans_->Salda(), TPrzypisaniaPozycji::Bilans, mtbBilansTab, Sumowanie);
}

// Writes the rows of the side shown, under the headings the grid has at that moment. A runtime
// error is shown to the user and the window stays open.
void TfrmZestBilansTab::Eksport()
{
    if (!mtbBilansTab.isActive()) return;
    try {
        ExportGridColumnsToText(mtbBilansTab, dbgBilansTab->columns(), QStringLiteral("TabelaBilansu.txt"),
                                this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// The column titles come from the same two functions as the grid's, so paper and screen carry the
// same headings. Only the side shown is passed on.
void TfrmZestBilansTab::Drukuj()
{
    if (!bilans_ || !mtbBilansTab.isActive()) return;
    PrintBilansTab({bilans_->Okres, TytulPop(), TytulKwota()}, Strona, mtbBilansTab);
}

void TfrmZestBilansTab::keyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Enter in the grid opens the components of the current position. The key is zeroed and the
    // function returns, so the common dialog handling doesn't act on it as well. Shift+Enter, or
    // Enter elsewhere, goes on to that handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) &&
        focusWidget() == dbgBilansTab) {
        key = 0;
        Skladowe();
        return;
    }
    HandleDialogKeys(this, key, modifiers, leftControl_);
}

// An open window is only brought to the front, with its figures and options as they were; new
// figures need the window closed first.
void ShowBilansTab()
{
    if (BringToFront(frmZestBilansTab)) return;
    TOkresZestawienia okres;
    std::unique_ptr<TdmBilans> bilans = CreateBilans(okres, true, true, true);
    // The figures are made before the window, so giving up at this point leaves no empty window
    // behind. If the window can't be created, the figures are freed on return.
    if (!bilans) return;
    if (!CreateMdiForm(frmZestBilansTab)) return;
    // The figures go in before the window is shown with its dataset, so it opens with the table
    // filled.
    frmZestBilansTab->SetBilans(std::move(bilans));
    ShowMdiChildWithDataSets(frmZestBilansTab, {frmZestBilansTab->dseBilansTab}, {});
    // With the focus in the grid, Enter opens the components straight away.
    frmZestBilansTab->dbgBilansTab->setFocus();
}
