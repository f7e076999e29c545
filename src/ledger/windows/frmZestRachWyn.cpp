// The profit and loss statement window; see frmZestRachWyn.h.
#include "ledger/windows/frmZestRachWyn.h"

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
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

// The one open window that ShowRachunekWyn brings to the front. Being a QPointer, it turns null by
// itself when the widget is deleted, so a window already gone is not reused.
QPointer<TfrmZestRachWyn> frmZestRachWyn;

namespace {

// Shown with its sign reversed in the grid, the export and the printouts.
constexpr int kOdwroconaPozycja = 271;

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Shared by the grid's table and by the cost and income tables of the two-list printout, so
// FillRows can write the same eight fields into each of them. A field added here needs its value
// set there too. Only the two amounts get the display mask.
void declareRows(db::MemTable& t)
{
    t.addField(QStringLiteral("ID"), db::FieldType::Integer);
    t.addField(QStringLiteral("IDPARENT"), db::FieldType::Integer);
    t.addField(QStringLiteral("POZ"), db::FieldType::Integer);
    t.addField(QStringLiteral("POZ_DRUK"), db::FieldType::Integer);
    t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 150);
    t.addField(QStringLiteral("KONTA"), db::FieldType::String, 1);
    t.addField(QStringLiteral("CALCKWOTAPOP"), db::FieldType::Float).setDisplayFormat(ledger::kMaskaSumy);
    t.addField(QStringLiteral("CALCKWOTA"), db::FieldType::Float).setDisplayFormat(ledger::kMaskaSumy);
}

QString generalError()
{
    return QStringLiteral(
        "Wystąpił nieokreślony błąd przy tworzeniu Rachunku Zysków i Strat.\n\rZamknij program i "
        "spróbuj ponownie. Jeżeli problem będzie się powtarzał skontaktuj się z producentem "
        "programu.");
}

} // namespace

// Builds the widgets and their wiring without any rows: rachunek_ stays null until SetRachunek,
// which is why the methods that use it test it first.
TfrmZestRachWyn::TfrmZestRachWyn(QWidget* parent) : listkit::TListWindowBase(parent)
{
    setObjectName(QStringLiteral("frmZestRachWyn"));
    setWindowTitle(QStringLiteral("Rachunek Zysków i Strat"));
    setKeyPreview(true);
    mtbRachunekWyn.setName(QStringLiteral("mtbRachunekWyn"));
    declareRows(mtbRachunekWyn);

    buildGridTools(
        {{Tool::Export, sbnEksport, nullptr, QStringLiteral("Eksport do zbioru tekstowego (Ctrl+E)")},
         {Tool::Print, sbnDruk, nullptr, QStringLiteral("Drukowanie (Ctrl+D)")}},
        {.exportFile = [this] { Eksport(); }, .print = [this] { Drukuj(); }});
    // Made by hand because it is not one of the tools listed above, and put on the bar separately,
    // ahead of the buttons from gridTools().
    sbnOpcje = new QToolButton(this);
    sbnOpcje->setObjectName(QStringLiteral("sbnOpcje"));
    sbnOpcje->setText(QStringLiteral("Opcje"));
    sbnOpcje->setToolTip(QStringLiteral("Opcje zestawienia"));
    connect(sbnOpcje, &QToolButton::clicked, this, [this] { Opcje(); });

    dseRachunekWyn =
        new widgets::DataSourceComponent(this, QStringLiteral("dseRachunekWyn"), &mtbRachunekWyn);
    dbgRachunekWyn = new TDBGridSel(this);
    dbgRachunekWyn->setObjectName(QStringLiteral("dbgRachunekWyn"));
    dbgRachunekWyn->setDataSource(dseRachunekWyn);
    // The order matters: RefreshView replaces the titles of columns 1, 2 and 3 by index, so a
    // column inserted or moved here must be followed there.
    dbgRachunekWyn->setColumns({{QStringLiteral("POZ"), QStringLiteral("LP."), 50},
                                {QStringLiteral("NAZWA"), QStringLiteral("NAZWA POZYCJI"), 420},
                                {QStringLiteral("CALCKWOTAPOP"), QStringLiteral("B.O"), 140},
                                {QStringLiteral("CALCKWOTA"), QStringLiteral("za okres"), 140}});
    // Prints the top positions, whose IDPARENT is -1, in bold. The first test leaves a row outside
    // the open table alone instead of reading its value.
    dbgRachunekWyn->onCellColors = [this](int row, int, bool, TDBGridSel::CellColors& c) {
        if (!mtbRachunekWyn.isActive() || row < 0 || row >= mtbRachunekWyn.recordCount()) return;
        if (mtbRachunekWyn.valueAt(row, mtbRachunekWyn.fieldByName(QStringLiteral("IDPARENT")).index())
                .toInt() != -1)
            return;
        c.custom = true;
        c.style |= fsBold;
    };
    setToolsGrid(dbgRachunekWyn);

    lblDaty = label(this, "lblDaty");
    lblDokumenty = label(this, "lblDokumenty");
    lblSum = label(this, "lblSum");
    lblRodzaj = label(this, "lblRodzaj");

    // btnZamknij gets no click handler below; it goes to closeRow in the action table instead. The
    // enabled state of the others, apart from btnPrzyKosz, is decided in UpdateButtons.
    btnPrzelicz = addButton(QStringLiteral("&Przelicz"), QStringLiteral("btnPrzelicz"));
    btnSave = addButton(QStringLiteral("&Zapisz"), QStringLiteral("btnSave"));
    btnDelete = addButton(QStringLiteral("&Usuń"), QStringLiteral("btnDelete"));
    btnPrzyKosz = addButton(QStringLiteral("&Przychody"), QStringLiteral("btnPrzyKosz"));
    btnSkladowe = addButton(QStringLiteral("&Składowe"), QStringLiteral("btnSkladowe"));
    btnZamknij = addButton(QStringLiteral("Za&mknij"), QStringLiteral("btnZamknij"));
    connect(btnPrzelicz, &QPushButton::clicked, this, [this] { Przelicz(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Usun(); });
    connect(btnPrzyKosz, &QPushButton::clicked, this, [this] { PrzelaczListe(); });
    connect(btnSkladowe, &QPushButton::clicked, this, [this] { Skladowe(); });

    pmnRachunekWyn = new QMenu(this);
    pmnRachunekWyn->setObjectName(QStringLiteral("pmnRachunekWyn"));
    listkit::ActionTable& table = makeActions(pmnRachunekWyn);
    table.add(closeRow(btnZamknij));
    table.add({.name = "acnSkladowe", .caption = QStringLiteral("&Składowe"), .run = [this] { Skladowe(); }});
    table.add(toolRow(Tool::Export));
    table.add(toolRow(Tool::Print));

    auto* top = new QGridLayout;
    top->addWidget(lblDaty, 0, 0);
    top->addWidget(lblDokumenty, 1, 0);
    top->addWidget(lblRodzaj, 0, 1);
    top->addWidget(lblSum, 1, 1);
    top->setColumnStretch(2, 1);
    auto* bar = new QHBoxLayout;
    bar->addLayout(top, 1);
    bar->addWidget(sbnOpcje);
    for (QWidget* w : gridTools())
        bar->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(dbgRachunekWyn, 1);
    layout->addLayout(buttonRow({btnPrzelicz, btnSave, btnDelete, btnPrzyKosz, btnSkladowe, btnZamknij}));
    resize(880, 520);

    onKeyDown = [this](int& key, Qt::KeyboardModifiers m) { keyDown(key, m); };
    // The global is compared first because it is also what CloseMdiChild receives: a window that
    // is not the registered one must not close the registered one in its place.
    onClose = [this](widgets::CloseAction& action) {
        if (frmZestRachWyn == this) CloseMdiChild(action, frmZestRachWyn);
    };
}

// The global is cleared only when it points here, so destroying another instance leaves the
// registered window reachable.
TfrmZestRachWyn::~TfrmZestRachWyn()
{
    if (frmZestRachWyn == this) frmZestRachWyn = nullptr;
}

// Takes ownership, which frees any statement held before, and starts from the cost list. The
// options come before RefreshView because the amounts and titles it builds depend on Sumowanie.
void TfrmZestRachWyn::SetRachunek(std::unique_ptr<TRachunekWyn> Rachunek)
{
    rachunek_ = std::move(Rachunek);
    Lista = QLatin1Char('K');
    ExecuteRachWynOpc(Sumowanie, false);
    RefreshView();
}

QString TfrmZestRachWyn::TytulPop() const
{
    if (!rachunek_ || !rachunek_->Okres.DataOd.isValid()) return QStringLiteral("na ???");
    const QDate start = CurrentRok.PoczRoku.date();
    // A period that starts inside the year has its previous state on the day before, whatever the
    // end of the previous statement was.
    if (rachunek_->Okres.DataOd != start)
        return QStringLiteral("na ") + ledgerkit::dataText(rachunek_->Okres.DataOd.addDays(-1));
    if (rachunek_->PoprzedniKoniec().isValid() && rachunek_->PoprzedniKoniec() == start.addDays(-1))
        return QStringLiteral("na ") + ledgerkit::dataText(rachunek_->PoprzedniKoniec());
    return QStringLiteral("B.O");
}

// Cumulative amounts are a state on the last day of the period, so the title carries that date;
// period amounts need no date, as lblDaty shows the range.
QString TfrmZestRachWyn::TytulKwota() const
{
    if (Sumowanie != QLatin1Char('N')) return QStringLiteral("za okres");
    if (!rachunek_ || !rachunek_->Okres.DataDo.isValid()) return QStringLiteral("na ???");
    return QStringLiteral("na ") + ledgerkit::dataText(rachunek_->Okres.DataDo);
}

// Refills the table from the position definitions, opening it if needed, so it can be called again
// on the grid's table or on a fresh one. ZnakWn 0 takes all positions, 1 or -1 only those with
// that sign. Without a statement the table is left open and empty.
void TfrmZestRachWyn::FillRows(db::MemTable& Rows, int ZnakWn) const
{
    if (!Rows.isActive()) Rows.open();
    Rows.emptyTable();
    if (!rachunek_) return;
    const bool narast = Sumowanie == QLatin1Char('N');
    for (const TPozycjaRachunkuWyn& p : PozycjeRachunkuWyn(DM->dbFirmRok, rachunek_->Wariant())) {
        if (ZnakWn && p.ZnakWn != ZnakWn) continue;
        const int id = p.Id;
        // Positions are listed even when no amounts have been computed; a default TWynikFinansowy
        // then stands in, and Kwoty is not called.
        const TWynikFinansowy k = rachunek_->KwotyObecne() ? rachunek_->Kwoty(id) : TWynikFinansowy{};
        // The reversal is done while filling, so the grid, the export and both printouts receive
        // it from the table: an amount of 150.00 on this position is stored as -150.00. Reversing
        // it again further on would undo it.
        const double sign = id == kOdwroconaPozycja ? -1 : 1;
        Rows.append();
        Rows.fieldByName(QStringLiteral("ID")).setValue(id);
        Rows.fieldByName(QStringLiteral("IDPARENT")).setValue(p.IdParent);
        Rows.fieldByName(QStringLiteral("POZ")).setValue(p.Poz);
        Rows.fieldByName(QStringLiteral("POZ_DRUK")).setValue(p.PozDruk);
        Rows.fieldByName(QStringLiteral("NAZWA")).setValue(p.Nazwa);
        Rows.fieldByName(QStringLiteral("KONTA")).setValue(p.Konta);
        Rows.fieldByName(QStringLiteral("CALCKWOTAPOP")).setValue(sign * k.KwotaPop);
        // Sumowanie chooses between the cumulative and the period amount here only; the previous
        // amount is the same in both modes.
        Rows.fieldByName(QStringLiteral("CALCKWOTA")).setValue(sign * (narast ? k.KwotaNar : k.KwotaOkr));
        Rows.post();
    }
    // Appending leaves the cursor on the last row, so it is moved back to the top.
    Rows.first();
}

// The period labels show "?" while the period has no valid start. In the window title a stored
// statement comes first, even when its period is not valid, and the question marks appear only for
// one that is neither stored nor dated.
void TfrmZestRachWyn::UpdateLabels()
{
    if (!rachunek_) return;
    const TOkresZestawienia& o = rachunek_->Okres;
    if (o.DataOd.isValid()) {
        lblDaty->setText(QStringLiteral("od ") + ledgerkit::dataText(o.DataOd) + QStringLiteral(" do ") +
                         ledgerkit::dataText(o.DataDo));
        lblDokumenty->setText(o.TylkoZaksiegowane ? QStringLiteral("tylko zaksięgowane")
                                                  : QStringLiteral("wszystkie"));
    } else {
        lblDaty->setText(QStringLiteral("?"));
        lblDokumenty->setText(QStringLiteral("?"));
    }
    setWindowTitle(rachunek_->Zapamietany() ? QStringLiteral("Rachunek Zysków i Strat - ZAPAMIĘTANY")
                   : o.DataOd.isValid()     ? QStringLiteral("Rachunek Zysków i Strat")
                                            : QStringLiteral("Rachunek Zysków i Strat - ????"));
}

// The common last step after a change of statement, list or options: it refills the rows and
// brings labels, column titles and buttons in line. The table is emptied on the way, so the
// current row returns to the first one.
void TfrmZestRachWyn::RefreshView()
{
    if (!rachunek_) return;
    UpdateLabels();
    const int wariant = rachunek_->Wariant();
    const bool dwie = DwieListyRachunku(wariant);
    // With two lists, 'P' asks for sign -1 and any other Lista for sign 1; a variant with a single
    // list passes 0 and gets all its positions.
    FillRows(mtbRachunekWyn, dwie ? (Lista == QLatin1Char('P') ? -1 : 1) : 0);
    // The grid's own column list is copied and only the titles are changed, so the other column
    // settings it holds go back with it.
    QList<widgets::GridColumn> columns = dbgRachunekWyn->columns();
    columns[1].title =
        dwie ? (Lista == QLatin1Char('P') ? QStringLiteral("PRZYCHODY") : QStringLiteral("KOSZTY"))
             : QStringLiteral("NAZWA POZYCJI");
    columns[2].title = TytulPop();
    columns[3].title = TytulKwota();
    dbgRachunekWyn->setColumns(columns);
    btnPrzyKosz->setEnabled(dwie);
    // The caption names the list a click would lead to, not the one on screen: while incomes are
    // shown it reads "Koszty".
    btnPrzyKosz->setText(Lista == QLatin1Char('P') ? QStringLiteral("&Koszty")
                                                   : QStringLiteral("&Przychody"));
    lblSum->setText(Sumowanie == QLatin1Char('N') ? QStringLiteral("narastająco")
                                                  : QStringLiteral("za okres"));
    lblRodzaj->setText(RodzajRachunku(wariant));
    UpdateButtons();
}

// A stored statement can only be deleted: recomputing, storing and showing the accounts are all
// blocked until it is zeroed. Otherwise storing needs amounts and the accounts need the balances
// behind them, so each button has its own condition.
void TfrmZestRachWyn::UpdateButtons()
{
    const bool stored = rachunek_ && rachunek_->Zapamietany();
    btnSkladowe->setEnabled(rachunek_ && rachunek_->Salda() && !stored);
    btnSave->setEnabled(rachunek_ && rachunek_->KwotyObecne() && !stored);
    btnDelete->setEnabled(stored);
    btnPrzelicz->setEnabled(rachunek_ && !stored);
}

void TfrmZestRachWyn::Przelicz()
{
    if (!rachunek_) return;
    btnSave->setEnabled(false);
    // The dialog edits a copy, so cancelling it leaves the period of the shown statement as it
    // was.
    TOkresZestawienia okres = rachunek_->Okres;
    if (!ExecuteFiltrRachunekWyn(okres)) return;
    rachunek_->Okres = okres;
    try {
        rachunek_->Compute(nullptr);
    } catch (const std::exception& e) {
        // The details of the exception go to the log, while the user gets the general message.
        // RefreshView still runs afterwards, so labels, rows and buttons follow the state the
        // computation left.
        qWarning("Rachunek Zysków i Strat: %s", e.what());
        ShowInformation(generalError());
    }
    RefreshView();
}

// The refresh after storing is what changes the title and locks the buttons, since both depend on
// Zapamietany.
void TfrmZestRachWyn::Zapisz()
{
    if (!rachunek_) return;
    if (AskYesNo(QStringLiteral("Czy na pewno zapamiętać kwoty Rachunku Zysków i Strat?")) != mrYes) return;
    rachunek_->Zapamietaj();
    RefreshView();
}

// When Wyzeruj returns false the view stays untouched. After a successful zeroing the window is
// refreshed before the second question, which is asked only if no computed amounts remain to be
// shown; a yes goes on to Przelicz and its period dialog.
void TfrmZestRachWyn::Usun()
{
    if (!rachunek_) return;
    if (AskYesNo(QStringLiteral("Czy na pewno wyzerować kwoty Rachunku Zysków i Strat?")) != mrYes) return;
    if (!rachunek_->Wyzeruj()) return;
    RefreshView();
    if (!rachunek_->KwotyObecne() &&
        AskYesNo(QStringLiteral("Salda potrzebne do Rachunku Zysków i Strat nie zostały policzone.\n\rCzy "
                                "przeliczyć Rachunek Zysków i Strat?")) == mrYes)
        Przelicz();
}

void TfrmZestRachWyn::PrzelaczListe()
{
    Lista = Lista == QLatin1Char('P') ? QLatin1Char('K') : QLatin1Char('P');
    RefreshView();
}

void TfrmZestRachWyn::Opcje()
{
    ExecuteRachWynOpc(Sumowanie, true);
    RefreshView();
}

// Repeats the conditions of btnSkladowe because Enter on the grid and the menu action come here
// without passing through the button.
void TfrmZestRachWyn::Skladowe()
{
    if (!rachunek_ || rachunek_->Zapamietany() || !mtbRachunekWyn.isActive() || mtbRachunekWyn.isEmpty())
        return;
    if (!rachunek_->Salda()) return;
    ShowSkladoweBiezacejPozycji(*rachunek_->Salda(), TPrzypisaniaPozycji::RachunekWyn, mtbRachunekWyn,
                                Sumowanie);
}

// Exports what the grid shows: the list currently selected, under the column titles RefreshView
// set last.
void TfrmZestRachWyn::Eksport()
{
    if (!mtbRachunekWyn.isActive()) return;
    try {
        ExportGridColumnsToText(mtbRachunekWyn, dbgRachunekWyn->columns(), QStringLiteral("RachunekWyn.txt"),
                                this);
    } catch (const std::runtime_error& e) {
        ShowError(QString::fromStdString(e.what()));
    }
}

// A single-list variant prints the grid's table as it stands. With two lists both must be on
// paper, whichever one is on screen, so they are filled afresh into local tables and the grid is
// not disturbed.
void TfrmZestRachWyn::Drukuj()
{
    if (!rachunek_) return;
    const int wariant = rachunek_->Wariant();
    const QString rodzaj = wariant == 8 ? QStringLiteral("Kalkulacyjny") : RodzajRachunku(wariant);
    const TNaglowekZestawienia n{rachunek_->Okres, TytulPop(), TytulKwota()};
    if (!DwieListyRachunku(wariant)) {
        PrintRachunekWer2(n, wariant, rodzaj, mtbRachunekWyn);
        return;
    }
    db::MemTable koszty, przychody, rows;
    declareRows(koszty);
    declareRows(przychody);
    FillRows(koszty, 1);
    FillRows(przychody, -1);
    // Both lists are put in print order before the merge, with ID settling equal POZ_DRUK values;
    // FillRows itself does not sort.
    koszty.sortOn(QStringLiteral("POZ_DRUK;ID"));
    przychody.sortOn(QStringLiteral("POZ_DRUK;ID"));
    // One merged row has room for a cost and an income side by side, hence a separate set of name
    // and amount fields for each.
    for (const char* f : {"KOSZTY", "PRZYCHODY"})
        rows.addField(QString::fromLatin1(f), db::FieldType::String, 150);
    for (const char* f : {"CALCKWOTAPOPK", "CALCKWOTAPOPP", "CALCKWOTAK", "CALCKWOTAP"})
        rows.addField(QString::fromLatin1(f), db::FieldType::Float);
    rows.addField(QStringLiteral("K"), db::FieldType::String, 1);
    rows.addField(QStringLiteral("P"), db::FieldType::String, 1);
    rows.open();
    MergeKosztyPrzychody(koszty, przychody, rows);
    PrintRachunekWer1(n, rodzaj, rows);
}

// Enter on the grid opens the accounts of the position; setting key to 0 marks it as handled.
// Shift+Enter, and Enter elsewhere, go on to the usual dialog keys.
void TfrmZestRachWyn::keyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) &&
        focusWidget() == dbgRachunekWyn) {
        key = 0;
        Skladowe();
        return;
    }
    HandleDialogKeys(this, key, modifiers, leftControl_);
}

// The statement is obtained before the window exists, so no empty window appears when none is
// returned. SetRachunek runs before the window is shown, so its table is already filled by then.
void ShowRachunekWyn()
{
    if (BringToFront(frmZestRachWyn)) return;
    std::unique_ptr<TRachunekWyn> rw = CreateRachunekWyn(TOkresZestawienia{}, nullptr, true, false, true);
    if (!rw) return;
    if (!CreateMdiForm(frmZestRachWyn)) return;
    frmZestRachWyn->SetRachunek(std::move(rw));
    ShowMdiChildWithDataSets(frmZestRachWyn, {frmZestRachWyn->dseRachunekWyn}, {});
    frmZestRachWyn->dbgRachunekWyn->setFocus();
}
